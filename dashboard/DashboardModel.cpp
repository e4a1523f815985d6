/*
 * Keeps the dashboard's state as the engine last reported it and turns it into the texts and task
 * rows a view shows. Loading makes three engine calls in turn and announces each reply with its
 * own signal, while changes go through one sender that turns an exception into a failure text and
 * a false result. The coroutines may outlive the model, so they hold a guarded pointer and check
 * it before they touch a member after a wait. Switching the network features on can also pause for
 * the user's answer to a warning, and a generation counter makes an older request give way to a
 * newer one.
 */
#include "DashboardModel.h"

#include "Appearance.h"
#include "Engine.h"
#include "EngineError.h"
#include "FileActions.h"
#include "JsonRead.h"

#include <QJsonArray>
#include <QLocale>
#include <QPointer>
#include <qcoro/qcorosignal.h>

Activity::Activity(const QJsonObject& dict)
    : when(jsonread::string(dict, QStringLiteral("when"))), oldName(jsonread::string(dict, QStringLiteral("old"))),
      newName(jsonread::string(dict, QStringLiteral("new"))), kind(jsonread::string(dict, QStringLiteral("kind"))),
      path(jsonread::string(dict, QStringLiteral("path")))
{}

// A value that cannot be read as a list of objects gives an empty list, not an error.
QList<Activity> Activity::listFrom(const QJsonValue& value)
{
    QList<Activity> out;
    for (const QJsonObject& dict : jsonread::objects(value).value_or(QList<QJsonObject>()))
        out.append(Activity(dict));
    return out;
}

namespace {

// A missing key or a value of another type gives an empty object, so reads from the result fall
// back to their defaults.
QJsonObject objectAt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    return v.isObject() ? v.toObject() : QJsonObject();
}

// The cast is on a pointer, so an exception of another type yields null and falls through to
// `what()`, read as UTF-8.
QString failureText(const std::exception& e)
{
    if (auto* engineError = dynamic_cast<const EngineError*>(&e))
        return engineError->text();
    return QString::fromUtf8(e.what());
}

QList<PresetEntry> entriesFrom(const QJsonValue& value)
{
    QList<PresetEntry> out;
    for (const QJsonObject& dict : jsonread::objects(value).value_or(QList<QJsonObject>()))
        out.append(PresetEntry(dict));
    return out;
}

} // namespace

DashboardModel::DashboardModel(QObject* parent) : DashboardModel(Engine::shared(), parent) {}

// The engine is kept by reference and has to outlive the model.
DashboardModel::DashboardModel(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

QVariantList DashboardModel::recentList() const
{
    QVariantList out;
    for (const Activity& a : recent_)
        out.append(QVariant::fromValue(a));
    return out;
}

QVariantList DashboardModel::taskList() const
{
    QVariantList out;
    for (const PresetEntry& t : tasks_)
        out.append(QVariant::fromValue(t));
    return out;
}

// In an English locale, 1 file this week and 1,200 dated documents read "1 file this week, and
// 1,200 documents dated so far."
QString DashboardModel::summary() const
{
    if (!hasData_)
        return QStringLiteral("Nothing renamed yet. Drop a folder into Rename Files to begin.");
    const QLocale locale;
    const QString week = weekFiles_ == 1 ? QStringLiteral("1 file")
                                         : locale.toString(weekFiles_) + QStringLiteral(" files");
    return week + QStringLiteral(" this week, and ") + locale.toString(dated_) +
           QStringLiteral(" documents dated so far.");
}

// Signals only when the text differs; an empty text clears the failure.
void DashboardModel::setFailure(const QString& text)
{
    if (failure_ == text)
        return;
    failure_ = text;
    emit failureChanged();
}

// Sets the three network switches together, in the model only. Telling the engine is left to the
// caller.
void DashboardModel::setSwitches(bool on)
{
    aiEnabled_ = placeLookupEnabled_ = mediaLookupEnabled_ = on;
    emit switchesChanged();
}

// A call that fails skips the ones after it, but what earlier replies filled in stays. The model
// counts as loaded either way: that flag means the attempt has ended, and the failure text tells
// how.
QCoro::Task<> DashboardModel::load()
{
    // Lives in the coroutine's own frame and turns null when the model is deleted, so it can still
    // be tested when `this` no longer may be used.
    QPointer<DashboardModel> self(this);
    try {
        engine_.startBundled();
        const QJsonObject d = co_await engine_.call(QStringLiteral("dashboard"));
        if (!self)
            co_return;
        const QJsonObject greeting = objectAt(d, QStringLiteral("greeting"));
        const QJsonObject totals = objectAt(d, QStringLiteral("totals"));
        greeting_ = jsonread::string(greeting, QStringLiteral("text"), QStringLiteral("Hello"));
        emoji_ = jsonread::string(greeting, QStringLiteral("emoji"), QStringLiteral("\u2600\ufe0f"));
        name_ = jsonread::string(d, QStringLiteral("name"));
        dated_ = jsonread::integer(d, QStringLiteral("dated"));
        hasData_ = jsonread::boolean(d, QStringLiteral("has_data"));
        files_ = jsonread::integer(totals, QStringLiteral("files"));
        runs_ = jsonread::integer(totals, QStringLiteral("runs"));
        timeSaved_ = jsonread::string(totals, QStringLiteral("time_saved"));
        timeBasis_ = jsonread::string(totals, QStringLiteral("time_basis"));
        weekFiles_ = jsonread::integer(objectAt(d, QStringLiteral("week")), QStringLiteral("files"));
        recent_ = Activity::listFrom(d.value(QStringLiteral("recent")));
        // Sent before the next call, so the figures can be shown while the tasks are still on
        // their way.
        emit changed();

        const QJsonObject p = co_await engine_.call(QStringLiteral("presets"));
        if (!self)
            co_return;
        tasks_ = entriesFrom(p.value(QStringLiteral("presets")));
        recentTasks_ = RecentTask::listFrom(p.value(QStringLiteral("recent_tasks")));
        activeTask_ = jsonread::string(p, QStringLiteral("active"));
        emit tasksChanged();

        const QJsonObject s = co_await engine_.call(QStringLiteral("settings_state"));
        if (!self)
            co_return;
        const QJsonObject values = objectAt(s, QStringLiteral("values"));
        aiEnabled_ = jsonread::boolean(values, QStringLiteral("ai_enabled"));
        placeLookupEnabled_ = jsonread::boolean(values, QStringLiteral("place_lookup"));
        mediaLookupEnabled_ = jsonread::boolean(values, QStringLiteral("media_lookup"));
        appearance_ = jsonread::string(values, QStringLiteral("appearance"), QStringLiteral("system"));
        emit switchesChanged();
        // An earlier failure is cleared only once all three replies are in.
        setFailure(QString());
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        setFailure(failureText(e));
    }
    loaded_ = true;
    emit loadedChanged();
}

// The arguments are taken by value because the coroutine can be suspended after the caller's own
// strings and objects are gone. The reply's content is dropped; only success or failure is passed
// on.
QCoro::Task<bool> DashboardModel::send(QString method, QJsonObject params)
{
    QPointer<DashboardModel> self(this);
    try {
        co_await engine_.call(method, params);
        co_return true;
    } catch (const std::exception& e) {
        if (self)
            setFailure(failureText(e));
        co_return false;
    }
}

QCoro::Task<> DashboardModel::setNetworkFeatures(bool on)
{
    QPointer<DashboardModel> self(this);
    const bool before = aiEnabled_;
    // Each request takes a new number and compares it after its waits. If "on" holds 1 while a
    // warning is open and "off" then takes 2, the first finds 1 != 2 when it resumes and stops
    // without changing the switches.
    const int generation = ++switchGeneration_;
    static const QStringList features{QStringLiteral("ai_enabled"), QStringLiteral("place_lookup"),
                                      QStringLiteral("media_lookup")};
    // On goes through each feature's privacy warning first; one not
    // confirmed, or one the engine cannot say about, leaves them all off.
    if (on) {
        for (const QString& feature : features) {
            const QString key = Warnings::keyForSetting(feature);
            const WarningCheck check = co_await Warnings::warningIfNeeded(engine_, key);
            if (!self || generation != switchGeneration_)
                co_return;
            if (check.failure) {
                setFailure(*check.failure);
                co_return;
            }
            if (!check.warning)
                continue;
            // Set before the signal so that a handler can read the warning at once. The wait
            // begins only after the handlers of `pendingChanged` have returned, and an answer has
            // to come after that to be noticed.
            pending_ = check.warning;
            emit pendingChanged();
            const bool confirmed = co_await qCoro(this, &DashboardModel::warningAnswered);
            if (!self)
                co_return;
            // Cleared before the answer is looked at, so the warning goes away after a refusal or
            // an outdated request as well.
            pending_.reset();
            emit pendingChanged();
            if (!confirmed || generation != switchGeneration_)
                co_return;
            // Acknowledged one feature at a time. If a later warning is declined, the earlier
            // acknowledgements have already been sent, though no switch has changed.
            co_await Warnings::acknowledgeWarning(engine_, key);
            if (!self || generation != switchGeneration_)
                co_return;
        }
    }
    // The switches move before the engine has replied. Turning off comes straight here, as it
    // needs no warning.
    setSwitches(on);
    QJsonObject patch;
    for (const QString& feature : features)
        patch.insert(feature, on);
    QJsonObject params;
    params.insert(QStringLiteral("patch"), patch);
    // All three features travel in one patch. The generation is compared again below, so that a
    // late refusal does not overwrite what a newer request has set.
    const bool ok = co_await send(QStringLiteral("settings_update"), params);
    // The switch shows what the engine holds: a refused change goes back.
    if (self && !ok && generation == switchGeneration_)
        setSwitches(before);
}

// The signal is what resumes the waiting `setNetworkFeatures`. Without a pending warning the
// answer is ignored.
void DashboardModel::answerWarning(bool confirmed)
{
    if (pending_)
        emit warningAnswered(confirmed);
}

// "system" is first resolved to what is on screen, then reversed: with a dark system the result is
// "light". The outcome is thus an explicit choice, not "system". The new look is applied before
// the engine replies, and no member is used after the wait, so no guard is needed.
QCoro::Task<> DashboardModel::toggleAppearance(bool systemDark)
{
    const bool dark = appearance_ == QLatin1String("system") ? systemDark : appearance_ == QLatin1String("dark");
    appearance_ = dark ? QStringLiteral("light") : QStringLiteral("dark");
    emit switchesChanged();
    Appearance::shared().apply(appearance_);
    QJsonObject patch;
    patch.insert(QStringLiteral("appearance"), appearance_);
    QJsonObject params;
    params.insert(QStringLiteral("patch"), patch);
    co_await send(QStringLiteral("settings_update"), params);
}

// The active task changes only after the engine has accepted it. False means either a refusal,
// whose text is in the failure, or that the model has gone.
QCoro::Task<bool> DashboardModel::apply(QString name)
{
    QPointer<DashboardModel> self(this);
    QJsonObject params;
    params.insert(QStringLiteral("name"), name);
    const bool ok = co_await send(QStringLiteral("preset_apply"), params);
    if (!self || !ok)
        co_return false;
    activeTask_ = name;
    emit tasksChanged();
    co_return true;
}

QList<PresetEntry> DashboardModel::matches(const QString& query) const
{
    // A blank query lists nothing here (the library lists everything for it).
    if (TaskSearch::trimmedQuery(query).isEmpty())
        return {};
    // Built in the order of `tasks_`, because the ranking returns positions in this list that are
    // then used as positions in `tasks_`. Filtering here would break that match.
    QList<TaskSearch::Candidate> candidates;
    for (const PresetEntry& t : tasks_)
        candidates.append({t.name, t.category, t.description, t.fileTemplate, t.chips});
    QList<PresetEntry> out;
    for (int i : TaskSearch::rank(candidates, query, false))
        out.append(tasks_[i]);
    return out;
}

TaskRowData DashboardModel::rowFor(const PresetEntry& t, const QString& query, const QString& lastUsed) const
{
    TaskRowData row;
    row.name = t.name;
    row.category = t.category;
    row.description = t.description;
    row.templateText = t.fileTemplate;
    // A chip equal to the template is left out, as the row already carries that text as its
    // template.
    for (const QString& chip : t.chips)
        if (chip != t.fileTemplate)
            row.chips.append(chip);
    row.favorite = t.favorite;
    row.edited = t.edited;
    row.useCount = int(t.useCount);
    row.active = t.name == activeTask_;
    row.lastUsed = lastUsed;
    row.highlightQuery = query;
    return row;
}

// The pointer leads into `tasks_` and is good only until the next load replaces that list, so use
// it at once and do not hold it across a wait. With equal names the first one wins.
const PresetEntry* DashboardModel::taskNamed(const QString& name) const
{
    for (const PresetEntry& t : tasks_)
        if (t.name == name)
            return &t;
    return nullptr;
}

QVariantList DashboardModel::suggestionRows(const QString& query) const
{
    QVariantList out;
    for (const PresetEntry& t : matches(query).mid(0, 6))
        out.append(QVariant::fromValue(rowFor(t, query, {})));
    return out;
}

QVariantList DashboardModel::autoRows() const
{
    const PresetEntry* t = taskNamed(QStringLiteral("Auto"));
    if (!t)
        return {};
    return {QVariant::fromValue(rowFor(*t, {}, {}))};
}

// The first five entries are taken before their names are looked up. If one of them has no task
// any more, four rows come back; the sixth entry does not move up.
QVariantList DashboardModel::recentTaskRows() const
{
    QVariantList out;
    for (const RecentTask& r : recentTasks_.mid(0, 5))
        if (const PresetEntry* t = taskNamed(r.name))
            out.append(QVariant::fromValue(rowFor(*t, {}, RecentTask::lastUsedLabel(recentTasks_, t->name))));
    return out;
}

QVariantList DashboardModel::aiRows() const
{
    QVariantList out;
    for (const PresetEntry& t : tasks_)
        if (t.category == QLatin1String("AI"))
            out.append(QVariant::fromValue(rowFor(t, {}, RecentTask::lastUsedLabel(recentTasks_, t.name))));
    return out;
}

// An index outside the list or an entry without a path is ignored, so a view may pass on a stale
// index.
void DashboardModel::revealActivity(int index) const
{
    if (index < 0 || index >= recent_.size() || recent_[index].path.isEmpty())
        return;
    FileActions::reveal(recent_[index].path);
}

// Uses the same ranking as `suggestionRows`, so this is the name in its first row, or an empty
// string when nothing matches.
QString DashboardModel::firstMatch(const QString& query) const
{
    const QList<PresetEntry> found = matches(query);
    return found.isEmpty() ? QString() : found.first().name;
}

// A plain entry point for callers that cannot await. The coroutine starts at once, and dropping
// the returned task does not cancel it.
void DashboardModel::requestLoad()
{
    load();
}
void DashboardModel::requestNetworkFeatures(bool on)
{
    setNetworkFeatures(on);
}
// The current darkness matters only while the setting is "system"; otherwise the stored choice
// decides.
void DashboardModel::requestToggleAppearance()
{
    toggleAppearance(Appearance::shared().dark());
}
