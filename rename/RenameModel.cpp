/*
 * Drives the rename workflow: it collects paths, asks the engine for a plan, polls until the scan
 * ends, and then runs the copy or rename and polls that. Engine calls are coroutines, so other
 * methods can run at each `co_await`. Two guards handle this: `generation_`, raised by `plan`,
 * `clear` and `run`, marks older replies as stale, and the token in `polling_` stops a replaced
 * poll. The setters store a value and emit its signal, and the request methods start coroutines
 * for the views without waiting for them.
 */
#include "RenameModel.h"

#include "FolderAccess.h"

#include "AppServices.h"
#include "Engine.h"
#include "EngineError.h"
#include "FolderIndex.h"
#include "JsonRead.h"
#include "OffThread.h"
#include "SecretSource.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QJsonArray>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace {

const QString separator = QStringLiteral("  \u00B7  ");
const QString initialStatus = QStringLiteral("Drop a folder to begin.");

// A count of 1 gives "1 file", while 0 and 2 give "0 files" and "2 files". Only nouns with a plain
// s in the plural fit.
QString count(qint64 n, const QString& noun)
{
    return QString::number(n) + u' ' + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

QString messageOf(const std::exception& e)
{
    // The engine's own errors carry their text separately; other exceptions are shown by their
    // `what()`, read as UTF-8.
    if (const auto* engineError = dynamic_cast<const EngineError*>(&e))
        return engineError->text();
    return QString::fromUtf8(e.what());
}

} // namespace

RenameModel::RenameModel(QObject* parent) : RenameModel(Engine::shared(), &KeychainSecrets::shared(), parent) {}

RenameModel::RenameModel(Engine& engine, SecretSource* secrets, QObject* parent)
    : QObject(parent), engine_(engine), secrets_(secrets)
{
    // `canRun` depends on whether there are rows, so a change in their number has to reach its
    // bindings too.
    connect(&items_, &PlanItemList::countChanged, this, &RenameModel::canRunChanged);
}

RenameModel::~RenameModel()
{
    // Cancels the token that a suspended poll still shares. The coroutines also hold a QPointer to
    // the model, which is null when they resume after this.
    stopPolling();
}

// ---- reading -------------------------------------------------------------

QStringList RenameModel::excludedList() const
{
    QStringList out(excluded_.begin(), excluded_.end());
    // Sorted, so views get a steady order whatever order the container iterates in.
    out.sort();
    return out;
}

QString RenameModel::errorsHeading() const
{
    if (!errorsFromRun_)
        return QStringLiteral("Could not be read");
    // `runMode_` keeps the mode of the latest run, so the heading stays right after that run has
    // ended. Modes other than in_place are worded as a copy.
    return runMode_ == QStringLiteral("in_place") ? QStringLiteral("Failed to rename")
                                                  : QStringLiteral("Failed to copy");
}

QVariantMap RenameModel::chosenRowData() const
{
    if (chosen_)
        return chosen_->rowData(false);
    // Without a chosen task the view still gets a filled row, so its bindings find a value of the
    // right type under each of these names.
    return {{QStringLiteral("name"), QStringLiteral("None")},
            {QStringLiteral("category"), QString()},
            {QStringLiteral("description"), QString()},
            {QStringLiteral("template"), QString()},
            {QStringLiteral("chips"), QStringList()},
            {QStringLiteral("favorite"), false},
            {QStringLiteral("edited"), false},
            {QStringLiteral("active"), false},
            {QStringLiteral("useCount"), 0}};
}

QVariantList RenameModel::presetList() const
{
    QVariantList out;
    for (const Preset& p : presets_)
        out.append(QVariant::fromValue(p));
    return out;
}

QVariantList RenameModel::recentTaskList() const
{
    QVariantList out;
    for (const RecentTask& r : recentTasks_)
        out.append(QVariant::fromValue(r));
    return out;
}

QString RenameModel::phaseName() const
{
    // There is no default case, so a compiler that checks switches can point out a phase added to
    // the enum but not named here.
    switch (phase_.kind) {
    case Phase::Failed:
        return QStringLiteral("failed");
    case Phase::Idle:
        return QStringLiteral("idle");
    case Phase::Scanning:
        return QStringLiteral("scanning");
    case Phase::Ready:
        return QStringLiteral("ready");
    case Phase::Running:
        return QStringLiteral("running");
    case Phase::Finished:
        return QStringLiteral("finished");
    case Phase::Cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

QVariantList RenameModel::suggestionList() const
{
    QVariantList out;
    for (const TaskSuggestion& s : suggestions_)
        out.append(QVariant::fromValue(s));
    return out;
}

int RenameModel::reviewCount() const
{
    int n = 0;
    for (const PlanItem& i : items())
        n += i.needsReview ? 1 : 0;
    return n;
}

int RenameModel::undatedCount() const
{
    int n = 0;
    for (const PlanItem& i : items())
        n += i.date ? 0 : 1;
    return n;
}

int RenameModel::undatedKeptCount() const
{
    int n = 0;
    // `original` may hold a relative path, so only its last part is compared: sub/scan.pdf with
    // the new name scan.pdf counts as kept.
    for (const PlanItem& i : items())
        n += !i.date && i.newName == i.original.section(u'/', -1) ? 1 : 0;
    return n;
}

QList<PlanItem> RenameModel::flaggedItems() const
{
    QList<PlanItem> out;
    for (const PlanItem& i : items())
        if (i.needsReview)
            out.append(i);
    return out;
}

QVariantList RenameModel::flaggedItemList() const
{
    QVariantList out;
    for (const PlanItem& i : flaggedItems())
        out.append(QVariant::fromValue(i));
    return out;
}

bool RenameModel::canRun() const
{
    // Only a completed scan can be run. After a run, a stop or a failure the phase is no longer
    // Ready, and a new plan is needed first.
    return !items().isEmpty() && phase_.kind == Phase::Ready;
}

QString RenameModel::readyLine() const
{
    // With 12 rows, 3 of them flagged, and 1 error the parts are "12 files", "3 to review" and "1
    // unreadable". Parts with a zero count are left out. The rows and errors have to be set before
    // this is called.
    QString line = count(itemCount(), QStringLiteral("file"));
    if (const int review = reviewCount(); review > 0)
        line += separator + QString::number(review) + QStringLiteral(" to review");
    if (!errors_.isEmpty())
        line += separator + QString::number(errors_.size()) + QStringLiteral(" unreadable");
    return line;
}

// ---- writing -------------------------------------------------------------

void RenameModel::setOutputFolder(const QString& folder)
{
    if (folder == outputFolder_)
        return;
    outputFolder_ = folder;
    emit outputChanged();
}

void RenameModel::setOutputName(const QString& name)
{
    if (name == outputName_)
        return;
    outputName_ = name;
    emit outputChanged();
}

void RenameModel::setStatus(const QString& status)
{
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged();
}

void RenameModel::setChosen(const std::optional<Preset>& task)
{
    chosen_ = task;
    emit chosenChanged();
}

bool RenameModel::chooseTaskNamed(const QString& name)
{
    for (const Preset& p : presets_) {
        if (p.name != name)
            continue;
        setChosen(p);
        return true;
    }
    return false;
}

void RenameModel::setPhase(const Phase& phase)
{
    if (phase == phase_ && phase.kind == phase_.kind)
        return;
    // Read before the phase changes, so that `canRunChanged` is emitted only when the answer
    // really differs.
    const bool couldRun = canRun();
    phase_ = phase;
    emit phaseChanged();
    if (couldRun != canRun())
        emit canRunChanged();
}

void RenameModel::fail(const QString& message)
{
    setPhase(Phase::failed(message));
    setStatus(message);
}

void RenameModel::setItems(const QList<PlanItem>& rows)
{
    items_.replace(rows);
    // Emitted even when the number of rows is the same, because the review and undated counts
    // depend on the fields inside the rows.
    emit itemsChanged();
    emit canRunChanged();
}

void RenameModel::setErrors(const QStringList& errors, bool fromRun)
{
    errors_ = errors;
    // An empty list resets the flag, so the heading goes back to the wording for reading.
    errorsFromRun_ = fromRun && !errors.isEmpty();
    emit errorsChanged();
}

void RenameModel::setSuggestions(const QList<TaskSuggestion>& suggestions)
{
    suggestions_ = suggestions;
    emit suggestionsChanged();
}

void RenameModel::setProgress(qint64 done, qint64 total)
{
    if (done == done_ && total == total_)
        return;
    done_ = done;
    total_ = total;
    emit progressChanged();
}

void RenameModel::setNotice(const QString& notice)
{
    if (notice == notice_)
        return;
    notice_ = notice;
    emit noticeChanged();
}

void RenameModel::refuseDuringRun(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const bool one = paths.size() == 1;
    setNotice(count(paths.size(), QStringLiteral("item")) + QStringLiteral(" handed over during the run ") +
              (one ? QStringLiteral("was not added. Add it") : QStringLiteral("were not added. Add them")) +
              QStringLiteral(" again once the run has ended."));
}

// `removeItem` does not tell the engine, so a later reply can list a removed file again. The match
// is by source path because the ids are made anew each time a reply is read.
QList<PlanItem> RenameModel::withoutExcluded(QList<PlanItem> rows) const
{
    if (!excluded_.isEmpty())
        rows.removeIf([this](const PlanItem& row) { return excluded_.contains(row.sourcePath); });
    return rows;
}

QCoro::Task<QList<PlanItem>> RenameModel::rowsOf(QJsonValue items)
{
    // A proposal of many files is read off the main thread.
    constexpr qsizetype manyRows = 500;
    // 499 rows are read right here and 500 go to the other thread. `items` is taken by value so
    // the coroutine owns it while suspended. No member is used after the wait, but callers have to
    // check that the model still exists before they use the rows.
    if (!items.isArray() || items.toArray().size() < manyRows)
        co_return planItemsFrom(items);
    const auto read = [items] { return planItemsFrom(items); };
    QList<PlanItem> rows = co_await offMainThread(read);
    co_return rows;
}

const PlanItem* RenameModel::findItem(const QString& id) const
{
    // Text that is not a UUID gives the null id, which no row has. The returned pointer leads into
    // the row list and is valid only until that list changes, so callers copy the item first.
    const QUuid uuid(id);
    for (const PlanItem& i : items())
        if (i.id == uuid)
            return &i;
    return nullptr;
}

// ---- operations ----------------------------------------------------------

QCoro::Task<> RenameModel::start()
{
    QPointer<RenameModel> self(this);
    // The engine has to be started before the calls below, which all go through it.
    engine_.startBundled();
    if (secrets_) {
        co_await secrets_->migrateLegacy(engine_, QStringLiteral("ai_key_migrate"), QStringLiteral("ai_key"));
        // The model may have been destroyed during the wait, so `self` is tested before each
        // further use of a member.
        if (!self)
            co_return;
        co_await secrets_->migrateLegacy(engine_, QStringLiteral("media_lookup_key_migrate"),
                                         QStringLiteral("media_lookup_key"));
        if (!self)
            co_return;
    }
    co_await refreshPresets();
}

QCoro::Task<> RenameModel::refreshPresets()
{
    QPointer<RenameModel> self(this);
    try {
        const QJsonObject reply = co_await engine_.call(QStringLiteral("presets"));
        if (self)
            takeLibrary(reply);
    } catch (const std::exception& e) {
        if (self)
            fail(messageOf(e));
    }
}

// Picks the chosen task in three steps: the one kept by name if asked for, then the reply's active
// one, then the first in the list. If the kept name is Letters and the new list lacks it, an
// active Invoices is taken. An empty list leaves no choice. The choice is copied from the new
// list, so changed values of a kept task are picked up.
void RenameModel::takeLibrary(const QJsonObject& reply, bool keepChosen)
{
    const std::optional<QString> kept = keepChosen && chosen_ ? std::optional(chosen_->name) : std::nullopt;
    presets_ = recordsFrom<Preset>(reply.value(QStringLiteral("presets")));
    recentTasks_ = RecentTask::listFrom(reply.value(QStringLiteral("recent_tasks")));
    const auto listed = [this](const QString& name) -> std::optional<Preset> {
        for (const Preset& p : presets_)
            if (p.name == name)
                return p;
        return std::nullopt;
    };
    std::optional<Preset> chosen;
    if (kept)
        chosen = listed(*kept);
    if (!chosen) {
        if (const auto active = jsonread::optString(reply, QStringLiteral("active")))
            chosen = listed(*active);
    }
    if (!chosen && !presets_.isEmpty())
        chosen = presets_.first();
    // The list is announced before the choice, so views that look up the chosen task already see
    // the new list.
    emit presetsChanged();
    setChosen(chosen);
}

void RenameModel::takeTaskList(const QJsonObject& library)
{
    takeLibrary(library, true);
}

// `name` is taken by value because callers pass the chosen task's own name, and `takeLibrary`
// replaces that task.
QCoro::Task<> RenameModel::countUse(QString name)
{
    QPointer<RenameModel> self(this);
    QJsonObject params{{QStringLiteral("name"), name}};
    try {
        const QJsonObject reply = co_await engine_.call(QStringLiteral("preset_apply"), params);
        if (self)
            takeLibrary(reply);
    } catch (const std::exception&) {
        // The run's outcome stays on screen; the count is only bookkeeping.
    }
}

void RenameModel::add(const QStringList& paths)
{
    // A batch is not changed under a running copy or rename; the user is told.
    if (isRunning()) {
        refuseDuringRun(paths);
        return;
    }
    setNotice({});
    bool changed = false;
    for (const QString& path : paths) {
        // Paths are compared as plain text, so the same folder with and without a trailing slash
        // makes two entries.
        if (paths_.contains(path))
            continue;
        paths_.append(path);
        changed = true;
    }
    if (changed)
        emit pathsChanged();
    // Asked for even when no path was new, so dropping the same folder again scans it again.
    requestPlan();
}

// Starts a scan of all collected paths and hands over to the poll once the engine has accepted it.
// A later plan, clear or run raises the generation, and this one then ends at its next check
// without touching the model.
QCoro::Task<> RenameModel::plan()
{
    if (isRunning())
        co_return;
    if (paths_.isEmpty()) {
        clear();
        co_return;
    }
    stopPolling();
    const quint64 generation = ++generation_;
    QPointer<RenameModel> self(this);
    // `self` has to be tested first, since `generation_` belongs to the model and cannot be read
    // once that is gone.
    auto current = [&] { return self && generation_ == generation; };

    setPhase(Phase{Phase::Scanning, {}});
    setStatus(QStringLiteral("Looking through the folder\u2026"));

    // The keys are read for this one request and kept nowhere else.
    QJsonObject config = chosen_ ? chosen_->values : QJsonObject();
    if (secrets_) {
        static const QStringList accounts{QStringLiteral("ai_key"), QStringLiteral("media_lookup_key")};
        for (const QString& account : accounts) {
            const std::optional<QString> secret = co_await secrets_->read(account);
            if (!current())
                co_return;
            // A missing or empty key leaves the entry as the task's values have it.
            if (secret && !secret->isEmpty())
                config.insert(account, *secret);
        }
    }
    QJsonObject params{{QStringLiteral("paths"), QJsonArray::fromStringList(paths_)},
                       {QStringLiteral("config"), config}};
    // `params` now holds the keys for the call. Both objects are emptied as soon as they are done
    // with, because this coroutine lives on through further waits.
    config = {};
    try {
        co_await engine_.call(QStringLiteral("plan"), params);
    } catch (const std::exception& e) {
        if (current())
            fail(messageOf(e));
        co_return;
    }
    params = {};
    if (!current())
        co_return;
    // Waited for before polling starts, so the output fields are filled when the rows arrive. A
    // failure in there is swallowed and does not stop the scan.
    co_await refreshOutputDefaults();
    if (!current())
        co_return;
    startScanPoll();
}

bool RenameModel::busy() const
{
    return phase_.kind == Phase::Scanning || phase_.kind == Phase::Running;
}

void RenameModel::clear()
{
    if (isRunning())
        return;
    setNotice({});
    // Noted now because the phase is set to Idle before the engine is told to stop.
    const bool scanning = phase_.kind == Phase::Scanning;
    stopPolling();
    // Replies to calls already under way belong to the old generation and are dropped when they
    // arrive.
    ++generation_;
    paths_.clear();
    emit pathsChanged();
    setItems({});
    setErrors({}, false);
    setSuggestions({});
    excluded_.clear();
    emit excludedChanged();
    outputName_.clear();
    outputParentDefault_.clear();
    emit outputChanged();
    setPhase(Phase{Phase::Idle, {}});
    setStatus(initialStatus);
    // Sent last and not waited for, so the view is empty at once. `cancel` would not fit here, as
    // it replaces the initial status with its stopping message.
    if (scanning)
        sendCancel();
}

void RenameModel::removeItem(const PlanItem& item)
{
    if (isRunning())
        return;
    // The path is remembered as well as the row removed, so the file stays out of later replies
    // and `run` can name it to the engine.
    excluded_.insert(item.sourcePath);
    emit excludedChanged();
    if (items_.removeId(item.id)) {
        emit itemsChanged();
        emit canRunChanged();
    }
    setStatus(readyLine());
}

// `item` and `iso` are references that may be gone after the first wait, so they are read only
// while `params` is built. Code added after a `co_await` must not use them.
QCoro::Task<> RenameModel::setManualDate(const PlanItem& item, const QString& iso)
{
    if (isRunning())
        co_return;
    // The generation is read but not raised: a new date does not displace a plan or a run, while
    // one of those started meanwhile makes this reply stale.
    const quint64 generation = generation_;
    QPointer<RenameModel> self(this);
    QJsonObject params{{QStringLiteral("key"), item.key}, {QStringLiteral("iso"), iso}};
    try {
        const QJsonObject reply = co_await engine_.call(QStringLiteral("set_manual_date"), params);
        if (!self || generation_ != generation)
            co_return;
        QList<PlanItem> rows = co_await rowsOf(reply.value(QStringLiteral("items")));
        // Reading many rows may have suspended again, so the check is repeated before the rows are
        // put in.
        if (!self || generation_ != generation)
            co_return;
        setItems(withoutExcluded(std::move(rows)));
        setErrors(jsonread::strings(reply, QStringLiteral("errors")), false);
        // The counts of the status line follow the rows, as the review badge does.
        if (phase_.kind == Phase::Ready)
            setStatus(readyLine());
    } catch (const std::exception& e) {
        if (self && generation_ == generation)
            fail(messageOf(e));
    }
}

QCoro::Task<> RenameModel::setFavorite(const QString& name, bool favorite)
{
    QPointer<RenameModel> self(this);
    QJsonObject params{{QStringLiteral("name"), name}, {QStringLiteral("favorite"), favorite}};
    try {
        co_await engine_.call(QStringLiteral("preset_favorite"), params);
    } catch (const std::exception& e) {
        if (self)
            setPhase(Phase::failed(messageOf(e)));
        co_return;
    }
    // The list is fetched again rather than changed here, so what is shown is what the engine
    // stored.
    if (self)
        co_await refreshPresets();
}

QCoro::Task<> RenameModel::refreshOutputDefaults()
{
    QPointer<RenameModel> self(this);
    QJsonObject params{{QStringLiteral("paths"), QJsonArray::fromStringList(paths_)}};
    try {
        const QJsonObject reply = co_await engine_.call(QStringLiteral("output_defaults"), params);
        if (!self)
            co_return;
        // Both fields are replaced together and signalled once. A value missing from the reply
        // clears its field.
        outputName_ = jsonread::string(reply, QStringLiteral("name"));
        outputParentDefault_ = jsonread::string(reply, QStringLiteral("parent"));
        emit outputChanged();
    } catch (const std::exception&) {
        // Both fields keep their values.
    }
}

// The phase turns to Running before the first wait, so a second call fails `canRun` and `add`
// refuses new paths from then on. `mode` is a reference and is used only before that wait.
QCoro::Task<> RenameModel::run(const QString& mode)
{
    if (!canRun())
        co_return;
    stopPolling();
    const quint64 generation = ++generation_;
    QPointer<RenameModel> self(this);
    runMode_ = mode;
    setPhase(Phase{Phase::Running, {}});
    setProgress(0, itemCount());
    // The engine planned the removed files too, so they have to be named here or they would be
    // processed with the rest.
    QJsonArray exclude;
    for (const QString& path : excluded_)
        exclude.append(path);
    QJsonObject params{{QStringLiteral("mode"), mode},
                       {QStringLiteral("output"), outputFolder_},
                       {QStringLiteral("exclude"), exclude}};
    // A task's PDF password is read from the keyring for this one request.
    if (secrets_ && chosen_) {
        // A task without this entry gives an empty object, both flags read as false, and the
        // keyring is not touched. Both have to be true: the password is in use and one has been
        // saved.
        const QJsonObject pdf = chosen_->values.value(QStringLiteral("pdf_password")).toObject();
        if (pdf.value(QStringLiteral("enabled")).toBool() &&
            pdf.value(QStringLiteral("user_password_saved")).toBool()) {
            const QString task = chosen_->name;
            std::optional<QString> secret = co_await secrets_->read(pdfPasswordAccount(task));
            if (!self || generation_ != generation)
                co_return;
            if (secret && !secret->isEmpty())
                params.insert(QStringLiteral("pdf_user_password"), *secret);
        }
    }
    try {
        co_await engine_.call(QStringLiteral("execute"), params);
    } catch (const std::exception& e) {
        // Tested before `fail`, so an error from an overtaken run does not replace the phase of
        // the newer work.
        if (self && generation_ == generation)
            fail(messageOf(e));
        co_return;
    }
    if (self && generation_ == generation)
        startRunPoll();
}

// Only the status line changes here. The poll keeps going, and the phase changes when the engine
// itself reports that it has stopped.
QCoro::Task<> RenameModel::cancel()
{
    QPointer<RenameModel> self(this);
    try {
        co_await engine_.call(QStringLiteral("cancel"));
    } catch (const std::exception&) {
        // Stopping is shown whether or not the engine heard it.
    }
    if (self)
        setStatus(QStringLiteral("Stopping after the current file\u2026"));
}

// Uses no member after the wait, so it needs no check that the model still exists.
QCoro::Task<> RenameModel::sendCancel()
{
    try {
        co_await engine_.call(QStringLiteral("cancel"));
    } catch (const std::exception&) {}
}

QCoro::Task<> RenameModel::skip()
{
    try {
        co_await engine_.call(QStringLiteral("skip"));
    } catch (const std::exception&) {
        // The reply and any failure change nothing.
    }
}

// Replaces the current batch with paths handed over from elsewhere. Both arguments are taken by
// value because they are used after the wait.
QCoro::Task<> RenameModel::planHandedOver(QStringList paths, std::optional<Preset> picked)
{
    if (isRunning()) {
        refuseDuringRun(paths);
        co_return;
    }
    clear();
    QPointer<RenameModel> self(this);
    co_await refreshPresets();
    if (!self)
        co_return;
    // Done after the refresh, which makes a choice of its own and would undo this one. The listed
    // task of that name is preferred; if there is none, the handed-over record itself is used.
    if (picked && !chooseTaskNamed(picked->name))
        setChosen(picked);
    add(paths);
}

// ---- polls ---------------------------------------------------------------

void RenameModel::stopPolling()
{
    // The poll holds its own share of the token, so it still sees the cancelled flag after
    // `polling_` is reset here.
    if (polling_)
        polling_->cancel();
    polling_.reset();
}

void RenameModel::startScanPoll()
{
    stopPolling();
    // Each poll gets a new token. Reusing one would bring a cancelled loop back to life or leave
    // two loops on the same flag.
    polling_ = std::make_shared<PollToken>();
    scanPoll(polling_);
}

void RenameModel::startRunPoll()
{
    stopPolling();
    polling_ = std::make_shared<PollToken>();
    runPoll(polling_);
}

// Asks the engine for its status at intervals until the phase is something other than scanning,
// then takes over rows, errors and suggestions. Nobody waits for this task, so engine errors are
// caught here and shown.
QCoro::Task<> RenameModel::scanPoll(std::shared_ptr<PollToken> token)
{
    QPointer<RenameModel> self(this);
    while (!token->cancelled) {
        QJsonObject reply;
        try {
            reply = co_await engine_.call(QStringLiteral("status"));
        } catch (const std::exception& e) {
            if (self && !token->cancelled)
                fail(messageOf(e));
            co_return;
        }
        // A reply that arrives after the poll was replaced must not overwrite what the newer work
        // shows.
        if (!self || token->cancelled)
            co_return;
        const QString stage = jsonread::string(reply, QStringLiteral("stage"));
        const QString detail = jsonread::string(reply, QStringLiteral("detail"));
        const QString phase = jsonread::string(reply, QStringLiteral("phase"));
        if (phase == QStringLiteral("scanning")) {
            setPhase(Phase{Phase::Scanning, {}});
            // Stage "Reading" with detail "a.pdf" gives "Reading: a.pdf". Without a detail the
            // line ends in an ellipsis, and without a stage the general wording is used.
            QString line = stage.isEmpty() ? QStringLiteral("Reading documents and scoring dates") : stage;
            line += detail.isEmpty() ? QStringLiteral("\u2026") : QStringLiteral(": ") + detail;
            setStatus(line);
            co_await pollPause(token, pollInterval_);
            // Only the model is checked here, because the loop condition tests the token next.
            if (!self)
                co_return;
            continue;
        }
        QList<PlanItem> rows = co_await rowsOf(reply.value(QStringLiteral("items")));
        if (!self || token->cancelled)
            co_return;
        // Rows and errors go in before the phase turns Ready, because `readyLine` counts them and
        // `canRun` needs the rows.
        setItems(withoutExcluded(std::move(rows)));
        setErrors(jsonread::strings(reply, QStringLiteral("errors")), false);
        setSuggestions(suggestionsFrom(reply.value(QStringLiteral("suggestions"))));
        if (phase == QStringLiteral("ready")) {
            setPhase(Phase{Phase::Ready, {}});
            setStatus(readyLine());
        } else if (phase == QStringLiteral("cancelled")) {
            setPhase(Phase{Phase::Cancelled, {}});
            setStatus(QStringLiteral("Scan stopped. ") + count(itemCount(), QStringLiteral("file")) +
                      QStringLiteral(" found so far."));
        } else if (phase == QStringLiteral("error")) {
            // The first error line serves as the message. The phase and the status have different
            // texts when there is none.
            setPhase(Phase::failed(errors_.isEmpty() ? QStringLiteral("unknown") : errors_.first()));
            setStatus(errors_.isEmpty() ? QStringLiteral("Something went wrong.") : errors_.first());
        }
        // A slot called by the signals above may already have started another poll, whose token
        // must stay.
        if (polling_ == token)
            polling_.reset();
        co_return;
    }
}

// Follows a copy or rename as `scanPoll` follows a scan, but the rows stay as they are: only
// progress, errors, phase and status are updated.
QCoro::Task<> RenameModel::runPoll(std::shared_ptr<PollToken> token)
{
    QPointer<RenameModel> self(this);
    while (!token->cancelled) {
        QJsonObject reply;
        try {
            reply = co_await engine_.call(QStringLiteral("status"));
        } catch (const std::exception& e) {
            if (self && !token->cancelled)
                fail(messageOf(e));
            co_return;
        }
        if (!self || token->cancelled)
            co_return;
        // Set first, because the texts and the tests below read `done_` and `total_`.
        setProgress(jsonread::integer(reply, QStringLiteral("done")),
                    jsonread::integer(reply, QStringLiteral("total")));
        const QString stage = jsonread::string(reply, QStringLiteral("stage"));
        const QString phase = jsonread::string(reply, QStringLiteral("phase"));
        if (phase == QStringLiteral("running")) {
            setPhase(Phase{Phase::Running, {}});
            setStatus((stage.isEmpty() ? QStringLiteral("Working") : stage) + QStringLiteral(": ") +
                      QString::number(done_) + QStringLiteral(" of ") + QString::number(total_));
            co_await pollPause(token, pollInterval_);
            if (!self)
                co_return;
            continue;
        }
        // `done` counts every file handled and `errors` has one line per failed file;
        // failed sidecars have lines of their own, listed after the files'.
        const QStringList fileErrors = jsonread::strings(reply, QStringLiteral("errors"));
        const QStringList sidecarErrors = jsonread::strings(reply, QStringLiteral("sidecar_errors"));
        setErrors(fileErrors + sidecarErrors, true);
        // The two lists are counted apart because only failed files lower the number written. With
        // 10 done, 2 file errors and 1 sidecar error the status reports 8 files written, 2 files
        // failed and 1 sidecar failed.
        const qint64 failed = fileErrors.size();
        const qint64 sidecarsFailed = sidecarErrors.size();
        QString failedPart;
        if (failed > 0)
            failedPart += separator + count(failed, QStringLiteral("file")) + QStringLiteral(" failed.");
        if (sidecarsFailed > 0)
            failedPart += separator + count(sidecarsFailed, QStringLiteral("sidecar")) + QStringLiteral(" failed.");
        // A stopped run counts as use if at least one file was handled; a run that ended in an
        // error does not.
        const bool used = (phase == QStringLiteral("finished") || phase == QStringLiteral("cancelled")) && done_ > 0;
        if (phase == QStringLiteral("finished")) {
            // Held at zero, so a reply with more error lines than files done cannot give a
            // negative number.
            const qint64 written = std::max<qint64>(0, done_ - failed);
            setPhase(Phase{Phase::Finished, {}});
            setStatus(QStringLiteral("Done. ") + count(written, QStringLiteral("file")) + QStringLiteral(" written.") +
                      failedPart);
        } else if (phase == QStringLiteral("cancelled")) {
            setPhase(Phase{Phase::Cancelled, {}});
            setStatus(QStringLiteral("Stopped after ") + QString::number(done_) + QStringLiteral(" of ") +
                      QString::number(total_) + QStringLiteral(". Undo from History.") + failedPart);
        } else if (phase == QStringLiteral("error")) {
            setPhase(Phase::failed(errors_.isEmpty() ? QStringLiteral("unknown") : errors_.first()));
            setStatus(errors_.isEmpty() ? QStringLiteral("Something went wrong.") : errors_.first());
        }
        if (polling_ == token)
            polling_.reset();
        // A task that named files counts as used.
        if (used && chosen_ && !chosen_->name.isEmpty())
            co_await countUse(chosen_->name);
        co_return;
    }
}

// ---- entry points for views ------------------------------------------------

void RenameModel::requestPlan()
{
    // The returned task is dropped on purpose: the coroutine runs on without it and reports its
    // result through the model's signals. The other request methods work the same way.
    plan();
}
void RenameModel::requestRefreshPresets()
{
    refreshPresets();
}

void RenameModel::removeItemWithId(const QString& id)
{
    if (const PlanItem* item = findItem(id)) {
        // The pointer leads into the list that is about to change, and `removeId` goes on
        // comparing with the item's id after it has removed the row. The copy keeps that id valid.
        const PlanItem copy = *item;
        removeItem(copy);
    }
}

void RenameModel::requestManualDate(const QString& id, const QString& iso)
{
    if (const PlanItem* item = findItem(id)) {
        // Copied so that signals changing the list cannot affect the item while the request is
        // being built.
        const PlanItem copy = *item;
        setManualDate(copy, iso);
    }
}

void RenameModel::requestFavorite(const QString& name, bool favorite)
{
    setFavorite(name, favorite);
}
void RenameModel::requestRun(const QString& mode)
{
    run(mode);
}
void RenameModel::requestCancel()
{
    cancel();
}
void RenameModel::requestSkip()
{
    skip();
}

void RenameModel::requestPlanHandedOver(const QStringList& paths, const QVariant& picked)
{
    std::optional<Preset> task;
    // A value that is not a task, such as undefined from QML, means nothing was picked, and the
    // choice made by the refresh stands.
    if (picked.canConvert<Preset>())
        task = picked.value<Preset>();
    planHandedOver(paths, task);
}

// ---- copy confirmation and index -----------------------------------------

QString RenameModel::outputNameProblem(const QString& name) const
{
    // Trimmed as in `finalPath`, so the name checked is the name used. An empty name is accepted
    // and means the parent folder itself.
    const QString trimmed = name.trimmed();
    if (trimmed.contains(u'/') || trimmed.contains(QChar(0)))
        return QStringLiteral("A folder name cannot contain \u201C/\u201D. Type one name, or leave it empty.");
    if (trimmed == QStringLiteral(".") || trimmed == QStringLiteral(".."))
        return QStringLiteral(
            "\u201C.\u201D and \u201C..\u201D cannot be folder names. Type one name, or leave it empty.");
    return {};
}

// The parent /out/ with the name " May " gives /out/May, and with a blank name /out. The name has
// to pass `outputNameProblem` first, since cleaning the path would resolve a name of two dots to
// the folder above.
QString RenameModel::finalPath(const QString& parent, const QString& name) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QDir::cleanPath(parent);
    return QDir::cleanPath(parent + u'/' + trimmed);
}

QString RenameModel::confirmCopy(const QString& parent)
{
    const QString problem = outputNameProblem(outputName_);
    if (!problem.isEmpty())
        return problem;
    // Has to come before the run is requested, because `run` puts the output folder into its
    // parameters straight away.
    setOutputFolder(finalPath(parent, outputName_));
    requestRun(QStringLiteral("copy"));
    // An empty text means that the name was accepted, not that the copy succeeded; its outcome
    // arrives through phase and status.
    return {};
}

void RenameModel::rememberFolder(const QString& path, const QString& role)
{
    FolderRestore::remember(engine_, path, role);
}

QString RenameModel::indexFileName() const
{
    // The day is taken in UTC, so it can differ from the local one: 23:30 on 31 December at five
    // hours behind UTC gives 1 January.
    return FolderIndex::suggestedFileName(QDateTime::currentDateTimeUtc().date());
}

bool RenameModel::exportIndex(const QString& path)
{
    // Exports the rows as they stand, without the removed files. Only a failure changes the status
    // line; the caller learns of success from the result.
    if (const auto error = FolderIndex::write(path, FolderIndex::csv(items()))) {
        setStatus(QStringLiteral("Could not write that file: ") + *error);
        return false;
    }
    return true;
}
