// The editing session of the task library model and its option accessors.
#include "PresetsModel.h"

#include "Engine.h"
#include "EngineError.h"
#include "JsonRead.h"
#include "OptionAccessors.h"
#include "RenameLink.h"
#include "SecretSource.h"

#include <QLocale>
#include <QPointer>

namespace {

// An EngineError supplies its own text. The pointer form of dynamic_cast gives null for other
// exceptions, whose what() is read as UTF-8.
QString messageOf(const std::exception& e)
{
    if (const auto* engineError = dynamic_cast<const EngineError*>(&e))
        return engineError->text();
    return QString::fromUtf8(e.what());
}

QString copyMissingText(const QString& name)
{
    return QStringLiteral("The copy of \u201c%1\u201d did not show up in the library, so nothing was saved.").arg(name);
}

// The options hold only a flag that a password is saved; the text itself goes through secrets_.
const QString kPdfPassword = QStringLiteral("pdf_password");
const QString kPasswordSaved = QStringLiteral("user_password_saved");

QString keyringRefusedText()
{
    return QStringLiteral("The PDF password could not be stored in the keyring, so the task was not saved.");
}

QVariantList variantsOf(const QJsonArray& array)
{
    return array.toVariantList();
}

} // namespace

// Signals only on a real change, so callers may set the same state repeatedly.
void PresetsModel::setDirty(bool dirty)
{
    if (isDirty_ == dirty)
        return;
    isDirty_ = dirty;
    emit dirtyChanged();
}

void PresetsModel::setSaving(bool on)
{
    if (saving_ == on)
        return;
    saving_ = on;
    emit savingChanged();
}

// Shares editingChanged with the name and description, so its listeners are told about all three
// at once.
void PresetsModel::setEditingIsNew(bool on)
{
    if (editingIsNew_ == on)
        return;
    editingIsNew_ = on;
    emit editingChanged();
}

// A snapshot by value, which stays as it was while entries_ changes during a request.
QSet<QString> PresetsModel::entryNames() const
{
    QSet<QString> names;
    for (const PresetEntry& e : entries_)
        names.insert(e.name);
    return names;
}

// Opens a task for editing. The session is overwritten only after the reply has arrived, so a call
// that throws leaves the previous session in place and just sets the failure. The name is taken by
// value because the coroutine can outlive the caller's argument.
QCoro::Task<> PresetsModel::edit(QString name)
{
    QPointer<PresetsModel> self(this);
    try {
        QJsonObject params{{QStringLiteral("name"), name}};
        const QJsonObject reply = co_await engine_.call(QStringLiteral("preset_detail"), params);
        // The model may have been destroyed while the call was pending; no member may be touched
        // before this test. The other coroutines here repeat it after their waits for the same
        // reason.
        if (!self)
            co_return;
        editing_ = jsonread::optString(reply, QStringLiteral("name")).value_or(name);
        editingDescription_ = jsonread::string(reply, QStringLiteral("description"));
        editingSupplied_ = jsonread::boolean(reply, QStringLiteral("supplied"));
        editingIsNew_ = false;
        // A password typed for the previously open task must not be saved with this one.
        pendingPdfPassword_.reset();
        const QJsonValue values = reply.value(QStringLiteral("values"));
        values_ = values.isObject() ? values.toObject() : QJsonObject();
        priorities_ = recordsFrom<PriorityLabel>(reply.value(QStringLiteral("priority_labels")));
        // Signalled once all fields are set, so listeners do not see a mix of the old and new
        // task.
        emit editingChanged();
        emit valuesChanged();
        setDirty(false);
        setFailure(QString());
    } catch (const std::exception& e) {
        if (self)
            setFailure(messageOf(e));
    }
}

void PresetsModel::setEditingDescription(const QString& text)
{
    // Setting the text already held is ignored, so it does not mark the task as changed.
    if (editing_.isEmpty() || text == editingDescription_)
        return;
    editingDescription_ = text;
    emit editingChanged();
    setDirty(true);
}

void PresetsModel::stopEditing()
{
    // Taken before the fields are cleared, since it decides whether listeners need to hear of the
    // close.
    const bool wasOpen = !editing_.isEmpty() || editingIsNew_;
    editing_.clear();
    // Set directly, not through setEditingIsNew, so that closing emits editingChanged just once,
    // at the end.
    editingIsNew_ = false;
    pendingPdfPassword_.reset();
    if (!values_.isEmpty()) {
        values_ = {};
        emit valuesChanged();
    }
    setDirty(false);
    if (wasOpen)
        emit editingChanged();
}

QCoro::Task<> PresetsModel::openEditor(QString name)
{
    QPointer<PresetsModel> self(this);
    if (!loaded_) {
        co_await load();
        if (!self)
            co_return;
    }
    // Runs after the load whatever its outcome; edit fetches the task by name and does not consult
    // the entries.
    co_await edit(name);
}

QCoro::Task<std::optional<QString>> PresetsModel::duplicateEdited(QString name)
{
    QPointer<PresetsModel> self(this);
    // Must be taken before the request, because the copy may already be among the entries when the
    // reply is handled.
    const QSet<QString> before = entryNames();
    QJsonObject params{{QStringLiteral("name"), name}};
    const std::optional<QJsonObject> reply = co_await request(QStringLiteral("preset_duplicate"), params);
    if (!self || !reply)
        co_return std::nullopt;
    // Only the task the engine says it made is the copy: anything else must not be
    // renamed, updated or deleted in its place.
    const std::optional<QString> copy = createdTask(*reply, before);
    if (!copy)
        setFailure(copyMissingText(name));
    co_return copy;
}

// Renames the copy to its target and reports success. The outcome of the rename is read from
// failure_; on a refusal the copy is deleted again.
QCoro::Task<bool> PresetsModel::nameCopy(QString copy, QString target)
{
    QPointer<PresetsModel> self(this);
    if (copy == target)
        co_return true;
    QJsonObject renameParams{{QStringLiteral("name"), copy}, {QStringLiteral("to"), target}};
    co_await send(QStringLiteral("preset_rename"), renameParams);
    if (!self)
        co_return false;
    if (failure_.isEmpty())
        co_return true;
    // No stray copy stays behind; the refusal is what the user sees.
    co_await dropCopy(copy);
    co_return false;
}

QCoro::Task<> PresetsModel::dropCopy(QString copy)
{
    QPointer<PresetsModel> self(this);
    // The delete goes through send as well and may change failure_, so the first refusal is kept
    // aside and put back afterwards.
    const QString refusal = failure_;
    QJsonObject deleteParams{{QStringLiteral("name"), copy}};
    co_await send(QStringLiteral("preset_delete"), deleteParams);
    if (self)
        setFailure(refusal);
}

// Brings the keyring in line with the edit and returns whether the save may go on. With nothing
// typed, a saved password is carried from one account to the other; with typed text, only the
// account of `to` is written. For example, saving A as B with a new password leaves the one stored
// for A as it is.
QCoro::Task<bool> PresetsModel::keepPdfPassword(QString from, QString to)
{
    QPointer<PresetsModel> self(this);
    if (!pendingPdfPassword_) {
        // A copy of a task whose password is saved gets the same password.
        if (from == to || !secrets_ || !options::dict(values_, kPdfPassword).value(kPasswordSaved).toBool())
            co_return true;
        const std::optional<QString> secret = co_await secrets_->read(pdfPasswordAccount(from));
        if (!self)
            co_return false;
        if (!secret)
            co_return true; // nothing to carry over; a run says the password is missing
        // Saved under the new name while the old account stays, since the original task still
        // exists.
        const bool stored = co_await secrets_->save(*secret, pdfPasswordAccount(to));
        if (!self)
            co_return false;
        if (!stored)
            setFailure(keyringRefusedText());
        co_return stored;
    }
    // A local copy, so the text used after a wait does not depend on the member.
    const QString typed = *pendingPdfPassword_;
    bool stored = true;
    // An empty pending text differs from no pending text: the password was cleared, so the stored
    // one is removed. Without a keyring there is nothing to remove and the save goes on.
    if (typed.isEmpty()) {
        if (secrets_)
            co_await secrets_->remove(pdfPasswordAccount(to));
    } else {
        // Without a keyring a typed password cannot be kept, so this counts as a refusal.
        stored = secrets_ && co_await secrets_->save(typed, pdfPasswordAccount(to));
    }
    if (!self)
        co_return false;
    if (!stored) {
        setFailure(keyringRefusedText());
        co_return false;
    }
    // Dropped only after success, so that a refused save can be tried again with the same text.
    pendingPdfPassword_.reset();
    co_return true;
}

QCoro::Task<> PresetsModel::moveSecret(QString from, QString to)
{
    if (!secrets_)
        co_return;
    const std::optional<QString> secret = co_await secrets_->read(pdfPasswordAccount(from));
    if (!secret)
        co_return;
    // The old account is removed only once the new one is stored, so a refused save leaves the
    // password where it was.
    if (co_await secrets_->save(*secret, pdfPasswordAccount(to)))
        co_await secrets_->remove(pdfPasswordAccount(from));
}

// Saves the edit as a separate task in four steps: duplicate, rename, password, options. Each step
// needs the one before it, and the session moves to the copy only when all have succeeded, so
// until then editing_ still names the source that the password is read from.
QCoro::Task<bool> PresetsModel::saveCopyAs(QString target)
{
    QPointer<PresetsModel> self(this);
    const std::optional<QString> copy = co_await duplicateEdited(editing_);
    if (!self || !copy)
        co_return false;
    const bool named = co_await nameCopy(*copy, target);
    if (!self || !named)
        co_return false;
    if (!co_await keepPdfPassword(editing_, target)) {
        // The copy already bears the target name at this point, so that is the name to delete.
        if (self)
            co_await dropCopy(target);
        co_return false;
    }
    if (!self)
        co_return false;
    co_await send(QStringLiteral("preset_update"), updateParams(target));
    if (!self || !failure_.isEmpty())
        co_return false;
    editing_ = target;
    // From now on saveEdit updates this task in place instead of making another copy.
    editingSupplied_ = false;
    emit editingChanged();
    co_return true;
}

// Sends the complete option dictionary as the patch, not just the changed keys.
QJsonObject PresetsModel::updateParams(const QString& name) const
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("patch"), values_},
                       {QStringLiteral("description"), editingDescription_}};
}

// Refreshes the rename plan after a save, but only when the saved task is the active one; other
// tasks do not affect it.
QCoro::Task<> PresetsModel::followSavedTask()
{
    QPointer<PresetsModel> self(this);
    if (!rename_ || editing_ != active_)
        co_return;
    // The rename model re-reads the task first, so that a new plan uses the saved options.
    co_await rename_->refreshTasks();
    // Both can change during the wait, so rename_ is tested again as well as the model.
    if (!self || !rename_)
        co_return;
    // Without paths there is nothing to plan.
    if (rename_->hasPaths())
        co_await rename_->plan();
}

QCoro::Task<> PresetsModel::saveEdit(bool close)
{
    // The coroutine suspends several times, so saving_ turns away a second save while the first is
    // under way.
    if (editing_.isEmpty() || saving_)
        co_return;
    QPointer<PresetsModel> self(this);
    setSaving(true);
    const QString original = editing_;
    // A task of one's own is updated in place. A supplied one is left as it is, and the edit goes
    // into a dated copy.
    if (!editingSupplied_) {
        // The password goes to the keyring first: a refusal saves nothing.
        const bool kept = co_await keepPdfPassword(original, original);
        if (!self)
            co_return;
        if (kept) {
            co_await send(QStringLiteral("preset_update"), updateParams(original));
            if (!self)
                co_return;
        }
    } else {
        // The month and day are padded to two digits. The name depends only on the task and the
        // day, so two saves of the same supplied task on one day ask for the same name.
        const QString target = original + QStringLiteral(" - edited on ") +
                               QLocale().toString(today_(), QStringLiteral("yyyy.MM.dd"));
        co_await saveCopyAs(target);
        if (!self)
            co_return;
    }
    // Both branches report through failure_. After a failure the session stays open and marked as
    // changed, so the edit is not lost.
    if (failure_.isEmpty()) {
        co_await followSavedTask();
        if (!self)
            co_return;
        // Comes after the plan is renewed, so the task counts as changed until then.
        setDirty(false);
        if (close)
            stopEditing();
        setEditingIsNew(false);
    }
    // Reached after success and failure alike; without it, later saves would be turned away.
    setSaving(false);
}

QCoro::Task<> PresetsModel::saveAs(QString newName)
{
    // This is QString::trimmed, which also strips line breaks, unlike options::trimmed.
    const QString target = newName.trimmed();
    if (editing_.isEmpty() || target.isEmpty() || saving_)
        co_return;
    QPointer<PresetsModel> self(this);
    setSaving(true);
    // Copies even a task of one's own, so the original keeps its stored options.
    const bool saved = co_await saveCopyAs(target);
    if (!self)
        co_return;
    if (saved) {
        setEditingIsNew(false);
        setDirty(false);
    }
    setSaving(false);
}

// ---- option accessors --------------------------------------------------------

void PresetsModel::storeValues(const QJsonObject& values)
{
    // The setters below edit a copy of values_ and hand it in here, so each edit appears as one
    // change with one signal. The task is marked as changed even if the new value equals the old
    // one.
    values_ = values;
    emit valuesChanged();
    setDirty(true);
}

bool PresetsModel::flag(const QString& key) const
{
    return options::flag(values_, key);
}
QString PresetsModel::string(const QString& key) const
{
    return options::string(values_, key);
}
QVariantMap PresetsModel::dict(const QString& key) const
{
    return options::dict(values_, key).toVariantMap();
}

qint64 PresetsModel::nestedInt(const QString& key, const QString& sub) const
{
    return options::nestedInt(values_, key, sub);
}
QString PresetsModel::nestedString(const QString& key, const QString& sub) const
{
    return options::nestedString(values_, key, sub);
}
QStringList PresetsModel::nestedStrings(const QString& key, const QString& sub) const
{
    return options::nestedStrings(values_, key, sub);
}
QStringList PresetsModel::defaultNestedStrings(const QString& key, const QString& sub) const
{
    // Reads the task defaults rather than the open task's values, so unsaved edits do not show
    // here.
    return options::nestedStrings(taskDefaults_, key, sub);
}

void PresetsModel::setString(const QString& key, const QString& value)
{
    QJsonObject v = values_;
    v.insert(key, value);
    storeValues(v);
}

void PresetsModel::setFlag(const QString& key, bool value)
{
    QJsonObject v = values_;
    v.insert(key, value);
    storeValues(v);
}

void PresetsModel::setStringList(const QString& key, const QStringList& list)
{
    QJsonObject v = values_;
    v.insert(key, QJsonArray::fromStringList(list));
    storeValues(v);
}

void PresetsModel::setPdfPassword(const QString& text)
{
    if (editing_.isEmpty())
        return;
    // Held in memory until a save hands it to keepPdfPassword. An empty text is kept too, as the
    // sign to remove the stored password.
    pendingPdfPassword_ = text;
    QJsonObject v = values_;
    QJsonObject section = options::dict(v, kPdfPassword);
    // Only the flag may stay in the options, because updateParams sends the whole dictionary to
    // the engine.
    section.remove(QStringLiteral("user_password"));
    section.insert(kPasswordSaved, !text.isEmpty());
    v.insert(kPdfPassword, section);
    storeValues(v);
}

void PresetsModel::setNestedInt(const QString& key, const QString& sub, qint64 value)
{
    QJsonObject v = values_;
    options::setNestedInt(v, key, sub, value);
    storeValues(v);
}
void PresetsModel::setNestedString(const QString& key, const QString& sub, const QString& value)
{
    QJsonObject v = values_;
    options::setNestedString(v, key, sub, value);
    storeValues(v);
}
void PresetsModel::setNested(const QString& key, const QString& sub, bool value)
{
    QJsonObject v = values_;
    options::setNested(v, key, sub, value);
    storeValues(v);
}
void PresetsModel::setNestedStrings(const QString& key, const QString& sub, const QStringList& list)
{
    QJsonObject v = values_;
    options::setNestedStrings(v, key, sub, list);
    storeValues(v);
}

qint64 PresetsModel::priority(const QString& key) const
{
    return options::priority(values_, key);
}
void PresetsModel::setPriority(const QString& key, qint64 value)
{
    QJsonObject v = values_;
    options::setPriority(v, key, value);
    storeValues(v);
}

bool PresetsModel::triggerBool(const QString& trigger, const QString& sub) const
{
    return options::triggerBool(values_, trigger, sub);
}
QString PresetsModel::triggerString(const QString& trigger, const QString& sub) const
{
    return options::triggerString(values_, trigger, sub);
}
void PresetsModel::setTriggerBool(const QString& trigger, const QString& sub, bool value)
{
    QJsonObject v = values_;
    options::setTriggerBool(v, trigger, sub, value);
    storeValues(v);
}
void PresetsModel::setTriggerString(const QString& trigger, const QString& sub, const QString& value)
{
    QJsonObject v = values_;
    options::setTriggerString(v, trigger, sub, value);
    storeValues(v);
}

QVariantMap PresetsModel::ruleEntry(const QString& key) const
{
    // A rule stored as bare text arrives here as a map with enabled and template. The map is a
    // copy; changes reach the task only through the setters.
    return options::ruleEntry(values_, key).toVariantMap();
}
QVariantList PresetsModel::subrules(const QString& key) const
{
    return variantsOf(options::subrules(values_, key));
}
void PresetsModel::setRule(const QString& key, const QString& fileTemplate)
{
    QJsonObject v = values_;
    // Blank text deletes the rule together with its sub-rules.
    options::setRule(v, key, fileTemplate);
    storeValues(v);
}
void PresetsModel::setRuleEnabled(const QString& key, bool on)
{
    QJsonObject v = values_;
    options::setRuleEnabled(v, key, on);
    storeValues(v);
}
void PresetsModel::addSubrule(const QString& key, const QString& token)
{
    QJsonObject v = values_;
    options::addSubrule(v, key, token);
    storeValues(v);
}
void PresetsModel::moveSubrule(const QString& key, qint64 from, qint64 by)
{
    QJsonObject v = values_;
    // A move past either end changes nothing, so it must not mark the task as changed.
    if (options::moveSubrule(v, key, from, by))
        storeValues(v);
}
void PresetsModel::setSubrules(const QString& key, const QVariantList& list)
{
    QJsonObject v = values_;
    // Replaces the whole list; an empty one also drops the rule when its template is blank.
    options::writeSubrules(v, key, QJsonArray::fromVariantList(list));
    storeValues(v);
}
