/*
 * Drives the Settings pane: it fetches the engine's texts, turns them into rows for the cards, and
 * carries out the buttons' actions. Values live in SettingsModel, whose message and failure also
 * carry the outcome of the work done here. loadTask() fills everything and runs again after
 * resets, settings imports and regranted folders. Actions enter through runAction(), which either
 * does the work or emits a signal asking the UI for a confirmation or a file. Coroutines here hold
 * a QPointer to the pane and check it after an await before they use members.
 */
#include "SettingsPane.h"

#include "Engine.h"
#include "EngineError.h"
#include "Keychain.h"
#include "LoginItem.h"
#include "PlanLink.h"
#include "PrivacyWarningGate.h"
#include "SaveFolder.h"
#include "SettingsFiles.h"
#include "SettingsModel.h"
#include "Spelling.h"
#include "FileActions.h"
#include "FileManagerService.h"
#include "FolderAccess.h"
#include "ForgetEverything.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonValue>
#include <QSystemTrayIcon>
#include <cmath>

namespace {

// These account names must match the ones forgetEverything() removes, or a key would outlive that
// reset.
const QString kMediaKeyAccount = QStringLiteral("media_lookup_key");
const QString kAiKeyAccount = QStringLiteral("ai_key");

// The rename model as the settings need it: read through its properties, and
// planned again through its request, so nothing here links the rename folder.
class ForwardingLink : public PlanLink {
public:
    // Becomes null by itself when the rename model is destroyed; phase() is then empty and
    // hasPaths() false, so nothing is planned.
    QPointer<QObject> object;
    // Takes precedence over object while set. It is a plain pointer, so whoever sets it must keep
    // it alive or set it back to null.
    PlanLink* direct = nullptr;
    QString phase() const override
    {
        if (direct)
            return direct->phase();
        return object ? object->property("phase").toString() : QString();
    }
    bool hasPaths() const override
    {
        if (direct)
            return direct->hasPaths();
        return object && !object->property("paths").toStringList().isEmpty();
    }
    // Through direct the plan is awaited to its end. Through object it is only requested, and this
    // task does not wait for anything requestPlan starts.
    QCoro::Task<> plan() override
    {
        if (direct)
            co_await direct->plan();
        else if (object)
            QMetaObject::invokeMethod(object, "requestPlan");
    }
};

QString textOf(const QJsonObject& o, const char* key, const QString& fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

// All or nothing, but an empty array passes: an empty "groups" list therefore clears the cards,
// while a malformed one leaves them alone.
bool listOfObjects(const QJsonValue& v)
{
    if (!v.isArray())
        return false;
    for (const QJsonValue& item : v.toArray())
        if (!item.isObject())
            return false;
    return true;
}

QString errorText(const std::exception& e)
{
    if (const auto* engineError = dynamic_cast<const EngineError*>(&e))
        return engineError->text();
    return QString::fromUtf8(e.what());
}

// Goes by the ending alone: "export_presets" and "import_presets" mean tasks, and every other
// string means settings.
SettingsFiles::Kind kindOf(const QString& action)
{
    return action.endsWith(QLatin1String("presets")) ? SettingsFiles::Kind::Tasks : SettingsFiles::Kind::Settings;
}

} // namespace

SettingsPane::SettingsPane(QObject* parent)
    : SettingsPane(Engine::shared(), &Spelling::shared(), &LoginItem::shared(), parent)
{}

// spelling and login may be null: texts then stay as the engine wrote them, and forgetting
// everything skips the login entry. The engine must outlive the pane.
SettingsPane::SettingsPane(Engine& engine, Spelling* spelling, LoginItem* login, QObject* parent)
    : QObject(parent), engine_(engine), spelling_(spelling), login_(login)
{
    auto link = std::make_unique<ForwardingLink>();
    // The raw pointer is taken before the move empties link. ownLink_ owns the object, link_ only
    // borrows it, and the model made next gets the same pointer.
    link_ = link.get();
    ownLink_ = std::move(link);
    model_ = std::make_unique<SettingsModel>(engine_, link_);
    // Opening and revealing go through these two callables, so replacing one redirects every use
    // of it in this class.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    revealPaths = [](const QStringList& paths) {
        for (const QString& path : paths)
            FileActions::reveal(path);
    };
}

// Defined here, where SettingsModel and PlanLink are complete types, as the deletion by unique_ptr
// requires.
SettingsPane::~SettingsPane() = default;

void SettingsPane::setRename(QObject* rename)
{
    if (rename == renameObject_)
        return;
    renameObject_ = rename;
    // The cast holds because link_ is set in the constructor, always to a ForwardingLink. The
    // model keeps its link; only the link's target changes.
    static_cast<ForwardingLink*>(link_)->object = rename;
    emit renameChanged();
}

// Passing null hands control back to the object given to setRename().
void SettingsPane::setPlanLink(PlanLink* link)
{
    static_cast<ForwardingLink*>(link_)->direct = link;
}

QString SettingsPane::spell(const QString& text) const
{
    return spelling_ ? spelling_->spell(text) : text;
}

QVariantList SettingsPane::copyGroups() const
{
    return groups_.toVariantList();
}

QVariantMap SettingsPane::copyGroup(const QString& key) const
{
    for (const QJsonValue& g : groups_)
        if (g.toObject().value(QStringLiteral("key")).toString() == key)
            return g.toObject().toVariantMap();
    return {};
}

// Looks through the groups in order and returns the first row with this key, so a key used in two
// groups finds only the earlier one.
QVariantMap SettingsPane::copyRow(const QString& key) const
{
    for (const QJsonValue& g : groups_)
        for (const QJsonValue& r : g.toObject().value(QStringLiteral("rows")).toArray())
            if (r.toObject().value(QStringLiteral("key")).toString() == key)
                return r.toObject().toVariantMap();
    return {};
}

// Rebuilds groups_ from the reply under the names the pane uses, such as depends_on to dependsOn
// and description to note. Malformed groups leave the old copy in place; a group with malformed
// rows is kept without rows.
void SettingsPane::applyCopy(const QJsonObject& reply)
{
    const QJsonValue groups = reply.value(QStringLiteral("groups"));
    if (!listOfObjects(groups))
        return;
    QJsonArray out;
    for (const QJsonValue& gv : groups.toArray()) {
        const QJsonObject g = gv.toObject();
        QJsonArray rows;
        const QJsonValue given = g.value(QStringLiteral("rows"));
        if (listOfObjects(given)) {
            for (const QJsonValue& rv : given.toArray()) {
                const QJsonObject r = rv.toObject();
                QJsonObject badges;
                const QJsonValue b = r.value(QStringLiteral("badges"));
                if (b.isObject()) {
                    const QJsonObject given = b.toObject();
                    // Badges count only if every value is text: {"a": "New", "b": 1} gives no
                    // badges at all.
                    bool allText = true;
                    for (const QJsonValue& v : given)
                        allText = allText && v.isString();
                    if (allText)
                        for (auto it = given.begin(); it != given.end(); ++it)
                            badges.insert(it.key(), spell(it->toString()));
                }
                // Keys, kinds and dependencies are identifiers that other code compares, so only
                // texts meant for reading pass through spell(). A row without a kind counts as a
                // switch.
                rows.append(QJsonObject{
                    {QStringLiteral("key"), textOf(r, "key")},
                    {QStringLiteral("kind"), textOf(r, "kind", QStringLiteral("switch"))},
                    {QStringLiteral("dependsOn"), textOf(r, "depends_on")},
                    {QStringLiteral("label"), spell(textOf(r, "label"))},
                    {QStringLiteral("note"), spell(textOf(r, "description"))},
                    {QStringLiteral("button"), spell(textOf(r, "button"))},
                    {QStringLiteral("noteOff"), spell(textOf(r, "description_off"))},
                    {QStringLiteral("detail"), spell(textOf(r, "detail"))},
                    {QStringLiteral("buttonAlt"), spell(textOf(r, "button_alt"))},
                    {QStringLiteral("badges"), badges},
                });
            }
        }
        out.append(QJsonObject{{QStringLiteral("key"), g.value(QStringLiteral("key")).toString()},
                               {QStringLiteral("heading"), spell(textOf(g, "heading"))},
                               {QStringLiteral("blurb"), spell(textOf(g, "blurb"))},
                               {QStringLiteral("rows"), rows}});
    }
    // Replaced in one step after the whole reply is read, so a reader never meets a half-built
    // list.
    groups_ = out;
    emit copyChanged();
}

// Takes only the group with the key "review" and indexes its rows by key for reviewLabel() and
// reviewNote(). A reply without that group, or with malformed rows in it, changes nothing.
void SettingsPane::applyReviewCopy(const QJsonObject& reply)
{
    const QJsonValue groups = reply.value(QStringLiteral("groups"));
    if (!listOfObjects(groups))
        return;
    for (const QJsonValue& gv : groups.toArray()) {
        const QJsonObject g = gv.toObject();
        if (g.value(QStringLiteral("key")) != QJsonValue(QStringLiteral("review")))
            continue;
        const QJsonValue rows = g.value(QStringLiteral("rows"));
        if (!listOfObjects(rows))
            return;
        QVariantMap out;
        for (const QJsonValue& rv : rows.toArray()) {
            const QJsonObject r = rv.toObject();
            // The key is the map index, so a row without one could not be found again. When a key
            // repeats, the later row wins.
            if (!r.value(QStringLiteral("key")).isString())
                continue;
            out.insert(r.value(QStringLiteral("key")).toString(),
                       QVariantMap{{QStringLiteral("label"), spell(textOf(r, "label"))},
                                   {QStringLiteral("description"), spell(textOf(r, "description"))}});
        }
        reviewCopy_ = out;
        emit copyChanged();
        return;
    }
}

// The fallback is for an unknown key only; a known row without a label gives an empty string.
QString SettingsPane::reviewLabel(const QString& key, const QString& fallback) const
{
    const auto it = reviewCopy_.constFind(key);
    return it == reviewCopy_.constEnd() ? fallback : it->toMap().value(QStringLiteral("label")).toString();
}

QString SettingsPane::reviewNote(const QString& key) const
{
    return reviewCopy_.value(key).toMap().value(QStringLiteral("description")).toString();
}

QString SettingsPane::warningKey(const QString& settingKey) const
{
    return SettingsModel::warningFor(settingKey);
}

// Lists the keys runActionTask() has a branch for. A new action needs both: without an entry here
// cardRows() gives its row no action widget, and without a branch the button does nothing.
bool SettingsPane::hasAction(const QString& key)
{
    static const QStringList actions = {
        QStringLiteral("export_settings"),     QStringLiteral("import_settings"),  QStringLiteral("ai_model_page"),
        QStringLiteral("export_presets"),      QStringLiteral("import_presets"),   QStringLiteral("reset_warnings"),
        QStringLiteral("reset_presets"),       QStringLiteral("reset_everything"), QStringLiteral("forget_places"),
        QStringLiteral("forget_media_titles"), QStringLiteral("backup_folder"),    QStringLiteral("reset_permissions"),
        QStringLiteral("reset_onboarding"),    QStringLiteral("reset_auto_setup"), QStringLiteral("clear_date_cache"),
        QStringLiteral("open_date_rules")};
    return actions.contains(key);
}

int SettingsPane::pickWidth(const QString& key)
{
    static const QHash<QString, int> widths = {{QStringLiteral("day_first"), 320},
                                               {QStringLiteral("undated_mode"), 300},
                                               {QStringLiteral("date_format"), 200},
                                               {QStringLiteral("token_separator"), 200},
                                               {QStringLiteral("language"), 280}};
    return widths.value(key, 260);
}

// Builds the rows of one card. With actionsOnly it returns just the rows with a known action;
// otherwise it drops rows whose switch is off and picks a widget for the rest. Row order is kept,
// and an unknown group gives an empty list.
QVariantList SettingsPane::cardRows(const QString& groupKey, bool actionsOnly) const
{
    QJsonArray rows;
    bool found = false;
    for (const QJsonValue& g : groups_)
        if (g.toObject().value(QStringLiteral("key")).toString() == groupKey) {
            rows = g.toObject().value(QStringLiteral("rows")).toArray();
            found = true;
            break;
        }
    QVariantList out;
    if (!found)
        return out;
    const QJsonObject values = model_->values();
    // Only a real JSON true counts as on; a missing value or the text "true" does not.
    auto on = [&](const QString& key) { return values.value(key) == QJsonValue(true); };
    // Counts rows that are shown, not rows looked at: if row 0 is hidden, row 1 becomes the first
    // and gets no divider.
    int shown = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const QString key = row.value(QStringLiteral("key")).toString();
        const QString kind = row.value(QStringLiteral("kind")).toString();
        QVariantMap entry = row.toVariantMap();
        if (actionsOnly) {
            if (!hasAction(key))
                continue;
            entry.insert(QStringLiteral("widget"), QStringLiteral("action"));
            entry.insert(QStringLiteral("divider"), i > 0);
            out.append(entry);
            continue;
        }
        const QString dependsOn = row.value(QStringLiteral("dependsOn")).toString();
        bool visible = true;
        // A named dependency decides first. Without one, a field directly after a switch follows
        // that switch: with a switch at index 3 and a field at index 4, the field shows only while
        // the switch is on. Other rows are always visible.
        if (!dependsOn.isEmpty())
            visible = on(dependsOn);
        else if (kind == QLatin1String("field") && i > 0 &&
                 rows[i - 1].toObject().value(QStringLiteral("kind")).toString() == QLatin1String("switch"))
            visible = on(rows[i - 1].toObject().value(QStringLiteral("key")).toString());
        if (!visible)
            continue;
        // An action with no known key stays in the list but with an empty widget name. A kind not
        // named here falls through to a switch.
        QString widget;
        if (kind == QLatin1String("action"))
            widget = hasAction(key) ? QStringLiteral("action") : QString();
        else if (kind == QLatin1String("pick") || kind == QLatin1String("secure") || kind == QLatin1String("field"))
            widget = kind;
        else
            widget = key == QLatin1String("place_lookup") ? QStringLiteral("place") : QStringLiteral("switch");
        entry.insert(QStringLiteral("widget"), widget);
        entry.insert(QStringLiteral("divider"), shown > 0);
        ++shown;
        out.append(entry);
    }
    return out;
}

// True only if every integration file can be read and each names a program that exists and may be
// executed. The first one that fails settles the answer, and no paths at all means not installed.
bool SettingsPane::quickActionInstalled()
{
    const QStringList paths = FinderService::integrationPaths();
    if (paths.isEmpty())
        return false;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // At most 64 KiB (65536 bytes) are read, so the program entry has to stand within that
        // part of the file.
        const QFileInfo program(FinderService::programOf(QString::fromUtf8(file.read(64 * 1024))));
        if (!program.isFile() || !program.isExecutable())
            return false;
    }
    return true;
}

bool SettingsPane::trayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QCoro::Task<> SettingsPane::loadTask()
{
    QPointer<SettingsPane> self(this);
    // Must finish before applyCopy(), which stores texts already spelled and does not convert them
    // again later.
    if (spelling_)
        co_await spelling_->ensureLoaded();
    if (!self)
        co_return;
    co_await model_->load();
    // model_->load() catches its exceptions and leaves a failure text instead, so that text is
    // what tells whether to go on. self is tested first because model_ belongs to the pane.
    if (!self || !model_->failure().isEmpty())
        co_return;
    try {
        const QJsonObject copy = co_await engine_.call(QStringLiteral("settings_copy"));
        if (!self)
            co_return;
        // Applied before the next call, so a failure in task_copy still leaves the cards with
        // their new texts.
        applyCopy(copy);
        const QJsonObject review = co_await engine_.call(QStringLiteral("task_copy"));
        if (!self)
            co_return;
        applyReviewCopy(review);
    } catch (const std::exception& e) {
        if (self)
            model_->setFailure(errorText(e));
        co_return;
    }
    const bool stored = co_await Keychain::exists(kMediaKeyAccount);
    if (!self)
        co_return;
    // Reached only when both copies arrived; after a failure above, the flag keeps its last value.
    if (stored != mediaLookupKeyStored_) {
        mediaLookupKeyStored_ = stored;
        emit mediaLookupKeyStoredChanged();
    }
}

QCoro::Task<> SettingsPane::reloadSpellingTask()
{
    QPointer<SettingsPane> self(this);
    if (spelling_)
        co_await spelling_->reload();
    // The stored texts carry the old spelling, so they have to be fetched and converted afresh.
    if (self)
        co_await loadTask();
}

void SettingsPane::regrant(const QList<QUrl>& folders)
{
    QStringList paths;
    for (const QUrl& url : folders)
        paths.append(url.toLocalFile());
    regrantTask(paths);
}

QCoro::Task<> SettingsPane::regrantTask(QStringList paths)
{
    FolderAccess& access = FolderAccess::shared();
    // Taken before the loop marks folders as ok, because the first lost folder is needed again
    // afterwards. With /old/Photos lost and only /new/Photos chosen, both end as ok; with two
    // folders chosen, no lost one is matched this way.
    const QStringList lost = access.lost();
    if (lost.isEmpty() || paths.isEmpty())
        co_return;
    QPointer<SettingsPane> self(this);
    for (const QString& path : paths) {
        co_await FolderRestore::remember(engine_, path, QStringLiteral("watch"));
        if (!path.isEmpty())
            access.set(path, FolderState::ok());
    }
    // One folder chosen somewhere else: the lost one was found there.
    if (paths.size() == 1 && !paths.first().isEmpty() && paths.first() != lost.first())
        access.set(lost.first(), FolderState::ok());
    if (self)
        co_await loadTask();
}

void SettingsPane::showAllowedFolders()
{
    QStringList paths = FolderAccess::shared().byPath().keys();
    if (paths.isEmpty())
        return;
    // Sorted so that folders are revealed in the same order each time.
    std::sort(paths.begin(), paths.end());
    revealPaths(paths);
}

// Gives the gate the engine this pane was made with, which need not be the shared one.
void SettingsPane::attachGate(PrivacyWarningGate* gate)
{
    if (gate)
        gate->setEngine(&engine_);
}

// Message and failure are independent and setting one does not clear the other, so both are
// emptied.
void SettingsPane::clearOutcome()
{
    model_->setMessage({});
    model_->setFailure({});
}

void SettingsPane::showFailure(const QString& text)
{
    model_->setFailure(text);
}

// The open batch is planned again only while nothing runs or scans.
QCoro::Task<> SettingsPane::replan()
{
    // The same four phases as in SettingsModel::mayReplan(); the two lists have to change
    // together.
    static const QStringList quiet = {QStringLiteral("idle"), QStringLiteral("ready"), QStringLiteral("finished"),
                                      QStringLiteral("cancelled")};
    if (link_->hasPaths() && quiet.contains(link_->phase()))
        co_await link_->plan();
}

// One engine call with no parameters; a failure's text goes to `failure`.
QCoro::Task<> SettingsPane::engineStep(QString method, std::function<void(const QJsonObject&)> done)
{
    // done runs only while the pane still exists, which is why the callbacks in runActionTask()
    // can capture this. It is never called after a failure.
    QPointer<SettingsPane> self(this);
    QJsonObject reply;
    try {
        reply = co_await engine_.call(method);
    } catch (const std::exception& e) {
        if (self)
            model_->setFailure(errorText(e));
        co_return;
    }
    if (self)
        done(reply);
}

void SettingsPane::runAction(const QString& key)
{
    runActionTask(key);
}

// Resets that lose much only emit confirm() with the name of what to reset, and file actions only
// emit chooseFile(); neither changes anything here. The other branches do their work at once and
// leave the result in the model.
QCoro::Task<> SettingsPane::runActionTask(QString key)
{
    QPointer<SettingsPane> self(this);
    if (key == QLatin1String("ai_model_page")) {
        emit openAIRequested();
    } else if (key == QLatin1String("reset_presets")) {
        emit confirm(QStringLiteral("presets"));
    } else if (key == QLatin1String("reset_everything")) {
        emit confirm(QStringLiteral("everything"));
    } else if (key == QLatin1String("reset_permissions")) {
        emit confirm(QStringLiteral("permissions"));
    } else if (key.startsWith(QLatin1String("export_")) || key.startsWith(QLatin1String("import_"))) {
        // The whole key is passed on, since proposedFileName(), exportTask() and importTask() read
        // the kind from its ending.
        emit chooseFile(key);
    } else if (key == QLatin1String("reset_warnings")) {
        co_await resetTask(QStringLiteral("warnings"));
    } else if (key == QLatin1String("reset_auto_setup")) {
        co_await resetTask(QStringLiteral("auto_setup"));
    } else if (key == QLatin1String("reset_onboarding")) {
        co_await resetTask(QStringLiteral("onboarding"));
        if (self)
            emit welcomeRequested();
    } else if (key == QLatin1String("forget_places")) {
        co_await engineStep(QStringLiteral("forget_places"), [this](const QJsonObject& reply) {
            const QJsonValue removed = reply.value(QStringLiteral("removed"));
            // A count that is missing, below 1 or not whole is reported as no places. 1 gives "1
            // remembered place forgotten." and 3 gives "3 remembered places forgotten."
            const double n = removed.isDouble() ? removed.toDouble() : 0;
            if (n < 1 || n != std::floor(n))
                model_->setMessage(QStringLiteral("There were no remembered places."));
            else
                model_->setMessage(QString::number(qint64(n)) + QStringLiteral(" remembered place") +
                                   (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" forgotten."));
        });
    } else if (key == QLatin1String("forget_media_titles")) {
        co_await engineStep(QStringLiteral("forget_media_titles"), [this](const QJsonObject&) {
            model_->setMessage(QStringLiteral("Remembered titles forgotten."));
        });
    } else if (key == QLatin1String("clear_date_cache")) {
        // engineStep() returns in the same way after success and failure, so this flag tells them
        // apart. Capturing it by reference works because this coroutine's frame stays alive while
        // it awaits the step.
        bool cleared = false;
        co_await engineStep(QStringLiteral("clear_date_cache"), [&](const QJsonObject& reply) {
            model_->setMessage(textOf(reply, "message"));
            cleared = true;
        });
        if (self && cleared)
            co_await replan();
    } else if (key == QLatin1String("open_date_rules")) {
        co_await engineStep(QStringLiteral("open_date_rules"), [this](const QJsonObject& reply) {
            // The engine makes the file when there is none; the desktop opens it.
            const QString path = textOf(reply, "path");
            // The tests run left to right, so openUrl is called only for a file that exists, and
            // the message appears only when opening it failed.
            if (!path.isEmpty() && QFileInfo(path).isFile() && !openUrl(QUrl::fromLocalFile(path)))
                model_->setMessage(QStringLiteral("No text editor answered. The date rules are in ") + path +
                                   QStringLiteral("; open it with any text editor."));
            // Lines the finder cannot use are named, so they can be mended there.
            const QJsonArray problems = reply.value(QStringLiteral("problems")).toArray();
            // The first problem is quoted and the rest are counted: two problems add "One more
            // line", four add "3 more lines". This goes to the failure text, so it can stand
            // beside the message above.
            if (!problems.isEmpty() && problems.first().isString()) {
                QString text = problems.first().toString();
                if (problems.size() == 2)
                    text += QStringLiteral(" One more line cannot be used either.");
                else if (problems.size() > 2)
                    text += QStringLiteral(" %1 more lines cannot be used either.").arg(problems.size() - 1);
                model_->setFailure(text);
            }
        });
    } else if (key == QLatin1String("backup_folder")) {
        co_await engineStep(QStringLiteral("backup_folder"), [this](const QJsonObject& reply) {
            // Only an existing folder is opened.
            const QString path = textOf(reply, "path");
            if (!path.isEmpty() && QFileInfo(path).isDir())
                openUrl(QUrl::fromLocalFile(path));
        });
    }
}

// Only "everything" takes the wider route through forgetEverything(), which also deals with keys,
// folder accesses and the login entry. Any other word is passed to the engine's reset as it is.
QCoro::Task<> SettingsPane::resetTask(QString what)
{
    QPointer<SettingsPane> self(this);
    QString message;
    try {
        if (what == QLatin1String("everything")) {
            message = co_await forgetEverything(engine_, login_);
        } else {
            if (what == QLatin1String("permissions")) {
                // The task is not awaited, but it starts at once: the icon setting shows as off
                // and its update is under way before the reset is asked for.
                model_->set(QStringLiteral("menu_bar_icon"), false);
                emit trayHidden();
            }
            QJsonObject params{{QStringLiteral("what"), what}};
            const QJsonObject reply = co_await engine_.call(QStringLiteral("reset"), params);
            message = textOf(reply, "message", QStringLiteral("Done."));
        }
    } catch (const std::exception& e) {
        if (self)
            model_->setFailure(errorText(e));
        co_return;
    }
    if (!self)
        co_return;
    // Set before the reload, which clears the failure text but not the message, so the result
    // stays visible while values are fetched.
    model_->setMessage(message);
    co_await loadTask();
}

QCoro::Task<bool> SettingsPane::aiKeyStored()
{
    co_return co_await Keychain::exists(kAiKeyAccount);
}

QString SettingsPane::proposedFileName(const QString& action) const
{
    // Uses the UTC date, which can differ from the local one: at 01:00 on 2 May in UTC+2 the name
    // says 1 May.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    if (action == QLatin1String("diagnostics"))
        return QStringLiteral("Datewright diagnostics ") + today.toString(Qt::ISODate) + QStringLiteral(".zip");
    return SettingsFiles::proposedName(kindOf(action), today);
}

QUrl SettingsPane::proposedFile(const QString& action) const
{
    return QUrl::fromLocalFile(saveFolder() + u'/' + proposedFileName(action));
}

QCoro::Task<> SettingsPane::exportTask(QString action, QString path)
{
    if (path.isEmpty())
        co_return;
    QPointer<SettingsPane> self(this);
    const SettingsFiles::Kind kind = kindOf(action);
    // The keyring is asked only for a settings export; for tasks the left side is false and the
    // await is skipped.
    const bool hasKey = kind == SettingsFiles::Kind::Settings && co_await aiKeyStored();
    if (!self)
        co_return;
    const SettingsFiles::Outcome out = co_await SettingsFiles::exportTo(engine_, kind, path, hasKey);
    if (!self)
        co_return;
    // An Outcome with both texts empty changes neither, so whatever was shown before stays.
    if (!out.failure.isEmpty())
        model_->setFailure(out.failure);
    else if (!out.message.isEmpty())
        model_->setMessage(out.message);
}

QCoro::Task<> SettingsPane::importTask(QString action, QString path)
{
    if (path.isEmpty())
        co_return;
    QPointer<SettingsPane> self(this);
    const SettingsFiles::Kind kind = kindOf(action);
    const SettingsFiles::Outcome out = co_await SettingsFiles::importFrom(engine_, kind, path);
    if (!self)
        co_return;
    if (!out.failure.isEmpty()) {
        model_->setFailure(out.failure);
        co_return;
    }
    model_->setMessage(out.message);
    // A settings import changes values the pane shows, so they are fetched again. Task files do
    // not touch what the model holds.
    if (kind == SettingsFiles::Kind::Settings)
        co_await loadTask();
}

QCoro::Task<> SettingsPane::setMediaLookupKeyTask(QString text)
{
    QPointer<SettingsPane> self(this);
    // Text of only blanks counts as empty and removes the stored key instead of saving blanks.
    const QString key = text.trimmed();
    if (key.isEmpty())
        co_await Keychain::remove(kMediaKeyAccount);
    else
        co_await Keychain::save(key, kMediaKeyAccount);
    // The flag follows what the keyring reports afterwards, not what was asked of it. Replacing
    // one key with another leaves it true and emits nothing.
    const bool stored = co_await Keychain::exists(kMediaKeyAccount);
    if (!self || stored == mediaLookupKeyStored_)
        co_return;
    mediaLookupKeyStored_ = stored;
    emit mediaLookupKeyStoredChanged();
}

// Acts only when the diagnostics are hidden: it loads them, and diagnosticsShown follows when the
// load has ended. While they are showing it does nothing.
void SettingsPane::toggleDiagnostics(bool showing)
{
    if (showing)
        return;
    showDiagnosticsTask();
}

QCoro::Task<> SettingsPane::showDiagnosticsTask()
{
    QPointer<SettingsPane> self(this);
    co_await loadDiagnostics();
    if (self)
        emit diagnosticsShown();
}

QCoro::Task<> SettingsPane::loadDiagnostics()
{
    QPointer<SettingsPane> self(this);
    // Read before this method makes its own engine call, so it describes the engine as it was on
    // entry.
    transport_ = engine_.lastID() > 0 ? QStringLiteral("helper process") : QStringLiteral("not started");
    const bool hasKey = co_await aiKeyStored();
    if (!self)
        co_return;
    try {
        QJsonObject params{{QStringLiteral("has_key"), hasKey}};
        const QJsonObject reply = co_await engine_.call(QStringLiteral("diagnostics"), params);
        if (!self)
            co_return;
        diagnostics_ = textOf(reply, "text");
    } catch (const std::exception& e) {
        if (self)
            model_->setFailure(errorText(e));
    }
    // Emitted after a failed call too, because transport_ was set either way; diagnostics_ then
    // keeps its earlier text.
    if (self)
        emit diagnosticsChanged();
}

QCoro::Task<> SettingsPane::exportDiagnosticsTask(QString path)
{
    if (path.isEmpty())
        co_return;
    QPointer<SettingsPane> self(this);
    const bool hasKey = co_await aiKeyStored();
    if (!self)
        co_return;
    try {
        // The engine gets the path and writes this file itself, unlike exportTask(), where the
        // writing happens on this side.
        QJsonObject params{{QStringLiteral("path"), path}, {QStringLiteral("has_key"), hasKey}};
        const QJsonObject reply = co_await engine_.call(QStringLiteral("diagnostics_export"), params);
        if (!self)
            co_return;
        // Failure can come in two ways: as a reply whose "ok" is not exactly true, or as an
        // exception. Both end in the failure text.
        if (reply.value(QStringLiteral("ok")) == QJsonValue(true))
            model_->setMessage(textOf(reply, "message", QStringLiteral("Diagnostics exported.")));
        else
            model_->setFailure(textOf(reply, "message", QStringLiteral("Could not export diagnostics.")));
    } catch (const std::exception& e) {
        if (self)
            model_->setFailure(QStringLiteral("Could not export diagnostics: ") + errorText(e));
    }
}

// Copies the text from the last successful loadDiagnostics() and does not fetch a new one.
void SettingsPane::copyDiagnostics() const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(diagnostics_);
}
