/*
 * Mirrors an engine's task library for QML: each operation is a coroutine that sends the engine a
 * call, waits, and copies the answer into members whose change signals refresh the views. Library
 * writes go through request(), which passes the reply to apply() and, when a rename workflow is
 * attached, on to that as well. Errors are turned into text in failure_, and an empty failure_ is
 * how later steps recognise success. The object can be destroyed during any wait, so coroutines
 * that touch members afterwards hold a QPointer to it and stop once it is null. The request… slots
 * start these coroutines for views without waiting for them.
 */
#include "PresetsModel.h"

#include "AppServices.h"
#include "Engine.h"
#include "EngineError.h"
#include "JsonRead.h"
#include "OptionAccessors.h"
#include "RenameLink.h"
#include "SecretSource.h"
#include "TextSpelling.h"

#include <QPointer>

namespace {

// An EngineError carries its own text, which is preferred; for other exceptions what() is read as
// UTF-8.
QString messageOf(const std::exception& e)
{
    if (const auto* engineError = dynamic_cast<const EngineError*>(&e))
        return engineError->text();
    return QString::fromUtf8(e.what());
}

// A dictionary whose every value is text; nothing otherwise.
std::optional<QHash<QString, QString>> textDictionary(const QJsonValue& v)
{
    if (!v.isObject())
        return std::nullopt;
    QHash<QString, QString> out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // One wrong value rejects the whole dictionary: {"a": "x", "b": 3} gives nothing rather
        // than just "a", and apply() then keeps the labels it had.
        if (!it.value().isString())
            return std::nullopt;
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

// Wraps each record in a QVariant so that QML can read the list. T has to be known to Qt's
// meta-type system for fromValue() to compile.
template <typename T> QVariantList variants(const QList<T>& list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const T& item : list)
        out.append(QVariant::fromValue(item));
    return out;
}

} // namespace

// Uses the shared services and starts without a rename workflow; rename_ stays null until
// setRename() supplies one.
PresetsModel::PresetsModel(QObject* parent)
    : PresetsModel(Engine::shared(), nullptr, &KeychainSecrets::shared(), &AppSpelling::shared(), parent)
{}

// The pointers are kept but not owned, so what they point to must outlive this object or, for
// rename_, be replaced through setRename(). load() and request() accept null for the ones they
// use.
PresetsModel::PresetsModel(Engine& engine, RenameLink* rename, SecretSource* secrets, TextSpelling* spelling,
                           QObject* parent)
    : QObject(parent), engine_(engine), rename_(rename), secrets_(secrets), spelling_(spelling),
      today_([] { return QDate::currentDate(); })
{}

// ---- library ---------------------------------------------------------------

void PresetsModel::apply(const QJsonObject& reply)
{
    // These four are replaced by every reply, so a reply must carry the whole library: one without
    // "presets" would not keep the old entries. Section labels and defaults further down are
    // different, and survive a reply that leaves them out or sends them in the wrong type.
    entries_ = recordsFrom<PresetEntry>(reply.value(QStringLiteral("presets")));
    recentTasks_ = RecentTask::listFrom(reply.value(QStringLiteral("recent_tasks")));
    active_ = jsonread::string(reply, QStringLiteral("active"));
    message_ = jsonread::string(reply, QStringLiteral("message"));
    if (const auto labels = textDictionary(reply.value(QStringLiteral("section_labels"))))
        sectionLabels_ = *labels;
    const QJsonValue defaults = reply.value(QStringLiteral("defaults"));
    if (defaults.isObject())
        taskDefaults_ = defaults.toObject();
    emit libraryChanged();
}

void PresetsModel::setFailure(const QString& text)
{
    // An empty text clears the failure. The comparison keeps views from being notified again when
    // the same error repeats or when one success follows another.
    if (failure_ == text)
        return;
    failure_ = text;
    emit failureChanged();
}

void PresetsModel::setLoaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    emit loadedChanged();
}

void PresetsModel::setJustDeleted(bool on)
{
    if (justDeleted_ == on)
        return;
    justDeleted_ = on;
    emit justDeletedChanged();
}

QCoro::Task<> PresetsModel::load()
{
    // Becomes null when the model is deleted, which can happen at any co_await. Each wait is
    // therefore followed by a test before a member is touched.
    QPointer<PresetsModel> self(this);
    engine_.startBundled();
    // The spellings have to be in place before the copy groups are built, because their texts are
    // passed through spell() at that point.
    if (spelling_) {
        co_await spelling_->ensureLoaded();
        if (!self)
            co_return;
    }
    try {
        const QJsonObject settings = co_await engine_.call(QStringLiteral("settings_state"));
        if (!self)
            co_return;
        // A missing or malformed "values" counts as an empty object: the separator keeps its
        // current value and the density becomes Compact.
        const QJsonValue settingValues = settings.value(QStringLiteral("values"));
        const QJsonObject values = settingValues.isObject() ? settingValues.toObject() : QJsonObject();
        if (const auto separator = jsonread::optString(values, QStringLiteral("token_separator"))) {
            if (*separator != tokenSeparator_) {
                tokenSeparator_ = *separator;
                emit tokenSeparatorChanged();
            }
        }
        // Only the exact text "roomy" selects Roomy; a missing or unknown setting means Compact.
        const Density density = jsonread::string(values, QStringLiteral("task_density")) == QLatin1String("roomy")
                                    ? Roomy
                                    : Compact;
        if (density != density_) {
            density_ = density;
            emit densityChanged();
        }

        // The calls run one after another and each result is stored at once. If this one throws,
        // the separator and density already read stay in effect, while library, texts and palette
        // keep their earlier contents.
        const QJsonObject library = co_await engine_.call(QStringLiteral("presets"));
        if (!self)
            co_return;
        apply(library);

        const QJsonObject copy = co_await engine_.call(QStringLiteral("task_copy"));
        if (!self)
            co_return;
        if (const auto dicts = jsonread::objects(copy, QStringLiteral("groups"))) {
            // Stands in when no speller was given. The lambda holds a bare pointer, possibly to
            // this local, so it must not be used beyond this block.
            TextSpelling plain;
            TextSpelling* spelling = spelling_ ? spelling_ : &plain;
            const SpellFunction spell = [spelling](const QString& t) { return spelling->spell(t); };
            QList<TaskCopyGroup> groups;
            for (const QJsonObject& d : *dicts)
                groups.append(TaskCopyGroup(d, spell));
            copyGroups_ = groups;
            emit copyChanged();
        }

        // Palette and file classes are fetched only while there are no token groups, so a later
        // load() that finds them filled refreshes just the settings, library and texts.
        if (groups_.isEmpty()) {
            bool hasKey = false;
            if (secrets_) {
                // Asks only whether a key is stored; the key itself is not read or sent. Without a
                // secret source the engine is told there is none.
                hasKey = co_await secrets_->exists(QStringLiteral("ai_key"));
                if (!self)
                    co_return;
            }
            QJsonObject params{{QStringLiteral("has_key"), hasKey}};
            const QJsonObject palette = co_await engine_.call(QStringLiteral("token_palette"), params);
            if (!self)
                co_return;
            groups_ = recordsFrom<TokenGroup>(palette.value(QStringLiteral("groups")));
            aiModel_ = jsonread::string(palette, QStringLiteral("ai_model"));
            // Announced here and again after the classes arrive, so views can show the tokens
            // without waiting for the second call.
            emit paletteChanged();

            const QJsonObject classes = co_await engine_.call(QStringLiteral("file_classes"));
            if (!self)
                co_return;
            classes_ = recordsFrom<FileClass>(classes.value(QStringLiteral("classes")));
            emit paletteChanged();
        }
        // Cleared before loadedChanged goes out, so a view reacting to that signal already sees
        // the current failure state. The error path keeps the same order.
        setFailure(QString());
        setLoaded();
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        // A failed load counts as loaded too: loaded_ says that an attempt has finished, and
        // failure_ says how it went.
        setFailure(messageOf(e));
        setLoaded();
    }
}

// For callers that don't need the reply; they learn the outcome from failure_, which request()
// clears on success and fills on error.
QCoro::Task<> PresetsModel::send(QString method, QJsonObject params)
{
    co_await request(std::move(method), std::move(params));
}

QCoro::Task<std::optional<QJsonObject>> PresetsModel::request(QString method, QJsonObject params)
{
    QPointer<PresetsModel> self(this);
    // Set before the call and taken back in the handler if it fails. Any other write resets it, so
    // the flag refers only to the latest request.
    setJustDeleted(method == QLatin1String("preset_delete"));
    try {
        const QJsonObject reply = co_await engine_.call(method, params);
        if (!self)
            co_return std::nullopt;
        apply(reply);
        setFailure(QString());
        // The reply is the whole library: the rename model's task chooser lists it too.
        if (rename_)
            rename_->takeTasks(reply);
        // A deleted task's PDF password goes with it.
        if (method == QLatin1String("preset_delete") && secrets_) {
            // Runs only after the engine has accepted the deletion; when the call throws, the task
            // still exists and keeps its password.
            co_await secrets_->remove(pdfPasswordAccount(jsonread::string(params, QStringLiteral("name"))));
            if (!self)
                co_return std::nullopt;
        }
        co_return reply;
    } catch (const std::exception& e) {
        if (!self)
            co_return std::nullopt;
        setFailure(messageOf(e));
        setJustDeleted(false);
    }
    co_return std::nullopt;
}

// Relies on apply() having stored the reply already, since entryNames() reads the current library.
// With `before` holding A and B, a reply naming C gives C if C is now listed; one naming B, or
// naming nothing, gives no task.
std::optional<QString> PresetsModel::createdTask(const QJsonObject& reply, const QSet<QString>& before) const
{
    const QString name = jsonread::string(reply, QStringLiteral("created"));
    if (name.isEmpty() || before.contains(name) || !entryNames().contains(name))
        return std::nullopt;
    return name;
}

QCoro::Task<> PresetsModel::newTask()
{
    QPointer<PresetsModel> self(this);
    // Taken before the request, because apply() replaces the entries and the new task could no
    // longer be told from the old ones.
    const QSet<QString> before = entryNames();
    const std::optional<QJsonObject> reply = co_await request(QStringLiteral("preset_new"), {});
    // A failed creation opens nothing: the failure stays on show.
    if (!self || !reply)
        co_return;
    const std::optional<QString> created = createdTask(*reply, before);
    if (!created) {
        setFailure(QStringLiteral("The new task did not show up in the library."));
        co_return;
    }
    co_await edit(*created);
    if (!self)
        co_return;
    setEditingIsNew(true);
}

QCoro::Task<> PresetsModel::use(QString name)
{
    QPointer<PresetsModel> self(this);
    QJsonObject params{{QStringLiteral("name"), name}};
    co_await send(QStringLiteral("preset_apply"), params);
    // rename_ is tested again after each wait, as setRename() may have changed it in the meantime.
    // A new plan is made only if the workflow has paths to work on.
    if (!self || !rename_)
        co_return;
    co_await rename_->refreshTasks();
    if (!self || !rename_)
        co_return;
    if (rename_->hasPaths())
        co_await rename_->plan();
}

QCoro::Task<> PresetsModel::setFavorite(QString name, bool favorite)
{
    QJsonObject params{{QStringLiteral("name"), name}, {QStringLiteral("favorite"), favorite}};
    co_await send(QStringLiteral("preset_favorite"), params);
}

QCoro::Task<> PresetsModel::reset(QString name)
{
    QPointer<PresetsModel> self(this);
    QJsonObject params{{QStringLiteral("name"), name}};
    co_await send(QStringLiteral("preset_reset"), params);
    // Reopening after a failed reset would clear its failure text.
    if (!self || !failure_.isEmpty())
        co_return;
    // The editor holds its own copy of the option values, so an open task is read again after its
    // reset. Resetting another task leaves the editor alone.
    if (editing_ == name)
        co_await edit(name);
}

QCoro::Task<> PresetsModel::rename(QString name, QString to)
{
    QPointer<PresetsModel> self(this);
    // Surrounding spaces don't count: " Bills " typed for the task "Bills" is no change, and
    // spaces alone are no name.
    const QString target = to.trimmed();
    // A name committed once the editor has closed (or for no task) renames nothing.
    if (name.isEmpty() || target.isEmpty() || target == name)
        co_return;
    QJsonObject params{{QStringLiteral("name"), name}, {QStringLiteral("to"), target}};
    co_await send(QStringLiteral("preset_rename"), params);
    if (!self || !failure_.isEmpty())
        co_return;
    if (editing_ != target) {
        editing_ = target;
        emit editingChanged();
    }
    // Comes last, so a rename the engine refused leaves the password under the old name, where the
    // task still looks for it.
    co_await moveSecret(name, target);
}

QCoro::Task<> PresetsModel::setDensity(Density density)
{
    if (density == density_)
        co_return;
    QPointer<PresetsModel> self(this);
    // Shown at once and saved afterwards. If saving fails, the new density stays in view and only
    // the failure text reports it. The call bypasses request(), whose apply() would treat the
    // reply as a task library.
    density_ = density;
    emit densityChanged();
    QJsonObject patch{
        {QStringLiteral("task_density"), density == Roomy ? QStringLiteral("roomy") : QStringLiteral("compact")}};
    QJsonObject params{{QStringLiteral("patch"), patch}};
    try {
        co_await engine_.call(QStringLiteral("settings_update"), params);
    } catch (const std::exception& e) {
        if (self)
            setFailure(messageOf(e));
    }
}

// ---- texts -----------------------------------------------------------------

std::optional<TaskCopyGroup> PresetsModel::findCopyGroup(const QString& key) const
{
    for (const TaskCopyGroup& g : copyGroups_)
        if (g.key == key)
            return g;
    return std::nullopt;
}

std::optional<TaskCopyRow> PresetsModel::findCopyRow(const QString& key) const
{
    // Row keys are looked up across all groups in order, so a key used in two groups yields the
    // row of the earlier one.
    for (const TaskCopyGroup& g : copyGroups_)
        for (const TaskCopyRow& r : g.rows)
            if (r.key == key)
                return r;
    return std::nullopt;
}

QString PresetsModel::copyText(const QString& key, const QString& field, const QString& fallback) const
{
    const auto row = findCopyRow(key);
    if (!row)
        return fallback;
    if (field == QLatin1String("label"))
        return row->label;
    if (field == QLatin1String("description"))
        return row->description;
    if (field == QLatin1String("button"))
        return row->button;
    if (field == QLatin1String("value"))
        return row->value;
    // An unknown field name falls back just like an unknown key. A known field that is empty is
    // returned empty, without the fallback.
    return fallback;
}

QVariantMap PresetsModel::copyTexts() const
{
    return copyTextMap(copyGroups_);
}

QVariantMap PresetsModel::copyHeadings() const
{
    QVariantMap out;
    // insert() would overwrite, so the test is what lets the first group of a key win, in
    // agreement with findCopyGroup().
    for (const TaskCopyGroup& g : copyGroups_)
        if (!out.contains(g.key))
            out.insert(g.key, g.heading);
    return out;
}

QVariant PresetsModel::copyGroup(const QString& key) const
{
    const auto group = findCopyGroup(key);
    return group ? QVariant::fromValue(*group) : QVariant();
}

QVariant PresetsModel::copyRow(const QString& key) const
{
    const auto row = findCopyRow(key);
    return row ? QVariant::fromValue(*row) : QVariant();
}

QStringList PresetsModel::stringList(const QString& key) const
{
    // Reads the options of the task open in the editor, not the task defaults.
    return jsonread::strings(values_, key);
}

// ---- views -----------------------------------------------------------------

QVariantList PresetsModel::entryList() const
{
    return variants(entries_);
}
QVariantList PresetsModel::recentTaskList() const
{
    return variants(recentTasks_);
}
QVariantList PresetsModel::copyGroupList() const
{
    return variants(copyGroups_);
}
QVariantList PresetsModel::priorityList() const
{
    return variants(priorities_);
}
QVariantList PresetsModel::classList() const
{
    return variants(classes_);
}

QVariantMap PresetsModel::sectionLabelMap() const
{
    QVariantMap out;
    for (auto it = sectionLabels_.begin(); it != sectionLabels_.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QVariantList PresetsModel::groupList() const
{
    QVariantList out;
    // Built by hand as a map because the tokens are a nested list, which needs its own conversion
    // to variants.
    for (const TokenGroup& g : groups_)
        out.append(QVariantMap{{QStringLiteral("group"), g.group}, {QStringLiteral("tokens"), variants(g.tokens)}});
    return out;
}

// The coroutine runs up to its first real wait before this returns, and dropping the returned task
// does not cancel it. Nothing queues these requests: two started in quick succession can
// interleave at their waits. Views follow the outcome through the change signals.
void PresetsModel::requestLoad()
{
    load();
}
void PresetsModel::requestSend(const QString& method, const QVariantMap& params)
{
    // The coroutines take their arguments by value, so they own copies that stay valid after the
    // references passed in here are gone.
    send(method, QJsonObject::fromVariantMap(params));
}
void PresetsModel::requestNewTask()
{
    newTask();
}
void PresetsModel::requestUse(const QString& name)
{
    use(name);
}
void PresetsModel::requestFavorite(const QString& name, bool favorite)
{
    setFavorite(name, favorite);
}
void PresetsModel::requestReset(const QString& name)
{
    reset(name);
}
void PresetsModel::requestRename(const QString& name, const QString& to)
{
    rename(name, to);
}
void PresetsModel::requestDensity(PresetsModel::Density density)
{
    setDensity(density);
}
void PresetsModel::requestEdit(const QString& name)
{
    edit(name);
}
void PresetsModel::requestOpenEditor(const QString& name)
{
    openEditor(name);
}
void PresetsModel::requestSaveEdit(bool close)
{
    saveEdit(close);
}
void PresetsModel::requestSaveAs(const QString& newName)
{
    saveAs(newName);
}
