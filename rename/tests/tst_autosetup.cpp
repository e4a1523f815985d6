/*
 * Tests the automatic set-up without a window: the gate that decides whether a task must be set up
 * before it runs, and the model that leads the user through the questions. A scripted transport
 * takes the engine's place, so a test lays down replies by method name, drives the gate or the
 * model, then checks both the resulting state and the requests that were sent. Replies have to be
 * scripted before the call that needs them. They arrive through the event loop, so a test settles
 * the returned task, waits for a condition, or pauses briefly before asserting that nothing more
 * happened.
 */
#include "AutoSetupGate.h"
#include "AutoSetupModel.h"
#include "CannedReplies.h"
#include "RenameModel.h"
#include "TaskChooser.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "TokenCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Label and example are derived from the key, so key "a" gives "a label" and "a.pdf"; a non-empty
// `needs` names the requirement the option depends on.
QJsonObject option(const QString& key, const QString& tmpl, const QString& needs = {})
{
    return {
        {"key", key}, {"label", key + " label"}, {"template", tmpl}, {"requires", needs}, {"example", key + ".pdf"}};
}

// The label is the key in capitals, which is why dotsAndLabels can expect the header "S2" for step
// s2.
QJsonObject stepJson(const QString& key, const QJsonArray& options = {})
{
    return {{"key", key},         {"label", key.toUpper()},   {"question", "How?"},
            {"options", options}, {"symbol", "doc.richtext"}, {"present", true}};
}

// `n` steps named s1…sn, each with two options.
QJsonObject stateWith(int n)
{
    QJsonArray steps;
    // Counts from 1 so that step sN sits on page N, page 0 being the introduction.
    for (int i = 1; i <= n; ++i)
        steps.append(stepJson(QStringLiteral("s%1").arg(i), {option("a", "{date} - {title}"), option("b", "{date}")}));
    // Only the "next" button has scripted wording; the labels of the first and last page therefore
    // come from the model's own defaults.
    return {{"steps", steps},
            {"intro", QJsonObject{{"title", "Intro title"}}},
            {"finish", QJsonObject{{"title", "Summary title"}}},
            {"buttons", QJsonObject{{"next", "Onward"}}}};
}

// A small fixed plan with one row and one file rule, both for s1, sent back whatever was answered.
const QJsonObject kPlan{{"plan", QJsonObject{{"rows", QJsonArray{QJsonObject{{"step", "s1"}}}},
                                             {"file_rules", QJsonObject{{"s1", QJsonObject{}}}}}}};

// A set-up model and a gate on one scripted engine.
struct Rig {
    // Declared first because the members below are built on s.engine; reverse destruction then
    // lets them go before the engine does.
    ScriptedEngine s;
    TokenCatalog catalog{s.engine};
    AutoSetupModel model{s.engine, &catalog};
    AutoSetupGate gate{s.engine};
    int doneCount = 0;

    Rig()
    {
        model.setTask("Auto");
        QObject::connect(&model, &AutoSetupModel::done, [this] { ++doneCount; });
        // An unscripted method gets an empty result, which is enough for auto_setup_skip, and in
        // some tests auto_setup_apply, to end the set-up.
        s.transport->fallback = [](const ScriptedTransport::Request&) { return replyLine({}); };
    }

    void load(const QJsonObject& state)
    {
        s.transport->onResult("auto_setup_state", state);
        settle(model.load({"/batch"}));
    }
    int count(const QString& method) const { return int(s.transport->methods().count(method)); }
    QJsonObject lastParams(const QString& method) const
    {
        // Searches from the newest request backwards, so after two calls the later one's
        // parameters come back; a method that was never called gives an empty object.
        for (auto it = s.transport->requests.crbegin(); it != s.transport->requests.crend(); ++it)
            if (it->method == method)
                return it->params;
        return {};
    }
    // A fixed pause, for checks that something did not happen: there is no condition to wait for
    // then.
    void waitIdle() { QTest::qWait(20); }
};

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, if there is one, to get its rows.
class TestAutoSetup : public QObject {
    Q_OBJECT
private slots:
    void gateIsDue_data();
    void gateIsDue();
    void gateReplacesRequestAndFinishesOnlyItsOwn();
    void gateClearsRequestBeforeTheContinuation();
    void chooserPassesTheGate();
    void modelParsingDefaults();
    void modelInvalidatesWholeCollections_data();
    void modelInvalidatesWholeCollections();
    void modelLoadFailureKeepsEverythingEmpty();
    void customTemplateSeedAndPreview();
    void navigation_data();
    void navigation();
    void dotsAndLabels();
    void everyCallNamesTheTask();
    void failedSaveStaysOnSummary();
    void closeIsRefusedWhileSaving();
    void placeLookupPassesTheLocationWarning_data();
    void placeLookupPassesTheLocationWarning();
    void slowPickCannotOverwriteALaterPick();
};

// `asked` is kept apart from `due` because the gate can let a task through with or without a
// request to the engine.
void TestAutoSetup::gateIsDue_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("due");
    QTest::addColumn<bool>("asked");
    const QString ok = R"({"ok":true,"result":%1})";
    // The reply would match an empty task name, so only an exit before the request can give asked
    // = false.
    QTest::newRow("empty name") << "" << ok.arg(R"({"needed":true,"task":""})") << false << false;
    QTest::newRow("due for it") << "Auto" << ok.arg(R"({"needed":true,"task":"Auto"})") << true << true;
    // Names are compared exactly: "auto" is not "Auto", so the task runs without a set-up.
    QTest::newRow("other case") << "Auto" << ok.arg(R"({"needed":true,"task":"auto"})") << false << true;
    QTest::newRow("another task") << "Date first" << ok.arg(R"({"needed":true,"task":"Auto"})") << false << true;
    QTest::newRow("task missing") << "Auto" << ok.arg(R"({"needed":true})") << false << true;
    QTest::newRow("task not a string") << "Auto" << ok.arg(R"({"needed":true,"task":1})") << false << true;
    // The text "true" is not the boolean true, and the gate does not convert it.
    QTest::newRow("needed as text") << "Auto" << ok.arg(R"({"needed":"true","task":"Auto"})") << false << true;
    QTest::newRow("not needed") << "Auto" << ok.arg(R"({"needed":false,"task":"Auto"})") << false << true;
    // A failing engine must not block the user: no set-up is due and the task goes ahead.
    QTest::newRow("engine fails") << "Auto"
                                  << R"({"ok":false,"error":"broken"})" << false << true;
}

void TestAutoSetup::gateIsDue()
{
    QFETCH(QString, task);
    QFETCH(QString, reply);
    QFETCH(bool, due);
    QFETCH(bool, asked);
    Rig rig;
    rig.s.transport->onLine("auto_setup_state", reply);
    bool ran = false;
    // runTask() finishes once the gate has decided, not when the set-up ends, so settle() returns
    // in the due case too.
    settle(rig.gate.runTask(task, {"/a"}, [&] { ran = true; }));
    QCOMPARE(rig.gate.hasRequest(), due);
    // Either the request is held or the continuation has run, never both and never neither;
    // otherwise the user's action would be lost or run too early.
    QCOMPARE(ran, !due);
    QCOMPARE(rig.count("auto_setup_state"), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(rig.lastParams("auto_setup_state").value("brief"), QJsonValue(true));
        QCOMPARE(rig.lastParams("auto_setup_state").value("task").toString(), task);
    }
    if (due) {
        QCOMPARE(rig.gate.requestPaths(), QStringList{"/a"});
        QCOMPARE(rig.gate.requestTask(), task);
    }
}

void TestAutoSetup::gateReplacesRequestAndFinishesOnlyItsOwn()
{
    Rig rig;
    rig.s.transport->onResult("auto_setup_state", {{"needed", true}, {"task", "Auto"}});
    QStringList ran;
    // Both runs start before the event loop turns, so the second comes in while the first one's
    // question is still open.
    rig.gate.run("Auto", {"/first"}, [&] { ran << "first"; });
    rig.gate.run("Auto", {"/second"}, [&] { ran << "second"; });
    // The condition covers the number of calls as well as the paths, since a request for /first
    // might be held for a moment before /second replaces it.
    QVERIFY(QTest::qWaitFor(
        [&] { return rig.count("auto_setup_state") == 2 && rig.gate.requestPaths() == QStringList{"/second"}; }, 2000));
    // The id ties an end to its own set-up, so it is read while the second request is held.
    const QString second = rig.gate.requestId();
    QVERIFY(!second.isEmpty());

    // A late end of an older set-up finishes nothing.
    rig.gate.finish("not-this-one");
    QVERIFY(rig.gate.hasRequest());
    // Only now does a continuation run, and only the second one: replacing a request drops the
    // earlier continuation for good.
    rig.gate.finish(second);
    QVERIFY(!rig.gate.hasRequest());
    QCOMPARE(ran, QStringList{"second"});
    rig.gate.finish(second); // twice: nothing more
    QCOMPARE(ran, QStringList{"second"});
}

void TestAutoSetup::gateClearsRequestBeforeTheContinuation()
{
    Rig rig;
    rig.s.transport->onResult("auto_setup_state", {{"needed", true}, {"task", "Auto"}});
    bool clearedFirst = false;
    // The continuation starts another run itself. The finished request has to be gone by then, or
    // the old and the new one could be confused.
    settle(rig.gate.runTask("Auto", {}, [&] {
        clearedFirst = !rig.gate.hasRequest();
        rig.gate.run("Auto", {"/again"}, [] {});
    }));
    const QString id = rig.gate.requestId();
    rig.gate.finish(id);
    QVERIFY(clearedFirst);
    // The nested run() asks the engine again, so its request appears only after the event loop has
    // turned.
    QVERIFY(QTest::qWaitFor([&] { return rig.gate.hasRequest(); }, 2000));
    // A fresh id means that a repeated finish() with the old one cannot end the new set-up.
    QVERIFY(rig.gate.requestId() != id);
    QCOMPARE(rig.gate.requestPaths(), QStringList{"/again"});
}

void TestAutoSetup::chooserPassesTheGate()
{
    Rig rig;
    rig.s.transport->onResult("auto_setup_state", {{"needed", true}, {"task", "Auto"}});
    rig.s.transport->onResult(
        "presets", {{"presets", QJsonArray{QJsonObject{{"name", "Auto"}}, QJsonObject{{"name", "Date first"}}}}});
    RenameModel rename{rig.s.engine, nullptr};
    TaskChooser chooser;
    chooser.setModel(&rename);
    // attach() puts the gate between a choice and its effect: choose() now leads to the gate's
    // question first and goes on only when the gate lets it.
    rig.gate.attach(&chooser);
    chooser.choose("Auto");
    QVERIFY(QTest::qWaitFor([&] { return rig.gate.hasRequest(); }, 2000));
    QCOMPARE(rig.gate.requestTask(), QString("Auto"));
    QVERIFY(!rig.s.transport->methods().contains("presets")); // held until the set-up ends
    // Ending the set-up releases the held choice; only then are the presets fetched and "Auto"
    // becomes the chosen task.
    rig.gate.finish(rig.gate.requestId());
    QVERIFY(QTest::qWaitFor([&] { return rename.hasChosen(); }, 2000));
    QCOMPARE(rename.chosenOrEmpty().name, QString("Auto"));
}

void TestAutoSetup::modelParsingDefaults()
{
    Rig rig;
    rig.s.transport->onResult("settings_state", {{"values", QJsonObject{{"place_lookup", true}}}});
    // The step has only a key and options, and its option only a key, so the values checked for
    // them below are the model's defaults.
    QJsonObject bare{{"key", "pdf"}, {"options", QJsonArray{QJsonObject{{"key", "x"}}}}};
    // Two finish columns where three are expected, and empty texts: a list of the wrong length is
    // replaced as a whole, not padded, so neither "A" nor "B" survives.
    rig.load({{"steps", QJsonArray{bare}},
              {"intro", QJsonObject{{"title", "T"}, {"points", QJsonArray{QJsonObject{{"heading", "H"}}}}}},
              {"finish", QJsonObject{{"columns", QJsonArray{"A", "B"}}, {"title", ""}}},
              {"buttons", QJsonObject{{"next", ""}, {"back", "Go back"}}}});
    QVERIFY(rig.model.loaded());
    QCOMPARE(rig.model.steps().size(), 1);
    const AutoStep& s = rig.model.steps().first();
    QCOMPARE(s.symbol, QString("doc"));
    QCOMPARE(s.present, false);
    QCOMPARE(s.options.size(), 1);
    QCOMPARE(s.options.first().fileTemplate, QString());
    QCOMPARE(rig.model.introTitle(), QString("T"));
    QCOMPARE(rig.model.introLede(), QString());
    QCOMPARE(rig.model.introPoints().first().symbol, QString("circle"));
    QCOMPARE(rig.model.finishColumns(), (QStringList{"Kind of file", "Name", "Example"}));
    QCOMPARE(rig.model.finishWord("title", "Default"), QString("Default")); // empty text falls back
    QCOMPARE(rig.model.word("next", "Next"), QString("Next"));
    QCOMPARE(rig.model.word("back", "Back"), QString("Go back"));
    // load() also reads settings_state, which is where the model learns whether the look-up is on.
    QVERIFY(rig.model.placeLookup());

    // The row has no `inherited` and the plan no file_rules: such a row counts as inherited, and
    // the number of rules is 0.
    rig.s.transport->onResult("auto_setup_plan",
                              {{"plan", QJsonObject{{"rows", QJsonArray{QJsonObject{{"step", "pdf"}}}}}}});
    settle(rig.model.loadPlan());
    QCOMPARE(rig.model.planRows().size(), 1);
    QVERIFY(rig.model.planRows().first().inherited);
    QCOMPARE(rig.model.ruleCount(), 0);

    // A later plan that is not a dictionary changes nothing.
    rig.s.transport->onResult("auto_setup_plan", {{"plan", "nope"}});
    settle(rig.model.loadPlan());
    QCOMPARE(rig.model.planRows().size(), 1);

    // needsTurningOn: only place_lookup, only while it is off.
    QVERIFY(!rig.model.needsTurningOn(AutoOption{"a", "", "", "place_lookup", ""}));
    QVERIFY(!rig.model.needsTurningOn(AutoOption{"a", "", "", "", ""}));
}

// Each row holds one bad value, and `what` names the collection that must come out empty: a single
// bad entry spoils its whole collection, but not the level above it.
void TestAutoSetup::modelInvalidatesWholeCollections_data()
{
    QTest::addColumn<QJsonObject>("state");
    QTest::addColumn<QString>("what");
    const QJsonObject good = stepJson("pdf", {option("a", "{date}")});
    // The number 3 follows a valid step, yet the valid step is dropped with it.
    QTest::newRow("a step that is not a dictionary") << QJsonObject{{"steps", QJsonArray{good, 3}}} << "steps";
    QJsonObject badOptions = good;
    badOptions["options"] = QJsonArray{option("a", "{date}"), "b"};
    QTest::newRow("an option that is not a dictionary") << QJsonObject{{"steps", QJsonArray{badOptions}}} << "options";
    QJsonObject badExamples = good;
    // `pages` is a number; the correct title does not save the examples, though the step itself
    // stays.
    badExamples["examples"] = QJsonObject{{"title", "T"}, {"pages", 3}};
    QTest::newRow("an example that is not a text") << QJsonObject{{"steps", QJsonArray{badExamples}}} << "examples";
    QJsonObject badClasses = good;
    badClasses["classes"] = QJsonArray{"pdf", 1};
    QTest::newRow("a class that is not a text") << QJsonObject{{"steps", QJsonArray{badClasses}}} << "classes";
    // "Onward" is fine on its own but falls together with the numeric "back", so word() returns
    // the caller's default.
    QTest::newRow("a button that is not a text")
        << QJsonObject{{"buttons", QJsonObject{{"next", "Onward"}, {"back", 2}}}} << "buttons";
    QTest::newRow("a requirement that is not a dictionary")
        << QJsonObject{{"requirements",
                        QJsonObject{{"place_lookup", QJsonObject{{"warning", "location"}}}, {"x", "y"}}}}
        << "requirements";
    QTest::newRow("a point that is not a dictionary")
        << QJsonObject{{"intro", QJsonObject{{"title", "T"}, {"points", QJsonArray{QJsonObject{{"heading", "H"}}, 1}}}}}
        << "points";
    QTest::newRow("finish not a dictionary") << QJsonObject{{"finish", "x"}} << "finish";
}

void TestAutoSetup::modelInvalidatesWholeCollections()
{
    QFETCH(QJsonObject, state);
    QFETCH(QString, what);
    Rig rig;
    rig.load(state);
    // Bad content is not a failed load: the model counts as loaded and works with what is left.
    QVERIFY(rig.model.loaded());
    if (what == "steps")
        QVERIFY(rig.model.steps().isEmpty());
    // first() also relies on the step having survived; only its options may be gone.
    if (what == "options")
        QVERIFY(rig.model.steps().first().options.isEmpty());
    if (what == "examples")
        QVERIFY(rig.model.steps().first().examples.isEmpty());
    if (what == "classes")
        QVERIFY(rig.model.steps().first().classes.isEmpty());
    if (what == "buttons")
        QCOMPARE(rig.model.word("next", "Next"), QString("Next"));
    if (what == "requirements")
        QVERIFY(rig.model.requirements().isEmpty());
    if (what == "points") {
        QVERIFY(rig.model.introPoints().isEmpty());
        QCOMPARE(rig.model.introTitle(), QString("T"));
    }
    if (what == "finish")
        QVERIFY(rig.model.finish().isEmpty());
}

void TestAutoSetup::modelLoadFailureKeepsEverythingEmpty()
{
    Rig rig;
    rig.s.transport->onError("auto_setup_state", "The automatic set-up belongs to another task.");
    settle(rig.model.load({"/batch"}));
    QVERIFY(!rig.model.loaded());
    QVERIFY(rig.model.steps().isEmpty());
    // The settings are asked for only once the state has been accepted, so a refusal means that
    // this request is not sent.
    QCOMPARE(rig.count("settings_state"), 0);
    // The primary button does nothing until loaded; close still works.
    rig.model.primary();
    QCOMPARE(rig.model.step(), 0);
    rig.model.close();
    QVERIFY(QTest::qWaitFor([&] { return rig.doneCount == 1; }, 2000));
}

void TestAutoSetup::customTemplateSeedAndPreview()
{
    Rig rig;
    const QJsonObject token{{"name", "date"}, {"label", "Date"}, {"description", "d"}, {"example", "2024-03-05"}};
    const QJsonObject title{
        {"name", "title"}, {"label", "Title"}, {"description", "t"}, {"example", "Quarterly report"}};
    // The catalogue is filled before the model is used, because preview() takes example values
    // from it.
    rig.s.transport->onResult(
        "token_palette", {{"groups", QJsonArray{QJsonObject{{"group", "G"}, {"tokens", QJsonArray{token, title}}}}}});
    settle(rig.catalog.ensureLoaded());
    QJsonObject pdf = stepJson("pdf", {option("a", "{date} - {title}")});
    pdf["examples"] = QJsonObject{{"title", "March statement"}, {"date", ""}};
    rig.load({{"steps", QJsonArray{pdf, stepJson("none")}}});

    // With no template written yet, the option's template becomes the starting text.
    rig.model.chooseCustom("pdf");
    QCOMPARE(rig.model.answers().value("pdf"), QString("custom"));
    QCOMPARE(rig.model.customs().value("pdf"), QString("{date} - {title}"));
    // The step's own example wins; an empty one leaves the catalogue's; an unknown token stays.
    rig.model.setCustom("pdf", "{date} {title} {nope}");
    QCOMPARE(rig.model.preview("pdf"), QString("2024-03-05 March statement {nope}"));
    // Picking an option changes the answer but keeps the written template in store, so a return to
    // custom brings it back.
    rig.model.pick("pdf", "a");
    QCOMPARE(rig.model.answers().value("pdf"), QString("a"));
    rig.model.chooseCustom("pdf");
    QCOMPARE(rig.model.customs().value("pdf"), QString("{date} {title} {nope}")); // kept
    // An empty template counts as none written, so the next chooseCustom() starts from the
    // option's template again.
    rig.model.setCustom("pdf", "");
    rig.model.chooseCustom("pdf");
    QCOMPARE(rig.model.customs().value("pdf"), QString("{date} - {title}")); // seeded again
    rig.model.chooseCustom("none");
    // A step without options offers nothing to start from; it still gets an entry, with empty
    // text, and its preview is empty too.
    QVERIFY(rig.model.customs().contains("none"));
    QCOMPARE(rig.model.customs().value("none"), QString());
    QCOMPARE(rig.model.preview("none"), QString());
}

// Each row: the steps, a list of moves, and after each move the page shown and
// how many plans were asked for so far.
void TestAutoSetup::navigation_data()
{
    // Pages run from 0, the introduction, through the n questions to n + 1, the summary: 6 for
    // five questions, 1 for none.
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QList<int>>("plans");
    // Each arrival at the summary asks for a plan, since answers may have changed meanwhile;
    // leaving it asks for nothing, hence 1, 1, 2.
    QTest::newRow("N=0 straight to the summary")
        << 0 << QStringList{"primary", "back", "primary"} << QList<int>{1, 0, 1} << QList<int>{1, 1, 2};
    // skipRest on page 3 jumps to 6 and asks for the first plan; back gives 5, primary returns to
    // 6 with the second plan, and two moves back end on 4.
    QTest::newRow("N=5 forward, skip, skip the rest, back")
        << 5 << QStringList{"primary", "primary", "skipStep", "skipRest", "back", "primary", "back", "back"}
        << QList<int>{1, 2, 3, 6, 5, 6, 5, 4} << QList<int>{0, 0, 0, 1, 1, 2, 2, 2};
    QTest::newRow("N=5 skipping the last question reaches the summary")
        << 5 << QStringList{"primary", "primary", "primary", "primary", "primary", "skipStep"}
        << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{0, 0, 0, 0, 0, 1};
    // On page 0 skipRest is ignored; from page 1 it goes straight to 6.
    QTest::newRow("N=5 skip the rest only on a question")
        << 5 << QStringList{"skipRest", "primary", "skipRest"} << QList<int>{0, 1, 6} << QList<int>{0, 0, 1};
}

void TestAutoSetup::navigation()
{
    QFETCH(int, n);
    QFETCH(QStringList, moves);
    QFETCH(QList<int>, pages);
    QFETCH(QList<int>, plans);
    Rig rig;
    rig.s.transport->onResult("auto_setup_plan", kPlan);
    rig.load(stateWith(n));
    QCOMPARE(rig.model.stepCount(), n);
    for (int i = 0; i < moves.size(); ++i) {
        const QString& m = moves[i];
        if (m == "primary")
            rig.model.primary();
        if (m == "back")
            rig.model.back();
        if (m == "skipRest")
            rig.model.skipRest();
        if (m == "skipStep") {
            // Gives the question an answer first, so that the check after the skip shows it being
            // erased and not merely absent.
            rig.model.pick(rig.model.current()->key, "a");
            QVERIFY(rig.model.answers().contains(rig.model.current()->key));
            // Copied before the skip, because skipStep() moves on and current() then no longer
            // means this question.
            const QString key = rig.model.current()->key;
            rig.model.skipStep(key);
            QVERIFY(!rig.model.answers().contains(key));
        }
        // Gives a plan request time to go out, or a surplus one time to show, before the count is
        // read.
        rig.waitIdle();
        QCOMPARE(rig.model.step(), pages[i]);
        QCOMPARE(rig.count("auto_setup_plan"), plans[i]);
    }
    // Moving about, even onto the summary, neither ends the set-up nor saves anything.
    QCOMPARE(rig.doneCount, 0);
    QCOMPARE(rig.count("auto_setup_apply"), 0);

    // Close from any page: skip sent, done once, nothing saved.
    rig.model.close();
    QVERIFY(QTest::qWaitFor([&] { return rig.doneCount == 1; }, 2000));
    QCOMPARE(rig.count("auto_setup_skip"), 1);
    QCOMPARE(rig.count("auto_setup_apply"), 0);
    // A second close must not announce the end again; the pause gives a stray signal time to
    // arrive.
    rig.model.close();
    rig.waitIdle();
    QCOMPARE(rig.doneCount, 1);
}

void TestAutoSetup::dotsAndLabels()
{
    Rig rig;
    rig.s.transport->onResult("auto_setup_plan", kPlan);
    rig.load(stateWith(5));
    // Dots are numbered from 0 and belong to questions, while question pages start at 1, so page 2
    // makes dot 1 the current one.
    auto dots = [&] {
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out << rig.model.dotState(i);
        return out;
    };
    QCOMPARE(dots(), QStringList(5, "ahead"));
    QCOMPARE(rig.model.headerTitle(), QString("Intro title"));
    // A built-in label, as the introduction does not use the "next" wording; a question shows the
    // scripted "Onward".
    QCOMPARE(rig.model.nextLabel(), QString("Let's go"));
    rig.model.advance();
    rig.model.advance();
    QCOMPARE(dots(), (QStringList{"passed", "current", "ahead", "ahead", "ahead"}));
    QCOMPARE(rig.model.headerTitle(), QString("S2"));
    QCOMPARE(rig.model.nextLabel(), QString("Onward"));
    rig.model.skipRest();
    QCOMPARE(dots(), QStringList(5, "passed"));
    QCOMPARE(rig.model.headerTitle(), QString("Summary title"));
    QCOMPARE(rig.model.nextLabel(), QString("Save and start renaming"));
    rig.model.advance(); // never past the summary
    QCOMPARE(rig.model.step(), 6);
}

void TestAutoSetup::everyCallNamesTheTask()
{
    Rig rig;
    rig.s.transport->onResult("auto_setup_plan", kPlan);
    rig.load(stateWith(1));
    // Answers are stored by step key, not by page, so they can be given before the question is
    // reached.
    rig.model.pick("s1", "a");
    rig.model.setCustom("s1", "{x}");
    // Ignored on the introduction, as in navigation(), so no plan is asked for yet.
    rig.model.skipRest();
    rig.model.primary(); // step 0: to question 1
    rig.waitIdle();
    rig.model.skipRest();
    rig.waitIdle();
    rig.model.primary();
    QVERIFY(QTest::qWaitFor([&] { return rig.doneCount == 1; }, 2000));
    // lastParams() gives an empty object for a method that was never called, so this also fails if
    // one of the three requests was not sent.
    for (const QString m : {"auto_setup_state", "auto_setup_plan", "auto_setup_apply"})
        QCOMPARE(rig.lastParams(m).value("task").toString(), QString("Auto"));
    const QJsonObject apply = rig.lastParams("auto_setup_apply");
    // setCustom() stored "{x}" without turning the answer "a" into "custom"; the save sends
    // answers and templates separately.
    QCOMPARE(apply.value("answers").toObject(), (QJsonObject{{"s1", "a"}}));
    QCOMPARE(apply.value("templates").toObject(), (QJsonObject{{"s1", "{x}"}}));
}

void TestAutoSetup::failedSaveStaysOnSummary()
{
    Rig rig;
    rig.s.transport->onResult("auto_setup_plan", kPlan);
    rig.load(stateWith(0));
    // With no questions, one move leads from the introduction to the summary.
    rig.model.primary();
    rig.waitIdle();
    QVERIFY(rig.model.onFinish());
    // Two replies for the same method are used in order: the first save gets the error, the retry
    // gets the empty result.
    rig.s.transport->onError("auto_setup_apply", "A file name cannot hold \u201c/\u201d.");
    rig.s.transport->onResult("auto_setup_apply", {});
    rig.model.primary();
    // Waits for saving() to drop as well, because primary() does nothing during a save and the
    // retry would be lost.
    QVERIFY(QTest::qWaitFor([&] { return !rig.model.failure().isEmpty() && !rig.model.saving(); }, 2000));
    QCOMPARE(rig.model.failure(), QString("A file name cannot hold \u201c/\u201d."));
    QVERIFY(rig.model.onFinish());
    QCOMPARE(rig.doneCount, 0);
    rig.model.primary();
    QVERIFY(QTest::qWaitFor([&] { return rig.doneCount == 1; }, 2000));
    QCOMPARE(rig.count("auto_setup_apply"), 2);
}

void TestAutoSetup::closeIsRefusedWhileSaving()
{
    Rig rig;
    rig.s.transport->onResult("auto_setup_plan", kPlan);
    rig.load(stateWith(0));
    rig.model.primary();
    rig.waitIdle();
    rig.model.primary(); // the save is under way
    // saving() is already true when primary() returns, before a reply is in; that is what turns
    // away the two calls below.
    QVERIFY(rig.model.saving());
    rig.model.close();
    rig.model.primary(); // a second save cannot start either
    QVERIFY(QTest::qWaitFor([&] { return rig.doneCount == 1; }, 2000));
    // Leaves time for a wrongly sent skip or a second done to show before the counts are read.
    rig.waitIdle();
    QCOMPARE(rig.count("auto_setup_skip"), 0);
    QCOMPARE(rig.count("auto_setup_apply"), 1);
    QCOMPARE(rig.doneCount, 1);
}

void TestAutoSetup::placeLookupPassesTheLocationWarning_data()
{
    QTest::addColumn<QString>("warningReply");
    QTest::addColumn<QString>("userAnswer"); // "confirm", "cancel" or "" (no card)
    QTest::addColumn<bool>("comesOn");       // what settings_update reports
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<int>("updates");
    const QString due = R"({"ok":true,"result":{"needed":true,"title":"Look up place names online?"}})";
    const QString notDue = R"({"ok":true,"result":{"needed":false}})";
    const QString broken = R"({"ok":false,"error":"no store"})";
    QTest::newRow("confirmed and on") << due << "confirm" << true << true << 1;
    // The user agreed and the update was sent, but its reply says the look-up is still off, so the
    // option that depends on it is not recorded.
    QTest::newRow("confirmed but stays off") << due << "confirm" << false << false << 1;
    QTest::newRow("cancelled") << due << "cancel" << true << false << 0;
    // No card appears, so the pick alone sends the update and is recorded.
    QTest::newRow("already acknowledged") << notDue << "" << true << true << 1;
    // If the engine cannot say whether the warning is due, the pick is dropped; silence is not
    // taken as consent.
    QTest::newRow("engine cannot say") << broken << "" << true << false << 0;
}

void TestAutoSetup::placeLookupPassesTheLocationWarning()
{
    QFETCH(QString, warningReply);
    QFETCH(QString, userAnswer);
    QFETCH(bool, comesOn);
    QFETCH(bool, recorded);
    QFETCH(int, updates);
    Rig rig;
    rig.s.transport->onResult("settings_state", {{"values", QJsonObject{{"place_lookup", false}}}});
    // The engine names no warning for the requirement: the location warning is asked anyway.
    QJsonObject state{{"steps", QJsonArray{stepJson("photo", {option("place", "{date} - {place}", "place_lookup")})}},
                      {"requirements", QJsonObject{{"place_lookup", QJsonObject{{"key", "place_lookup"},
                                                                                {"note_off", "Needs look-up"}}}}}};
    rig.load(state);
    QCOMPARE(rig.model.requirementNote("photo", "place"), QString("Needs look-up"));
    rig.s.transport->onLine("warning_state", warningReply);
    rig.s.transport->onResult("settings_update", {{"values", QJsonObject{{"place_lookup", comesOn}}}});
    // pickTask() finishes when the card is up, without waiting for the user; with no card it
    // finishes once the pick is settled.
    settle(rig.model.pickTask("photo", "place"));
    QCOMPARE(rig.lastParams("warning_state").value("key").toString(), QString("location"));
    QCOMPARE(rig.model.hasPending(), !userAnswer.isEmpty());
    // While the card is open nothing may be recorded yet; without a card the pick may already have
    // gone through.
    QVERIFY(!rig.model.answers().contains("photo") || userAnswer.isEmpty());
    if (userAnswer == "confirm") {
        QCOMPARE(rig.model.pendingWarning().title, QString("Look up place names online?"));
        // Accepting covers the acknowledgement, the settings update and, if the look-up comes on,
        // the answer.
        settle(rig.model.acceptPendingTask());
        QCOMPARE(rig.lastParams("acknowledge_warning").value("key").toString(), QString("location"));
    } else if (userAnswer == "cancel") {
        rig.model.cancelPending();
    }
    QVERIFY(!rig.model.hasPending());
    QCOMPARE(rig.count("settings_update"), updates);
    if (updates)
        QCOMPARE(rig.lastParams("settings_update").value("patch").toObject(), (QJsonObject{{"place_lookup", true}}));
    // A missing key reads as an empty text, which covers the rows where nothing is recorded.
    QCOMPARE(rig.model.answers().value("photo"), recorded ? QString("place") : QString());
    // The model follows what the engine reports, not what was requested: one update with comesOn
    // false still leaves the look-up off.
    QCOMPARE(rig.model.placeLookup(), updates > 0 && comesOn);
}

void TestAutoSetup::slowPickCannotOverwriteALaterPick()
{
    Rig rig;
    rig.s.transport->onResult("settings_state", {{"values", QJsonObject{{"place_lookup", false}}}});
    rig.load({{"steps", QJsonArray{stepJson(
                            "photo", {option("place", "{place}", "place_lookup"), option("plain", "{date}")})}}});
    // These replies would let the first pick succeed, so only its being overtaken can keep "place"
    // out of the answers.
    rig.s.transport->onResult("warning_state", {{"needed", false}});
    rig.s.transport->onResult("settings_update", {{"values", QJsonObject{{"place_lookup", true}}}});
    rig.model.pick("photo", "place"); // waits for the engine
    rig.model.pick("photo", "plain"); // recorded at once
    QCOMPARE(rig.model.answers().value("photo"), QString("plain"));
    // Makes sure the abandoned pick really reached the engine; otherwise the checks below would
    // prove nothing.
    QVERIFY(QTest::qWaitFor([&] { return rig.count("warning_state") == 1; }, 2000));
    rig.waitIdle();
    QCOMPARE(rig.model.answers().value("photo"), QString("plain"));
    // The abandoned pick does not switch the look-up on either.
    QCOMPARE(rig.count("settings_update"), 0);
    QVERIFY(!rig.model.placeLookup());
}

// A core application is enough without a window, and it still provides the event loop the waits
// depend on.
QTEST_GUILESS_MAIN(TestAutoSetup)
#include "tst_autosetup.moc"
