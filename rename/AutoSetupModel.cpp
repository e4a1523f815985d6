/*
 * Turns the engine's JSON replies into value structs and walks the user through an intro, one page
 * per step and a summary. load() has to succeed before primary() reacts. Choices collect in
 * answers_ and customs_; reaching the summary through advance() or skipRest() asks the engine for
 * a plan, and primary() then saves. Coroutines that use members after an await hold a QPointer to
 * the model and stop once it is gone. The counters in generation_ let a later choice on a step
 * overrule a pick still waiting for the engine. Saving and closing both finish in end().
 */
#include "AutoSetupModel.h"

#include "AutoSetupGate.h"

#include "Engine.h"
#include "EngineError.h"
#include "TokenCatalog.h"

#include <QJsonArray>

namespace {

// The answer recorded for a step that uses the user's own template; the template text itself is
// kept in customs_.
const QString kCustom = QStringLiteral("custom");
const QString kPlaceLookup = QStringLiteral("place_lookup");

// Absent, null and non-string values all come back as an empty string, so callers cannot tell them
// from a real "".
QString text(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Only a JSON boolean counts: 1 or "true" gives the fallback.
bool flag(const QJsonObject& o, const char* key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

// Each entry of an array of dictionaries built with `make`; the whole list is
// empty when the value is not such an array.
template <typename T, typename Make> QList<T> objects(const QJsonValue& value, Make make)
{
    QList<T> out;
    if (!value.isArray())
        return out;
    for (const QJsonValue& entry : value.toArray()) {
        // One bad entry also discards those already read: an object, a 7 and another object give
        // an empty list, not two items.
        if (!entry.isObject())
            return {};
        out.append(make(entry.toObject()));
    }
    return out;
}

// All or nothing, like objects(): ["a", 3] gives an empty list, not ["a"].
QStringList strings(const QJsonValue& value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isString())
            return {};
        out.append(entry.toString());
    }
    return out;
}

// A single non-string value empties the whole map. For the button labels this means that word()
// then falls back for every key, not just the bad one.
QHash<QString, QString> stringMap(const QJsonValue& value)
{
    QHash<QString, QString> out;
    if (!value.isObject())
        return out;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            return {};
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

QVariantMap toVariant(const QHash<QString, QString>& hash)
{
    QVariantMap out;
    for (auto it = hash.begin(); it != hash.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QJsonObject toJson(const QHash<QString, QString>& hash)
{
    QJsonObject out;
    for (auto it = hash.begin(); it != hash.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

} // namespace

AutoOption AutoOption::fromJson(const QJsonObject& o)
{
    // The braces fill the members by position, so this order must match the declaration. All five
    // are strings, and a swap would still compile.
    return {text(o, "key"), text(o, "label"), text(o, "template"), text(o, "requires"), text(o, "example")};
}

// The keys follow the engine's names, "template" and "requires", not the member names.
QVariantMap AutoOption::toMap() const
{
    return {
        {"key", key}, {"label", label}, {"template", fileTemplate}, {"requires", requiresKey}, {"example", example}};
}

AutoStep AutoStep::fromJson(const QJsonObject& o)
{
    AutoStep s;
    s.key = text(o, "key");
    s.label = text(o, "label");
    s.classes = strings(o.value(QLatin1String("classes")));
    // A missing or non-string symbol leaves the struct's default in place; an empty string in the
    // reply does replace it.
    if (o.value(QLatin1String("symbol")).isString())
        s.symbol = o.value(QLatin1String("symbol")).toString();
    s.question = text(o, "question");
    s.note = text(o, "note");
    s.options = objects<AutoOption>(o.value(QLatin1String("options")), &AutoOption::fromJson);
    s.examples = stringMap(o.value(QLatin1String("examples")));
    s.present = flag(o, "present", false);
    return s;
}

QVariantMap AutoStep::toMap() const
{
    QVariantList opts;
    for (const AutoOption& o : options)
        opts.append(o.toMap());
    return {{"key", key},           {"label", label}, {"classes", classes}, {"symbol", symbol},
            {"question", question}, {"note", note},   {"options", opts},    {"examples", toVariant(examples)},
            {"present", present}};
}

AutoRequirement AutoRequirement::fromJson(const QJsonObject& o)
{
    return {text(o, "key"), text(o, "warning"), text(o, "label"), text(o, "note_off"), text(o, "note_on")};
}

// Unlike the JSON, which has note_off and note_on, the map uses noteOff and noteOn.
QVariantMap AutoRequirement::toMap() const
{
    return {{"key", key}, {"warning", warning}, {"label", label}, {"noteOff", noteOff}, {"noteOn", noteOn}};
}

AutoPlanRow AutoPlanRow::fromJson(const QJsonObject& o)
{
    // A row that does not say counts as inherited.
    return {text(o, "step"), text(o, "label"), text(o, "template"), text(o, "example"), flag(o, "inherited", true)};
}

QVariantMap AutoPlanRow::toMap() const
{
    return {
        {"step", step}, {"label", label}, {"template", fileTemplate}, {"example", example}, {"inherited", inherited}};
}

AutoIntroPoint AutoIntroPoint::fromJson(const QJsonObject& o)
{
    AutoIntroPoint p;
    if (o.value(QLatin1String("symbol")).isString())
        p.symbol = o.value(QLatin1String("symbol")).toString();
    p.heading = text(o, "heading");
    p.detail = text(o, "detail");
    return p;
}

QVariantMap AutoIntroPoint::toMap() const
{
    return {{"symbol", symbol}, {"heading", heading}, {"detail", detail}};
}

// In the application this is Engine::shared(), reached through the gate.
AutoSetupModel::AutoSetupModel(QObject* parent)
    : AutoSetupModel(AutoSetupGate::shared().engine(), &TokenCatalog::shared(), parent)
{}

AutoSetupModel::AutoSetupModel(Engine& engine, TokenCatalog* catalog, QObject* parent)
    : QObject(parent), engine_(&engine), catalog_(catalog)
{}

// Static, so the question can be asked before a model exists. Every doubt, including an engine
// error, is answered with false.
QCoro::Task<bool> AutoSetupModel::isDue(Engine& engine, QString task)
{
    if (task.isEmpty())
        co_return false;
    QJsonObject result;
    try {
        const QJsonObject params{{"brief", true}, {"task", task}};
        result = co_await engine.call(QStringLiteral("auto_setup_state"), params);
    } catch (const EngineError&) {
        co_return false;
    }
    const QJsonValue named = result.value(QLatin1String("task"));
    // Both must hold: "needed" is exactly true, since an absent value compares unequal, and the
    // reply names the same task that was asked about.
    co_return result.value(QLatin1String("needed")) == QJsonValue(true) && named.isString() && named.toString() == task;
}

// Only stores the name for later engine calls; steps and answers loaded for the former task stay
// until load() runs again.
void AutoSetupModel::setTask(const QString& task)
{
    if (task == task_)
        return;
    task_ = task;
    emit taskChanged();
}

void AutoSetupModel::startLoad(const QStringList& paths)
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    load(paths);
}

QCoro::Task<> AutoSetupModel::load(QStringList paths)
{
    QPointer<AutoSetupModel> self = this;
    QJsonObject result;
    try {
        const QJsonObject params{{"task", task_}, {"paths", QJsonArray::fromStringList(paths)}};
        result = co_await engine_->call(QStringLiteral("auto_setup_state"), params);
    } catch (const EngineError&) {
        // loaded_ stays false here, so primary() keeps ignoring presses, while close() still
        // works.
        co_return;
    }
    // The model may have been destroyed during the await; members must not be touched before this
    // check.
    if (!self)
        co_return;
    // Replacing the list invalidates every pointer handed out by stepByKey() and optionOf().
    steps_ = objects<AutoStep>(result.value(QLatin1String("steps")), &AutoStep::fromJson);
    // Without an intro object the former intro texts stay, whereas steps, finish, buttons and
    // requirements are replaced in any case.
    if (const QJsonValue intro = result.value(QLatin1String("intro")); intro.isObject()) {
        const QJsonObject i = intro.toObject();
        introTitle_ = text(i, "title");
        introLede_ = text(i, "lede");
        introBody_ = text(i, "body");
        introPoints_ = objects<AutoIntroPoint>(i.value(QLatin1String("points")), &AutoIntroPoint::fromJson);
    }
    const QJsonValue finish = result.value(QLatin1String("finish"));
    finish_ = finish.isObject() ? finish.toObject().toVariantMap() : QVariantMap();
    buttons_ = stringMap(result.value(QLatin1String("buttons")));
    requirements_.clear();
    if (const QJsonValue req = result.value(QLatin1String("requirements")); req.isObject()) {
        const QJsonObject r = req.toObject();
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (!it.value().isObject()) {
                // Again all or nothing: one malformed requirement drops those already inserted.
                requirements_.clear();
                break;
            }
            requirements_.insert(it.key(), AutoRequirement::fromJson(it.value().toObject()));
        }
    }
    // Read before loaded_ is set, so that the pages appear with the setting already known. An
    // engine error is swallowed in there and does not stop the load.
    co_await readPlaceLookup();
    if (!self)
        co_return;
    loaded_ = true;
    emit loadedChanged();
    // The page number has not moved, but current, headerTitle and nextLabel are derived from the
    // new data and notify through this signal only.
    emit stepChanged();
}

// Without a values object the reply is ignored. With one, a missing or non-boolean entry reads as
// off, which is why turnOn() checks the entry before it calls this.
void AutoSetupModel::readSettingsReply(const QJsonObject& result)
{
    const QJsonValue values = result.value(QLatin1String("values"));
    if (!values.isObject())
        return;
    const QJsonValue v = values.toObject().value(kPlaceLookup);
    const bool on = v.isBool() && v.toBool();
    if (on == placeLookup_)
        return;
    placeLookup_ = on;
    emit placeLookupChanged();
}

// On an engine error placeLookup_ simply keeps its last value, which is false at the start.
QCoro::Task<> AutoSetupModel::readPlaceLookup()
{
    QPointer<AutoSetupModel> self = this;
    try {
        const QJsonObject none;
        const QJsonObject result = co_await engine_->call(QStringLiteral("settings_state"), none);
        if (self)
            readSettingsReply(result);
    } catch (const EngineError&) {}
}

// Returns no result. Callers look at placeLookup_ afterwards, which changes only if the engine's
// reply confirms it, never just because the call went through.
QCoro::Task<> AutoSetupModel::turnOn(QString key)
{
    QPointer<AutoSetupModel> self = this;
    try {
        const QJsonObject params{{"patch", QJsonObject{{key, true}}}};
        const QJsonObject result = co_await engine_->call(QStringLiteral("settings_update"), params);
        if (!self)
            co_return;
        const QJsonValue values = result.value(QLatin1String("values"));
        // A reply that does not say keeps the value as it was.
        if (values.isObject() && values.toObject().value(kPlaceLookup).isBool())
            readSettingsReply(result);
    } catch (const EngineError&) {}
}

// Shared by loadPlan() and save(), so the summary is computed from the same kind of input that is
// saved. All custom templates are sent, also those of steps whose answer is no longer "custom".
QJsonObject AutoSetupModel::answersParams() const
{
    return {{"task", task_}, {"answers", toJson(answers_)}, {"templates", toJson(customs_)}};
}

QCoro::Task<> AutoSetupModel::loadPlan()
{
    QPointer<AutoSetupModel> self = this;
    QJsonObject result;
    try {
        const QJsonObject params = answersParams();
        result = co_await engine_->call(QStringLiteral("auto_setup_plan"), params);
    } catch (const EngineError&) {
        co_return;
    }
    if (!self)
        co_return;
    const QJsonValue plan = result.value(QLatin1String("plan"));
    // An unusable reply leaves the former rows and count on show, without a signal.
    if (!plan.isObject())
        co_return;
    const QJsonObject p = plan.toObject();
    planRows_ = objects<AutoPlanRow>(p.value(QLatin1String("rows")), &AutoPlanRow::fromJson);
    const QJsonValue rules = p.value(QLatin1String("file_rules"));
    // Only the number of rules is kept; the rules themselves are not needed here.
    ruleCount_ = rules.isObject() ? int(rules.toObject().size()) : 0;
    emit planChanged();
}

// Returns whether the engine accepted the answers. On failure the engine's text goes to failure_
// for the page to show.
QCoro::Task<bool> AutoSetupModel::save()
{
    QPointer<AutoSetupModel> self = this;
    try {
        const QJsonObject params = answersParams();
        co_await engine_->call(QStringLiteral("auto_setup_apply"), params);
        // No check of self is needed on this path, because nothing of the model is used after the
        // await.
        co_return true;
    } catch (const EngineError& e) {
        if (self) {
            failure_ = e.text();
            emit failureChanged();
        }
        co_return false;
    }
}

// An empty label counts as missing, so a button is not left without text unless the fallback is
// empty too.
QString AutoSetupModel::word(const QString& key, const QString& fallback) const
{
    const QString v = buttons_.value(key);
    return v.isEmpty() ? fallback : v;
}

QString AutoSetupModel::finishWord(const QString& key, const QString& fallback) const
{
    const QVariant v = finish_.value(key);
    // finish_ holds mixed values converted from JSON, so the type is checked first: a number would
    // otherwise be turned into text by toString().
    if (v.typeId() != QMetaType::QString)
        return fallback;
    const QString s = v.toString();
    return s.isEmpty() ? fallback : s;
}

// Takes the engine's headings only as a complete set. Two headings, or three of which one is not a
// string, give the built-in three.
QStringList AutoSetupModel::finishColumns() const
{
    const QStringList fallback{QStringLiteral("Kind of file"), QStringLiteral("Name"), QStringLiteral("Example")};
    const QVariant v = finish_.value(QStringLiteral("columns"));
    if (v.typeId() != QMetaType::QVariantList)
        return fallback;
    const QVariantList list = v.toList();
    if (list.size() != 3)
        return fallback;
    QStringList out;
    for (const QVariant& c : list) {
        if (c.typeId() != QMetaType::QString)
            return fallback;
        out.append(c.toString());
    }
    return out;
}

QVariantMap AutoSetupModel::buttons() const
{
    return toVariant(buttons_);
}

// Returns a copy, so the result stays valid when a later load() refills requirements_.
std::optional<AutoRequirement> AutoSetupModel::requirement(const AutoOption& option) const
{
    if (option.requiresKey.isEmpty())
        return std::nullopt;
    const auto it = requirements_.constFind(option.requiresKey);
    if (it == requirements_.constEnd())
        return std::nullopt;
    return *it;
}

// Place look-up is the one setting checked here; an option that requires any other key is treated
// as ready to use.
bool AutoSetupModel::needsTurningOn(const AutoOption& option) const
{
    return option.requiresKey == kPlaceLookup && !placeLookup_;
}

// Empty for an unknown step or option, for a setting that is already on, and when the engine
// described no requirement.
QString AutoSetupModel::requirementNote(const QString& stepKey, const QString& optionKey) const
{
    const AutoOption* option = optionOf(stepKey, optionKey);
    if (!option || !needsTurningOn(*option))
        return {};
    const auto req = requirement(*option);
    return req ? req->noteOff : QString();
}

// The pointer leads into steps_ and holds only until the list is replaced. Copy the item before
// awaiting anything.
const AutoStep* AutoSetupModel::stepByKey(const QString& key) const
{
    for (const AutoStep& s : steps_)
        if (s.key == key)
            return &s;
    return nullptr;
}

const AutoOption* AutoSetupModel::optionOf(const QString& stepKey, const QString& optionKey) const
{
    const AutoStep* s = stepByKey(stepKey);
    if (!s)
        return nullptr;
    for (const AutoOption& o : s->options)
        if (o.key == optionKey)
            return &o;
    return nullptr;
}

// Place look-up always passes the location warning, even when the engine's
// requirement names none.
QString AutoSetupModel::warningKeyFor(const AutoOption& option) const
{
    const auto req = requirement(option);
    if (req && !req->warning.isEmpty())
        return req->warning;
    return option.requiresKey == kPlaceLookup ? QStringLiteral("location") : QString();
}

void AutoSetupModel::setAnswer(const QString& stepKey, const QString& answer)
{
    // value() gives an empty string for an absent key, so contains() is needed to tell "no answer
    // yet" from a recorded empty answer.
    if (answers_.value(stepKey) == answer && answers_.contains(stepKey))
        return;
    answers_.insert(stepKey, answer);
    emit answersChanged();
}

void AutoSetupModel::removeAnswer(const QString& stepKey)
{
    if (answers_.remove(stepKey))
        emit answersChanged();
}

void AutoSetupModel::chooseCustom(const QString& stepKey)
{
    // Overrules a pick on this step that is still waiting, which would otherwise replace "custom"
    // when it resumes.
    bump(stepKey);
    setAnswer(stepKey, kCustom);
    // The first option's template serves as a starting point. Text the user typed earlier is kept,
    // but an emptied field is filled again; a step without options gets an empty entry.
    if (customs_.value(stepKey).isEmpty()) {
        const AutoStep* s = stepByKey(stepKey);
        customs_.insert(stepKey, s && !s->options.isEmpty() ? s->options.first().fileTemplate : QString());
        emit customsChanged();
    }
}

// Changes the template only. The step's answer becomes "custom" through chooseCustom(), not here.
void AutoSetupModel::setCustom(const QString& stepKey, const QString& text)
{
    if (customs_.contains(stepKey) && customs_.value(stepKey) == text)
        return;
    customs_.insert(stepKey, text);
    emit customsChanged();
}

QString AutoSetupModel::preview(const QString& stepKey) const
{
    const QString tmpl = customs_.value(stepKey);
    // catalog_ is a QPointer and turns null when the catalogue is destroyed, so it is tested on
    // each call.
    if (tmpl.isEmpty() || !catalog_)
        return {};
    QHash<QString, QString> overrides;
    if (const AutoStep* s = stepByKey(stepKey)) {
        // Only a real example stands in; an empty one would hide the catalogue's.
        for (auto it = s->examples.begin(); it != s->examples.end(); ++it)
            if (!it.value().isEmpty())
                overrides.insert(it.key(), it.value());
    }
    return catalog_->exampleFilename(tmpl, overrides);
}

void AutoSetupModel::pick(const QString& stepKey, const QString& optionKey)
{
    pickTask(stepKey, optionKey);
}

// Records the option at once if it needs nothing. Otherwise it goes through the warning and the
// setting first, and the answer is set only at the end, so giving up on the way leaves the former
// answer untouched.
QCoro::Task<> AutoSetupModel::pickTask(QString stepKey, QString optionKey)
{
    const AutoOption* found = optionOf(stepKey, optionKey);
    if (!found)
        co_return;
    // A copy, because a load() during the awaits below could replace steps_ and leave the pointer
    // dangling.
    const AutoOption option = *found;
    // Example: this pick gets 1 and waits; the user picks another option, which raises the counter
    // to 2. On resuming, 2 != 1 and this pick ends without recording anything.
    const int generation = bump(stepKey);
    if (!needsTurningOn(option)) {
        setAnswer(stepKey, option.key);
        co_return;
    }
    QPointer<AutoSetupModel> self = this;
    const QString warningKey = warningKeyFor(option);
    if (!warningKey.isEmpty()) {
        const WarningCheck check = co_await Warnings::warningIfNeeded(*engine_, warningKey);
        if (!self || generation_.value(stepKey) != generation)
            co_return;
        // When the engine cannot say, the feature stays off and nothing is recorded.
        if (check.failure)
            co_return;
        if (check.warning) {
            // The pick stops here and acceptPendingTask() carries it on. The generation goes
            // along, so that a choice made while the warning is open still wins.
            pending_ = Pending{*check.warning, stepKey, option.key, generation};
            emit pendingChanged();
            co_return;
        }
    }
    co_await turnOn(option.requiresKey);
    if (!self || generation_.value(stepKey) != generation)
        co_return;
    // turnOn() swallows errors, so the setting itself is the only proof that it worked.
    if (placeLookup_)
        setAnswer(stepKey, option.key);
}

void AutoSetupModel::acceptPending()
{
    acceptPendingTask();
}

// Second half of pickTask(), run once the user agrees to the warning: acknowledge it, turn the
// setting on, then record the answer.
QCoro::Task<> AutoSetupModel::acceptPendingTask()
{
    // accepting_ keeps a second press from starting another run while the first one awaits the
    // engine.
    if (!pending_ || accepting_)
        co_return;
    // Copied because cancelPending() may clear pending_ during the awaits.
    const Pending pending = *pending_;
    const AutoOption* found = optionOf(pending.step, pending.option);
    // The steps may have been reloaded since the warning came up; without the option there is
    // nothing left to accept.
    if (!found) {
        cancelPending();
        co_return;
    }
    const AutoOption option = *found;
    accepting_ = true;
    QPointer<AutoSetupModel> self = this;
    co_await Warnings::acknowledgeWarning(*engine_, warningKeyFor(option));
    if (!self)
        co_return;
    co_await turnOn(option.requiresKey);
    if (!self)
        co_return;
    accepting_ = false;
    // Recorded only when the setting really came on, and only when no later
    // choice was made on the step meanwhile.
    if (placeLookup_ && generation_.value(pending.step) == pending.generation)
        setAnswer(pending.step, option.key);
    pending_.reset();
    emit pendingChanged();
}

// Leaves the setting and the step's answer as they were.
void AutoSetupModel::cancelPending()
{
    if (!pending_)
        return;
    pending_.reset();
    emit pendingChanged();
}

void AutoSetupModel::skipStep(const QString& stepKey)
{
    // Without this, a pick still waiting for the engine could bring back the answer removed on the
    // next line.
    bump(stepKey);
    removeAnswer(stepKey);
    advance();
}

std::optional<AutoStep> AutoSetupModel::current() const
{
    // Pages count from 1 and the list from 0: page 1 shows steps_[0]. The intro and the summary
    // have no step.
    if (step_ >= 1 && step_ <= stepCount())
        return steps_.at(step_ - 1);
    return std::nullopt;
}

QString AutoSetupModel::headerTitle() const
{
    if (step_ == 0)
        return introTitle_;
    if (onFinish())
        return finishWord(QStringLiteral("title"), QString());
    const auto c = current();
    return c ? c->label : QString();
}

QString AutoSetupModel::nextLabel() const
{
    if (step_ == 0)
        return word(QStringLiteral("start"), QStringLiteral("Let's go"));
    if (onFinish())
        return word(QStringLiteral("finish"), QStringLiteral("Save and start renaming"));
    return word(QStringLiteral("next"), QStringLiteral("Next"));
}

// With step_ at 2, index 0 is "passed", index 1 "current" and index 2 "ahead". On the intro all
// dots are ahead, on the summary all are passed.
QString AutoSetupModel::dotState(int index) const
{
    if (step_ == index + 1)
        return QStringLiteral("current");
    if (index + 1 < step_)
        return QStringLiteral("passed");
    return QStringLiteral("ahead");
}

void AutoSetupModel::setStep(int step)
{
    if (step == step_)
        return;
    step_ = step;
    emit stepChanged();
}

void AutoSetupModel::setSaving(bool saving)
{
    if (saving == saving_)
        return;
    saving_ = saving;
    emit savingChanged();
}

void AutoSetupModel::advance()
{
    // Capped at the summary: with 3 steps the pages run from 0 to 4, and from 4 the result is
    // min(5, 4) = 4. Without steps the intro leads straight to the summary.
    setStep(std::min(step_ + 1, stepCount() + 1));
    // Asked again on every arrival, since answers may have changed after going back.
    if (onFinish())
        loadPlan();
}

void AutoSetupModel::back()
{
    if (step_ >= 1)
        setStep(step_ - 1);
}

void AutoSetupModel::skipRest()
{
    // Works from a question page only; the intro and the summary have nothing to skip.
    if (!current())
        return;
    setStep(stepCount() + 1);
    loadPlan();
}

void AutoSetupModel::primary()
{
    // Covers presses before the data has arrived, during a save and after the end.
    if (!loaded_ || saving_ || ended_)
        return;
    advanceOrSave();
}

QCoro::Task<> AutoSetupModel::advanceOrSave()
{
    if (!onFinish()) {
        advance();
        co_return;
    }
    QPointer<AutoSetupModel> self = this;
    // Set before the await, so that primary() and close() refuse to act while the save runs.
    setSaving(true);
    const bool saved = co_await save();
    if (!self)
        co_return;
    // After a failed save the summary stays open and the button works again, so the user can
    // retry.
    setSaving(false);
    if (saved)
        end();
}

void AutoSetupModel::close()
{
    // A running save decides how the set-up ends.
    if (saving_ || closing_ || ended_)
        return;
    closeTask();
}

QCoro::Task<> AutoSetupModel::closeTask()
{
    // Stays set for good, because closing always leads to end() while the model lives; a second
    // close() is ignored.
    closing_ = true;
    QPointer<AutoSetupModel> self = this;
    try {
        const QJsonObject params{{"task", task_}};
        co_await engine_->call(QStringLiteral("auto_setup_skip"), params);
    } catch (const EngineError&) {}
    if (self)
        end();
}

// The guard keeps done() to one emission even when two paths arrive here. Keep the flag ahead of
// the signal, as a connected slot may call back into the model.
void AutoSetupModel::end()
{
    if (ended_)
        return;
    ended_ = true;
    emit done();
}

QVariantList AutoSetupModel::stepList() const
{
    QVariantList out;
    for (const AutoStep& s : steps_)
        out.append(s.toMap());
    return out;
}

QVariantList AutoSetupModel::introPointList() const
{
    QVariantList out;
    for (const AutoIntroPoint& p : introPoints_)
        out.append(p.toMap());
    return out;
}

QVariantMap AutoSetupModel::answerMap() const
{
    return toVariant(answers_);
}
QVariantMap AutoSetupModel::customMap() const
{
    return toVariant(customs_);
}

QVariantList AutoSetupModel::planRowList() const
{
    QVariantList out;
    for (const AutoPlanRow& r : planRows_)
        out.append(r.toMap());
    return out;
}

// An empty map on the intro and the summary.
QVariantMap AutoSetupModel::currentMap() const
{
    const auto c = current();
    return c ? c->toMap() : QVariantMap();
}

void AutoSetupModel::setCatalog(TokenCatalog* catalog)
{
    catalog_ = catalog;
}
