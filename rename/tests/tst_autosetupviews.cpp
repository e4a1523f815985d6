// The automatic set-up card rendered offscreen at each page against a scripted
// engine. Each picture is saved under AUTOSETUP_VIEWS_OUT; any QML warning
// fails the test.
#include "AutoSetupModel.h"
#include "CannedReplies.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "TokenCatalog.h"
#include "ViewItems.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

// For statically linked QML modules, nothing else in this C++ code refers to the plugins; without
// the imports the linker may drop them and their types could not be found when the card loads.
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_RenamePlugin)

namespace {

// Label and example are passed in rather than derived, because this test puts them on screen.
QJsonObject option(const QString& key, const QString& label, const QString& tmpl, const QString& example,
                   const QString& needs = {})
{
    return {{"key", key}, {"label", label}, {"template", tmpl}, {"example", example}, {"requires", needs}};
}

// What the engine says about a batch of a PDF, photos and an e-mail.
QJsonObject state()
{
    // Three steps give "Question 1 of 3" and a last dot named autoSetupDot2. Only the photo step
    // has an option with a requirement, so the warning card is tried there.
    const QJsonArray steps{
        QJsonObject{{"key", "pdf"},
                    {"label", "PDF documents"},
                    {"symbol", "doc.richtext"},
                    {"present", true},
                    {"question", "How should PDF documents be named?"},
                    {"note", "The examples name \u201cstatement.pdf\u201d, one of 4 such files here."},
                    {"examples", QJsonObject{{"title", "March statement"}, {"date", "2024-03-05"}}},
                    {"options", QJsonArray{option("title", "Date and the document's title", "{date} - {title}",
                                                  "2024-03-05 - March statement.pdf"),
                                           option("date_name", "Date before the present name", "{date} - {name}",
                                                  "2024-03-05 - statement.pdf")}}},
        QJsonObject{{"key", "photo"},
                    {"label", "Photos and images"},
                    {"symbol", "photo"},
                    {"present", true},
                    {"question", "How should photos be named?"},
                    {"options", QJsonArray{option("date_time", "Date and time taken", "{date} {time} - {name}",
                                                  "2023-04-05 10.11.12 - DSC_0001.jpg"),
                                           option("place", "Date and place", "{date} - {place} - {name}",
                                                  "2023-04-05 - Lisbon - DSC_0001.jpg", "place_lookup")}}},
        QJsonObject{{"key", "email"},
                    {"label", "E-mail"},
                    {"symbol", "envelope"},
                    {"present", false},
                    {"question", "How should e-mails be named?"},
                    {"options", QJsonArray{option("subject", "Date and subject", "{date} - {title}",
                                                  "2024-03-12 - Garden party.eml")}}},
    };
    // everyPage() compares this title with the card's heading, so the two texts must change
    // together.
    const QJsonObject intro{
        {"title", "Set up \u201cAuto\u201d for these files"},
        {"lede", "A few questions about the kinds of file in this batch, so each is named the way you want."},
        {"body", "Every example is a real name, worked out from a file of the batch."},
        {"points",
         QJsonArray{QJsonObject{{"symbol", "list.bullet"},
                                {"heading", "One question per kind of file"},
                                {"detail", "Pick a naming for each, write your own, or keep the everyday name."}},
                    QJsonObject{{"symbol", "pencil"},
                                {"heading", "Your answers become the task's rules"},
                                {"detail", "They can be changed in the task editor."}}}}};
    const QJsonObject finish{{"title", "How your files will be named"},
                             {"note", "Kinds of file you skipped keep the everyday name."},
                             {"footer", "Saving keeps these rules in \u201cAuto\u201d."},
                             {"footer_empty", "Nothing to save."}};
    // The outer key equals the `requires` value of the photo step's place option; that match
    // connects the option to its note and warning.
    const QJsonObject requirements{
        {"place_lookup", QJsonObject{{"key", "place_lookup"},
                                     {"warning", "location"},
                                     {"note_off", "Switches on place look-up, which asks an online map service."}}}};
    return {{"steps", steps}, {"intro", intro}, {"finish", finish}, {"requirements", requirements}};
}

// The reply is fixed and does not follow the answers given: the first row shows "{title} ({date})"
// although everyPage() types a template with {nope} at the end. The photo row leaves out
// `inherited`, which the model reads as true.
const QJsonObject kPlan{
    {"plan", QJsonObject{{"rows", QJsonArray{QJsonObject{{"step", "pdf"},
                                                         {"label", "PDF documents"},
                                                         {"template", "{title} ({date})"},
                                                         {"example", "March statement (2024-03-05).pdf"},
                                                         {"inherited", false}},
                                             QJsonObject{{"step", "photo"},
                                                         {"label", "Photos and images"},
                                                         {"template", "{date} {time} - {name}"},
                                                         {"example", "2023-04-05 10.11.12 - DSC_0001.jpg"}},
                                             QJsonObject{{"step", "email"},
                                                         {"label", "E-mail"},
                                                         {"template", "{date} - {title}"},
                                                         {"example", "2024-03-12 - Garden party.eml"},
                                                         {"inherited", true}}}},
                         {"file_rules", QJsonObject{{"pdf", QJsonObject{}}}}}}};

QString textOf(QQuickItem* root, const QString& name)
{
    // A missing item gives an empty text, so a comparison with real wording fails plainly instead
    // of using a null pointer.
    QQuickItem* item = find(root, name);
    return item ? item->property("text").toString() : QString();
}

// Member order matters: the view is declared after the engine and the catalogue, so it is
// destroyed before the two objects its model uses. The model pointer comes from the view's root
// object and is good only while the view lives.
struct Scene {
    ScriptedEngine s;
    TokenCatalog catalog{s.engine};
    std::unique_ptr<QQuickView> view;
    AutoSetupModel* model = nullptr;
    bool ended = false;

    // A non-empty stateError makes the engine refuse the state; setupState is then left unused.
    explicit Scene(const QJsonObject& setupState = state(), const QString& stateError = {})
    {
        s.transport->fallback = [](const ScriptedTransport::Request&) { return replyLine({}); };
        if (stateError.isEmpty())
            s.transport->onResult("auto_setup_state", setupState);
        else
            s.transport->onError("auto_setup_state", stateError);
        s.transport->onResult("auto_setup_plan", kPlan);
        // The look-up starts off, so picking the place option can bring up the warning.
        s.transport->onResult("settings_state", {{"values", QJsonObject{{"place_lookup", false}}}});
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setColor(QColor("#fbfaf7"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        // Initial properties count only if they are set before setSource() creates the root
        // object. autoLoad is false because the engine and catalogue are attached afterwards and
        // load() is called by hand at the end.
        view->setInitialProperties({{"task", "Auto"}, {"paths", QStringList{"/home/me/Inbox"}}, {"autoLoad", false}});
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Datewright/Rename/AutoSetup.qml")));
        // On a QML error the constructor stops with model still null, which is why the tests check
        // scene.model first; the printed errors also fail the test through init().
        if (view->status() != QQuickView::Ready) {
            for (const QQmlError& e : view->errors())
                qWarning("%s", qPrintable(e.toString()));
            return;
        }
        model = view->rootObject()->property("model").value<AutoSetupModel*>();
        // Engine, catalogue and the done connection come before load(), which needs the engine for
        // its first request.
        model->setEngine(&s.engine);
        model->setCatalog(&catalog);
        QObject::connect(model, &AutoSetupModel::done, [this] { ended = true; });
        view->resize(760, 720);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            qWarning("the set-up view was never shown");
        // Returns once the load has succeeded or failed, so a test can check loaded() straight
        // away.
        settle(model->load({"/home/me/Inbox"}));
    }
    QQuickItem* root() const { return view->rootObject(); }
    int count(const QString& method) const { return int(s.transport->methods().count(method)); }

    void save(const QString& name)
    {
        QTest::qWait(200); // fades settle
        // The build has to define AUTOSETUP_VIEWS_OUT as a quoted string, because QStringLiteral
        // accepts only a literal.
        saveShot(*view, QStringLiteral(AUTOSETUP_VIEWS_OUT), name);
    }
};

} // namespace

class TestAutoSetupViews : public QObject {
    Q_OBJECT
private slots:
    // Set before each test because Qt Test drops the patterns when a test function ends. The
    // pattern matches any text, so a single warning is enough to fail.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // One scene is walked from the introduction to the close, and each stage starts from the state
    // the previous one left, so the blocks cannot be reordered freely.
    void everyPage()
    {
        Scene scene;
        QVERIFY(scene.model);
        QVERIFY(scene.model->loaded());
        QCOMPARE(textOf(scene.root(), "autoSetupTitle"), QString("Set up \u201cAuto\u201d for these files"));
        // The introduction is page 0: it has no question number and nothing to go back to.
        QVERIFY(!shown(scene.root(), "autoSetupProgress"));
        QVERIFY(!shown(scene.root(), "autoSetupBack"));
        QVERIFY(shown(scene.root(), "autoSetupDot2"));
        QVERIFY(find(scene.root(), "autoSetupPrimary")->isEnabled());
        scene.save("autosetup-1-intro");
        // The tiles of the intro's points and of a question's heading are the plain small ones.
        auto plainTile = [](QQuickItem* tile) {
            // A missing tile counts as not plain, so the check fails instead of reading through a
            // null pointer.
            return tile && !tile->property("large").toBool() && !tile->property("muted").toBool() &&
                   !tile->property("alwaysAI").toBool();
        };
        QVERIFY(plainTile(find(scene.root(), "introPointTile")));

        scene.model->primary();
        // Polls, because the item's text may follow the model's page change a little later.
        QTRY_COMPARE(textOf(scene.root(), "autoSetupProgress"), QString("Question 1 of 3"));
        QVERIFY(shown(scene.root(), "autoSetupSkipAll"));
        // Without an answer the everyday name already applies, so the button says so; after the
        // pick below it offers to skip instead.
        QCOMPARE(textOf(scene.root(), "autoSetupSkipStep"), QString("Naming these the everyday way"));
        scene.model->pick("pdf", "title");
        QTRY_COMPARE(textOf(scene.root(), "autoSetupSkipStep"), QString("Skip, name these the everyday way"));
        scene.save("autosetup-2-question");
        QVERIFY(plainTile(find(scene.root(), "questionTile")));

        scene.model->chooseCustom("pdf");
        // {nope} is not a known token, so the picture also shows how the card presents one.
        scene.model->setCustom("pdf", "{title} ({date}) {nope}");
        QTRY_VERIFY(shown(scene.root(), "autoSetupTemplateField"));
        scene.save("autosetup-3-custom");

        scene.model->primary();
        QTRY_COMPARE(textOf(scene.root(), "autoSetupProgress"), QString("Question 2 of 3"));
        scene.save("autosetup-4-requirement");

        scene.s.transport->onResult("warning_state", {{"needed", true},
                                                      {"title", "Look up place names online?"},
                                                      {"lede", "Place look-up asks an online map service."},
                                                      {"points", QJsonArray{"Only the *coordinates* are sent."}}});
        // pickTask() ends as soon as the card waits for an answer, so the open card can be
        // pictured and then cancelled.
        settle(scene.model->pickTask("photo", "place"));
        QVERIFY(scene.model->hasPending());
        scene.save("autosetup-5-warning");
        scene.model->cancelPending();
        QVERIFY(!scene.model->answers().contains("photo"));

        scene.model->skipRest();
        // The page can change before the plan's reply is in, so the three rows of kPlan are
        // awaited before the summary is checked and pictured.
        QVERIFY(QTest::qWaitFor([&] { return scene.model->planRows().size() == 3; }, 2000));
        QTRY_COMPARE(textOf(scene.root(), "autoSetupTitle"), QString("How your files will be named"));
        QVERIFY(!shown(scene.root(), "autoSetupSkipAll"));
        scene.save("autosetup-6-summary");

        scene.s.transport->onError("auto_setup_apply",
                                   "A file name cannot hold \u201c/\u201d in the template for PDF documents.");
        scene.model->primary();
        // The refusal arrives later through the event loop; the card must then show it and stay
        // open, with `ended` still false.
        QVERIFY(QTest::qWaitFor([&] { return !scene.model->failure().isEmpty(); }, 2000));
        QTRY_VERIFY(shown(scene.root(), "autoSetupFailure"));
        QVERIFY(!scene.ended);
        scene.save("autosetup-7-refused");

        // The close button ends the set-up without saving.
        QQuickItem* close = find(scene.root(), "autoSetupClose");
        QVERIFY(close && close->isEnabled());
        // Emits the button's signal directly, so this checks what is connected to it and not the
        // delivery of mouse events.
        QMetaObject::invokeMethod(close, "clicked");
        QVERIFY(QTest::qWaitFor([&] { return scene.ended; }, 2000));
        QCOMPARE(scene.count("auto_setup_skip"), 1);
    }

    // The close, a choice, Skip and Skip the rest ring while they have keyboard focus, not from the mouse.
    void buttonsShowKeyboardFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("close") << "autoSetupClose";
        QTest::newRow("choice") << "autoSetupCustom";
        QTest::newRow("skip step") << "autoSetupSkipStep";
        QTest::newRow("skip the rest") << "autoSetupSkipAll";
    }
    void buttonsShowKeyboardFocus()
    {
        QFETCH(QString, name);
        Scene scene;
        QVERIFY(scene.model);
        // A choice and the skip buttons belong to a question, so the test leaves the introduction
        // first.
        scene.model->primary();
        QTRY_COMPARE(textOf(scene.root(), "autoSetupProgress"), QString("Question 1 of 3"));
        QTRY_VERIFY(shown(scene.root(), name));
        QQuickItem* button = find(scene.root(), name);
        QQuickItem* elsewhere = find(scene.root(), "autoSetupPrimary");
        QVERIFY(elsewhere);
        // The item's name is part of the picture's name, so the rows do not overwrite one another.
        checkKeyboardRing(button, elsewhere, [&] { scene.save("autosetup-focus-" + name); });
    }

    void noSteps()
    {
        QJsonObject empty = state();
        // Only the steps are emptied; titles and other wording stay as in the full card.
        empty["steps"] = QJsonArray{};
        Scene scene(empty);
        QVERIFY(scene.model);
        // Uses find() rather than shown(): without steps the first dot must not exist at all, not
        // merely be hidden.
        QVERIFY(!find(scene.root(), "autoSetupDot0"));
        scene.model->primary();
        // With no questions page 1 is the summary, so one press gets there and asks for exactly
        // one plan.
        QVERIFY(QTest::qWaitFor([&] { return scene.model->onFinish() && scene.count("auto_setup_plan") == 1; }, 2000));
        QVERIFY(!shown(scene.root(), "autoSetupProgress"));
        scene.save("autosetup-8-no-steps-summary");
    }

    void engineRefusesTheSetUp()
    {
        // The view is built before the state is requested, so a refusal leaves a model that exists
        // but is not loaded.
        Scene scene(state(), "The automatic set-up belongs to the task “Auto”.");
        QVERIFY(scene.model);
        QVERIFY(!scene.model->loaded());
        // There is nothing to go on to without a loaded state, but the close button has to stay
        // usable or the user could not leave the card.
        QVERIFY(!find(scene.root(), "autoSetupPrimary")->isEnabled());
        QVERIFY(find(scene.root(), "autoSetupClose")->isEnabled());
        scene.save("autosetup-9-not-loaded");
    }
};

// QQuickView needs a GUI application, unlike the model tests, which run without one.
QTEST_MAIN(TestAutoSetupViews)
#include "tst_autosetupviews.moc"
