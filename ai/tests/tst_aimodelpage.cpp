// The AI Model page: its actions against a scripted engine and an in-memory
// keyring, and the page rendered offscreen, light and dark, at the pane's
// default and minimum sizes (pictures under AI_VIEWS_OUT). Any QML warning
// fails the view tests.
#include "AIModelPage.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

// Static QML plugins are linked in only when imported by name; without these the imports in kHost
// would not resolve.
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_AiPlugin)

namespace {

// An in-memory keyring whose saves can be made to fail.
struct Keys {
    // Empty means no key is stored, which is different from a stored empty string.
    std::optional<QString> stored;
    // When false, save() reports failure and leaves the stored value as it was.
    bool saveWorks = true;
};
// The state takes ownership of this object, so the data sits in a separate Keys that the test can
// still read and change. That Keys must outlive the page; the tests declare it first for this
// reason.
struct FakeKeys : AIKeyStore {
    Keys* keys;
    explicit FakeKeys(Keys* k) : keys(k) {}
    QCoro::Task<bool> exists() override { co_return keys->stored.has_value(); }
    QCoro::Task<std::optional<QString>> read() override { co_return keys->stored; }
    QCoro::Task<bool> save(QString key) override
    {
        if (!keys->saveWorks)
            co_return false;
        keys->stored = key;
        co_return true;
    }
    QCoro::Task<> remove() override
    {
        keys->stored.reset();
        co_return;
    }
};

// Builds an engine state reply. The provider decides the rest: state(true) gives the hosted
// provider with an empty model and address, needs_key true and claude-3-5-haiku-latest as default,
// while "openai_compatible" gives llama3.2, a loopback address and needs_key false.
QJsonObject state(bool enabled, const QString& provider = "anthropic")
{
    const bool local = provider == QLatin1String("openai_compatible");
    return {
        {"enabled", enabled},
        {"provider", provider},
        {"model", local ? "llama3.2" : ""},
        {"base_url", local ? "http://127.0.0.1:11434/v1" : ""},
        {"has_key", false},
        {"needs_key", !local},
        {"default_model", local ? "llama3.2" : "claude-3-5-haiku-latest"},
        {"local", local},
        {"providers", QJsonArray{QJsonObject{{"id", "anthropic"},
                                             {"label", "Anthropic API"},
                                             {"hint", "A hosted service; it needs an API key and charges per request."},
                                             {"needs_key", true},
                                             {"custom_url", true}},
                                 QJsonObject{{"id", "openai_compatible"},
                                             {"label", "OpenAI-compatible server"},
                                             {"hint", "A server such as Ollama on this computer."},
                                             {"needs_key", false},
                                             {"local", true},
                                             {"custom_url", true}}}},
        {"status", enabled ? "AI is on: document text goes to Anthropic API." : "AI is off. Nothing is sent."},
        {"on", enabled}};
}

// The copy reply with three groups and three tokens. Some rows carry an empty label or description
// on purpose, so tests can tell an empty text from a missing row; there is no model row, so
// modelNote() uses its built-in texts.
QJsonObject copy()
{
    auto row = [](const char* key, const char* label, const char* description) {
        return QJsonObject{{"key", key}, {"kind", ""}, {"label", label}, {"description", description}};
    };
    return {
        {"groups",
         QJsonArray{QJsonObject{{"key", "about"},
                                {"heading", "Datewright does not need AI"},
                                {"blurb", "Dates and names work without it."},
                                {"rows", QJsonArray{}}},
                    QJsonObject{{"key", "connection"},
                                {"heading", "Connection"},
                                {"rows", QJsonArray{row("ai_enabled", "Use an AI model", ""),
                                                    row("ai_key", "API key", "Kept in the system keyring."),
                                                    row("ai_base_url", "Service address", "")}}},
                    QJsonObject{{"key", "asked"},
                                {"heading", "What it is asked"},
                                {"rows", QJsonArray{row("asked_intro", "", "Only for files named with these tokens."),
                                                    row("asked_outro", "", "Only the start of the text is sent.")}}}}},
        {"tokens", QJsonArray{"ai_title", "ai_sender", "ai_category"}}};
}

// Connects a page to the scripted engine and the fake keyring, and has to run before the first
// action. Methods without a scripted reply are answered with an empty object, so a test scripts
// just the replies it cares about. The speller returns its text unchanged, which lets tests
// compare plain strings.
void wire(AIModelPage& page, ScriptedEngine& s, Keys& keys)
{
    page.state()->setEngine(&s.engine);
    page.state()->setKeyStore(std::make_unique<FakeKeys>(&keys));
    page.state()->setSpeller([](const QString& t) { return t; });
    s.transport->fallback = [](const ScriptedTransport::Request&) { return replyLine({}); };
}

// Lists the requested methods in the order they were sent, so one comparison checks order, number
// and absence of requests.
QStringList methods(const ScriptedEngine& s)
{
    QStringList out;
    for (const auto& r : s.transport->requests)
        out << r.method;
    return out;
}

// With needed true, switchTask(true) stops at the warning instead of sending the update.
const QJsonObject kWarning{{"needed", true},
                           {"title", "Send document text to an AI provider?"},
                           {"lede", "AI is asked for a title, the correspondent and the type."},
                           {"points", QJsonArray{"Only *text* is sent.", "You can switch it off at any time."}}};

// Hosts the real AIModel page. autoLoad is off because the controller has no engine until Scene
// has wired it; the alias lets C++ reach the page, and the Binding passes the dark flag on to
// Brand.
const char* kHost = R"(
import QtQuick
import Datewright.Ui
import Datewright.Ai
Rectangle {
    id: host
    property bool dark: false
    property int backs: 0
    readonly property alias page: aiPage
    color: Brand.windowBackground
    Binding { target: Brand; property: "dark"; value: host.dark }
    AIModel { id: aiPage; anchors.fill: parent; autoLoad: false; backTo: "Network features"; back: function() { host.backs += 1 } }
}
)";

// One rendered page with its own engine and keyring. Members are destroyed in reverse order, so
// the view goes before the keys and the engine its page points to; keep view declared after them.
// The page pointer is borrowed from the QML controller property.
struct Scene {
    QTemporaryDir dir;
    ScriptedEngine s;
    Keys keys;
    std::unique_ptr<QQuickView> view;
    AIModelPage* page = nullptr;

    Scene(bool dark, QSize size, const QJsonObject& stateReply)
    {
        view = hostView(dir.path(), kHost, {{"dark", dark}});
        // Without a view, page stays null, and the first check in views() reports it.
        if (!view)
            return;
        QObject* aiPage = view->rootObject()->property("page").value<QObject*>();
        page = aiPage->property("controller").value<AIModelPage*>();
        wire(*page, s, keys);
        // The replies must be scripted before loadTask() runs below, or the load would get the
        // empty fallback answers.
        s.transport->onResult("ai_state", stateReply);
        s.transport->onResult("ai_copy", copy());
        view->resize(size);
        view->show();
        // views() turns any warning into a failure, so this message fails the test.
        if (!QTest::qWaitForWindowExposed(view.get()))
            qWarning("never shown");
        settle(page->loadTask());
    }
    QQuickItem* root() const { return view->rootObject(); }
    QString text(const QString& name) const
    {
        // A missing item gives an empty string, so comparing with an expected text fails cleanly
        // instead of dereferencing null.
        QQuickItem* item = find(root(), name);
        return item ? item->property("text").toString() : QString();
    }
    void save(const QString& name)
    {
        // Gives the scene time to draw its latest change before the picture is taken.
        QTest::qWait(150);
        saveShot(*view, QStringLiteral(AI_VIEWS_OUT), name);
    }
};

} // namespace

// The action tests declare engine, keys and page in this order, so the page is destroyed first and
// never outlives what it was wired to.
class TestAIModelPage : public QObject {
    Q_OBJECT
private slots:
    // Sends standard paths to test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The fields show what the engine holds after the load and after a
    // provider change, and at no other time.
    void fieldsAreRefilledFromTheEngine()
    {
        ScriptedEngine s;
        Keys keys;
        AIModelPage page;
        wire(page, s, keys);
        s.transport->onResult("ai_state", state(true, "openai_compatible"));
        settle(page.loadTask());
        QCOMPARE(page.modelName(), QString("llama3.2"));
        QCOMPARE(page.url(), QString("http://127.0.0.1:11434/v1"));

        page.setModelName("mistral");
        // The reply still says llama3.2 while the field says mistral. If a commit refilled the
        // fields, the comparison below would find llama3.2.
        s.transport->onResult("ai_update", state(true, "openai_compatible"));
        page.commitModel();
        // commitModel() returns without waiting, so the request has to be polled for.
        QTRY_COMPARE(methods(s).count("ai_update"), 1);
        QTRY_VERIFY(page.state()->enabled());
        QCOMPARE(s.transport->requests.last().params["patch"].toObject(), (QJsonObject{{"ai_model", "mistral"}}));
        QCOMPARE(page.modelName(), QString("mistral")); // a commit does not rewrite the field

        s.transport->onResult("ai_update", state(true, "anthropic"));
        settle(page.chooseProviderTask("anthropic"));
        QCOMPARE(s.transport->requests.last().params["patch"].toObject(), (QJsonObject{{"ai_provider", "anthropic"}}));
        // The hosted reply holds an empty model and address, and the refill after a provider
        // change copies both over "mistral" and the loopback address.
        QCOMPARE(page.modelName(), QString());
        QCOMPARE(page.url(), QString());
        // {default} is replaced by the default_model of the latest reply.
        QCOMPARE(page.modelNote(), QString("Leave empty to use claude-3-5-haiku-latest."));
    }

    // Switching on waits for the warning; confirming acknowledges it before
    // the change goes out; cancelling sends nothing. Off never asks.
    void switchingOnGoesThroughTheWarning()
    {
        ScriptedEngine s;
        Keys keys;
        AIModelPage page;
        wire(page, s, keys);
        s.transport->onResult("warning_state", kWarning);
        settle(page.switchTask(true));
        QVERIFY(page.hasPendingWarning());
        QCOMPARE(page.pendingWarning().title, QString("Send document text to an AI provider?"));
        // Just the question has gone out; no ai_update is sent while the warning waits.
        QCOMPARE(methods(s), QStringList{"warning_state"});

        page.cancelWarning();
        QVERIFY(!page.hasPendingWarning());
        QCOMPARE(methods(s), QStringList{"warning_state"});

        s.transport->onResult("warning_state", kWarning);
        settle(page.switchTask(true));
        s.transport->onResult("ai_update", state(true));
        settle(page.confirmTask());
        QVERIFY(!page.hasPendingWarning());
        // The first warning_state belongs to the cancelled attempt and the second to the confirmed
        // one. The acknowledgement has to come before ai_update.
        QCOMPARE(methods(s), (QStringList{"warning_state", "warning_state", "acknowledge_warning", "ai_update"}));
        QCOMPARE(s.transport->requests[2].params, (QJsonObject{{"key", "ai"}}));
        QCOMPARE(s.transport->requests[3].params["patch"].toObject(), (QJsonObject{{"ai_enabled", true}}));
        QVERIFY(page.state()->enabled());

        // A refused update leaves AI off and says why.
        s.transport->requests.clear();
        s.transport->forget("warning_state");
        s.transport->forget("ai_update");
        // With needed false there is no warning to park, so switchTask() goes straight on to
        // ai_update, which is scripted to fail.
        s.transport->onResult("warning_state", {{"needed", false}});
        s.transport->onError("ai_update", "Confirm the privacy warning for AI before switching it on.");
        settle(page.switchTask(true));
        QCOMPARE(page.state()->failure(), QString("Confirm the privacy warning for AI before switching it on."));

        // Cleared so that the list below holds only what switching off sends, which must not
        // include warning_state.
        s.transport->requests.clear();
        settle(page.switchTask(false));
        QCOMPARE(methods(s), QStringList{"ai_update"});
    }

    // The key is trimmed before it is stored; a key the keyring refuses is
    // not kept anywhere, the engine hears has_key false and the page says so.
    void keysAreStoredTrimmedOrTheFailureShown()
    {
        ScriptedEngine s;
        Keys keys;
        AIModelPage page;
        wire(page, s, keys);
        // Trimming leaves nothing of the spaces, tab and newline, so false comes back and neither
        // the keyring nor the engine is reached.
        QVERIFY(!page.saveKey(" \t\n "));
        QVERIFY(s.transport->requests.isEmpty());

        QVERIFY(page.saveKey("  sk-one \n"));
        // Storing the key runs on after saveKey() returns; the request to the engine is the sign
        // that it got through.
        QTRY_COMPARE(s.transport->requests.size(), 1);
        QCOMPARE(keys.stored, std::optional<QString>("sk-one"));
        // The key itself goes to the keyring alone: the engine receives an empty patch and the
        // has_key flag.
        QCOMPARE(s.transport->requests.last().params, (QJsonObject{{"patch", QJsonObject{}}, {"has_key", true}}));

        // Forgetting sends an empty ai_key, which the state turns into a removal from the keyring.
        page.forgetKey();
        QTRY_COMPARE(s.transport->requests.size(), 2);
        QVERIFY(!keys.stored);
        QCOMPARE(s.transport->requests.last().params["has_key"].toBool(), false);

        keys.saveWorks = false;
        s.transport->onResult("ai_update", state(true));
        // Still true although the keyring will refuse: the result says that a non-empty key was
        // handed on, not that it was stored.
        QVERIFY(page.saveKey("sk-two"));
        // The reply scripted above carries enabled true, so this waits for the exchange to finish
        // before the failure is checked.
        QTRY_VERIFY(page.state()->enabled());
        QVERIFY(!keys.stored);
        QCOMPARE(s.transport->requests.last().params["has_key"].toBool(), false);
        QVERIFY(!page.state()->hasKey());
        QVERIFY(page.state()->failure().contains("could not be saved in the system keyring"));
        // Requests are not cleared in this test, so the search covers each one sent since its
        // start.
        for (const auto& r : s.transport->requests)
            QVERIFY(!QJsonDocument(r.params).toJson().contains("sk-two"));
    }

    // Texts come from the copy rows; the built-in text only without a row.
    void textsFallBackOnlyWithoutARow()
    {
        ScriptedEngine s;
        Keys keys;
        AIModelPage page;
        wire(page, s, keys);
        // Nothing has been loaded yet, so no row or group exists and the built-in texts come back.
        QCOMPARE(page.rowText("ai_enabled", "label", "Use an AI model"), QString("Use an AI model"));
        QCOMPARE(page.groupText("about", "heading", "Datewright does not need AI"),
                 QString("Datewright does not need AI"));
        // The default model is still empty before the load, which selects the general note.
        QCOMPARE(page.modelNote(), QString("Which model to ask."));
        s.transport->onResult("ai_state", state(false));
        s.transport->onResult("ai_copy", copy());
        settle(page.loadTask());
        // The row exists with an empty description, so the result is empty rather than "built in".
        QCOMPARE(page.rowText("ai_base_url", "description", "built in"), QString()); // present, empty
        QCOMPARE(page.rowText("ai_key", "description", ""), QString("Kept in the system keyring."));
        QCOMPARE(page.groupText("about", "blurb", ""), QString("Dates and names work without it."));
    }

    // Two themes at two sizes make four runs. The row name also ends up in the picture names, as
    // in ai-off-light-minimum.
    void views_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light") << false << QSize(901, 760);
        QTest::newRow("dark") << true << QSize(901, 760);
        QTest::newRow("light-minimum") << false << QSize(661, 560);
        QTest::newRow("dark-minimum") << true << QSize(661, 560);
    }
    void views()
    {
        // Set before the first scene is built, so that warnings from loading the QML count too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        {
            // AI off: the switch alone, no asked box.
            Scene scene(dark, size, state(false));
            // Each scene lives in its own block, so its window and engine are gone before the next
            // one starts.
            QVERIFY(scene.page);
            QCOMPARE(scene.text("aiNoticeHeading"), QString("Datewright does not need AI"));
            QVERIFY(shown(scene.root(), "aiBackLink"));
            QVERIFY(!shown(scene.root(), "aiDetails"));
            QVERIFY(!shown(scene.root(), "aiAsked"));
            QVERIFY(!shown(scene.root(), "aiFailure"));
            scene.save("ai-off-" + tag);
        }
        {
            // AI on with the hosted provider: key row, chips, and a failure with its report row.
            QJsonObject on = state(true);
            Scene scene(dark, size, on);
            QVERIFY(shown(scene.root(), "aiDetails"));
            QVERIFY(shown(scene.root(), "aiKeyRow"));
            QVERIFY(!shown(scene.root(), "aiLocalNote"));
            // One chip for each of the three tokens in copy().
            QCOMPARE(findAll(scene.root(), "aiTokenChip").size(), 3);
            QCOMPARE(scene.text("aiModelNote"), QString("Leave empty to use claude-3-5-haiku-latest."));
            // Committing the model is just a handy way to send an ai_update that fails; the
            // engine's message should appear on the page word for word.
            scene.s.transport->onError("ai_update", "The engine is not running.");
            scene.page->commitModel();
            QTRY_VERIFY(shown(scene.root(), "aiFailure"));
            QCOMPARE(scene.text("aiFailureText"), QString("The engine is not running."));
            QVERIFY(find(scene.root(), "reportToggle"));
            scene.save("ai-on-failure-" + tag);
        }
        {
            // A local server: no key row, the local note, a passed test.
            Scene scene(dark, size, state(true, "openai_compatible"));
            QVERIFY(!shown(scene.root(), "aiKeyRow"));
            QVERIFY(shown(scene.root(), "aiLocalNote"));
            // A test reply is a full state with ok and message added, so it starts from the same
            // local state as the scene.
            QJsonObject tested = state(true, "openai_compatible");
            tested["ok"] = true;
            tested["message"] = "Connected to OpenAI-compatible server with the model llama3.2.";
            scene.s.transport->onResult("ai_test", tested);
            // Clicking the real button also checks that the QML connects it to the controller.
            click(*scene.view, find(scene.root(), "aiTest"));
            QTRY_VERIFY(shown(scene.root(), "aiTestResult"));
            QCOMPARE(scene.text("aiTestResultText"), tested["message"].toString());
            scene.save("ai-local-tested-" + tag);
        }
        {
            // The warning card over the page; the switch stays off meanwhile.
            Scene scene(dark, size, state(false));
            scene.s.transport->onResult("warning_state", kWarning);
            click(*scene.view, find(scene.root(), "switchRowSwitch"));
            QTRY_VERIFY(scene.page->hasPendingWarning());
            QVERIFY(find(scene.root(), "aiWarning"));
            // The switch follows the engine's state, not the click. No ai_update has been sent, so
            // enabled is still false.
            QCOMPARE(find(scene.root(), "switchRowSwitch")->property("checked").toBool(), false);
            scene.save("ai-warning-" + tag);
        }
    }
};

// Creates a GUI application, which the view tests need. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAIModelPage)
#include "tst_aimodelpage.moc"
