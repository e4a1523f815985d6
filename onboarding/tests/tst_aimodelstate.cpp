/*
 * Runs AIModelState against a scripted engine and an in-memory key store, so neither a real engine
 * nor the system keyring is needed. Each test builds a Rig, scripts replies by method name, lets a
 * coroutine finish with settle(), then compares the model's fields and the parameters that were
 * sent. The tables pair an input with the expected request and the expected visible outcome,
 * covering loads, key edits and connection tests.
 */
#include "AIModelState.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// An in-memory keyring whose saves can be made to fail.
struct FakeKeys : AIKeyStore {
    // Both pointers refer to fields of the Rig, so a test can still read the stored key and change
    // saveWorks after the store itself has moved into the model.
    std::optional<QString>* stored;
    bool* saveWorks;
    FakeKeys(std::optional<QString>* s, bool* w) : stored(s), saveWorks(w) {}
    QCoro::Task<bool> exists() override { co_return stored->has_value(); }
    QCoro::Task<std::optional<QString>> read() override { co_return *stored; }
    QCoro::Task<bool> save(QString key) override
    {
        // A refused save leaves the earlier content untouched.
        if (!*saveWorks)
            co_return false;
        *stored = key;
        co_return true;
    }
    QCoro::Task<> remove() override
    {
        stored->reset();
        co_return;
    }
};

// The order of the fields matters: model is declared last and so destroyed first, while the engine
// and the values its key store points to still exist.
struct Rig {
    ScriptedEngine s;
    std::optional<QString> stored;
    bool saveWorks = true;
    AIModelState model;
    Rig()
    {
        model.setEngine(&s.engine);
        model.setKeyStore(std::make_unique<FakeKeys>(&stored, &saveWorks));
        // Returns texts unchanged, so expected labels can be written as sent. It also keeps load()
        // from waiting for the shared spelling.
        model.setSpeller([](const QString& t) { return t; });
        // Gives a method without a script an empty reply, as for the ai_update that closes the
        // connection test.
        s.transport->fallback = [](const ScriptedTransport::Request&) { return replyLine({}); };
    }
    // Searches from the newest request back, so after repeated calls the latest one is compared.
    // An empty object comes back if the method was not sent.
    QJsonObject lastParams(const QString& method) const
    {
        for (auto it = s.transport->requests.crbegin(); it != s.transport->requests.crend(); ++it)
            if (it->method == method)
                return it->params;
        return {};
    }
};

// The provider, needs_key and enabled values differ from the model's defaults, so a later reset of
// these fields can be seen.
const QJsonObject kState{
    {"enabled", true},
    {"provider", "openai_compatible"},
    {"model", "m"},
    {"base_url", "http://127.0.0.1:1/v1"},
    {"has_key", true},
    {"needs_key", false},
    {"default_model", "d"},
    {"local", true},
    {"providers", QJsonArray{QJsonObject{{"id", "openai_compatible"}, {"label", "Local"}, {"custom_url", true}}}},
    {"status", "On."},
    {"on", true}};

} // namespace

// The cases share no state: each run makes its own Rig, with an empty key store and a new model.
class TestAIModelState : public QObject {
    Q_OBJECT
private slots:
    // A state reply replaces every field; what it leaves out goes to its default.
    void stateRepliesReplaceEveryField()
    {
        Rig rig;
        // Both scripts must be in place before load(), which asks for ai_state and then ai_copy.
        rig.s.transport->onResult("ai_state", kState);
        rig.s.transport->onResult(
            "ai_copy",
            {{"groups",
              QJsonArray{
                  QJsonObject{{"key", "a"}, {"rows", QJsonArray{QJsonObject{{"key", "r"}, {"label", "first"}}}}},
                  QJsonObject{{"key", "b"}, {"rows", QJsonArray{QJsonObject{{"key", "r"}, {"label", "second"}}}}}}},
             {"tokens", QJsonArray{"{ai_title}"}}});
        settle(rig.model.load());
        QVERIFY(rig.model.loaded());
        QVERIFY(rig.model.failure().isEmpty());
        QVERIFY(rig.model.enabled());
        QCOMPARE(rig.model.chosen()->label, QStringLiteral("Local"));
        QVERIFY(rig.model.chosen()->customURL);
        // Both groups hold a row "r"; the one from group "a" is expected, as copyRow() takes the
        // first match.
        QCOMPARE(rig.model.copyRow("r")->label, QStringLiteral("first"));
        QVERIFY(!rig.model.copyRow("none"));
        QCOMPARE(rig.model.tokens(), QStringList{"{ai_title}"});
        // The request reports the empty key store, so has_key is false here although the scripted
        // reply says true.
        QCOMPARE(rig.lastParams("ai_state"), (QJsonObject{{"has_key", false}}));

        // An empty update reply resets the state; copy without tokens empties them, keeps groups.
        rig.s.transport->onResult("ai_update", {{"providers", QJsonArray{"not a dictionary"}}});
        // The reply's only provider entry is not an object, and the other fields are missing, so
        // the checks below expect defaults and an empty list.
        settle(rig.model.set({{"ai_model", "x"}}));
        QCOMPARE(rig.model.provider(), QStringLiteral("anthropic"));
        QVERIFY(rig.model.needsKey());
        QVERIFY(!rig.model.enabled());
        QVERIFY(rig.model.providers().isEmpty());
        QVERIFY(!rig.model.chosen());
        // The earlier scripts are dropped before empty replies are set for the second load.
        rig.s.transport->forget("ai_state");
        rig.s.transport->forget("ai_copy");
        rig.s.transport->onResult("ai_state", {});
        rig.s.transport->onResult("ai_copy", {});
        settle(rig.model.load());
        // Group "a" dates from the first load: the second copy reply had no group list, so the
        // groups stayed while the tokens went.
        QVERIFY(rig.model.copyGroup("a"));
        QVERIFY(rig.model.tokens().isEmpty());
    }

    void loadFailuresStopAndShow_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("stateApplied");
        // When ai_state fails nothing is applied, so enabled keeps its default of false. When
        // ai_copy fails the state was already applied, so enabled is true.
        QTest::newRow("ai_state") << "ai_state" << false;
        QTest::newRow("ai_copy") << "ai_copy" << true;
    }
    void loadFailuresStopAndShow()
    {
        QFETCH(QString, failing);
        Rig rig;
        // Scripted only when the other request is the one to fail, so the failing method has a
        // single script.
        if (failing != "ai_state")
            rig.s.transport->onResult("ai_state", kState);
        rig.s.transport->onError(failing, "The engine is not running.");
        settle(rig.model.load());
        // A failed load still counts as loaded; the failure text tells the difference.
        QVERIFY(rig.model.loaded());
        QCOMPARE(rig.model.failure(), QStringLiteral("The engine is not running."));
        QTEST(rig.model.enabled(), "stateApplied");
    }

    // The key goes to the keyring, never in an ai_update.
    void keyEditsGoToTheKeyringOnly_data()
    {
        // patch is what the page hands to set(), and sentPatch is what may reach the engine. An
        // empty stored text means that no key is left.
        QTest::addColumn<QJsonObject>("patch");
        QTest::addColumn<bool>("saveWorks");
        QTest::addColumn<QJsonObject>("sentPatch");
        QTest::addColumn<bool>("sentHasKey");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("failureShown");
        QTest::newRow("trimmed key") << QJsonObject{{"ai_key", "  sk-1 \n"}} << true << QJsonObject{} << true << "sk-1"
                                     << false;
        // Shows the split: "sk-2" goes to the key store while ai_model stays in the patch sent on.
        QTest::newRow("key and model") << QJsonObject{{"ai_key", "sk-2"}, {"ai_model", "m"}} << true
                                       << QJsonObject{{"ai_model", "m"}} << true << "sk-2" << false;
        // Spaces, tabs and line breaks trim to nothing, which removes the key and is no failure.
        QTest::newRow("blank forgets") << QJsonObject{{"ai_key", " \t\n"}} << true << QJsonObject{} << false << ""
                                       << false;
        QTest::newRow("not text forgets")
            << QJsonObject{{"ai_key", 5}} << true << QJsonObject{} << false << "" << false;
        // The update succeeds here, yet a failure is expected, because the keyring text must
        // outlast the engine's good reply. has_key is false as nothing was stored before.
        QTest::newRow("keyring refuses") << QJsonObject{{"ai_key", "sk-3"}} << false << QJsonObject{} << false << ""
                                         << true;
    }
    void keyEditsGoToTheKeyringOnly()
    {
        QFETCH(QJsonObject, patch);
        QFETCH(bool, saveWorks);
        QFETCH(QString, stored);
        Rig rig;
        rig.saveWorks = saveWorks;
        // The model takes hasKey from this reply and not from the key store, so the script has to
        // agree with the expected outcome.
        rig.s.transport->onResult("ai_update", {{"has_key", !stored.isEmpty()}});
        settle(rig.model.set(patch));
        QCOMPARE(rig.stored.value_or(QString()), stored);
        const QJsonObject sent = rig.lastParams("ai_update");
        QTEST(sent.value("patch").toObject(), "sentPatch");
        QTEST(sent.value("has_key").toBool(), "sentHasKey");
        // States the rule by itself, whatever sentPatch says in a row.
        QVERIFY(!sent.value("patch").toObject().contains("ai_key"));
        QTEST(!rig.model.failure().isEmpty(), "failureShown");
        QCOMPARE(rig.model.hasKey(), !stored.isEmpty());
    }

    void testSendsTheKeyAndShowsTheOutcome_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QVariant>("ok");
        QTest::addColumn<QString>("result");
        // An empty key column means that nothing is stored. The test can still pass, as for a
        // provider that needs no key.
        QTest::newRow("no key, passed") << "" << replyLine({{"ok", true}, {"message", "Connected."}}) << QVariant(true)
                                        << "Connected.";
        // A reply without "ok" must give false and not an unset result; its message is shown all
        // the same.
        QTest::newRow("key, no ok") << "sk-9" << replyLine({{"message", "Hm"}}) << QVariant(false) << "Hm";
        QTest::newRow("engine failure") << "sk-9" << errorLine("The engine is not running.") << QVariant(false)
                                        << "The engine is not running.";
    }
    void testSendsTheKeyAndShowsTheOutcome()
    {
        QFETCH(QString, key);
        QFETCH(QString, reply);
        Rig rig;
        // Left unset for an empty column, since an empty string in the store would count as a
        // stored key.
        if (!key.isEmpty())
            rig.stored = key;
        rig.s.transport->onLine("ai_test", reply);
        settle(rig.model.test());
        QVERIFY(!rig.model.testing());
        const QJsonObject sent = rig.lastParams("ai_test");
        QCOMPARE(sent.value("has_key").toBool(), !key.isEmpty());
        // Without a stored key the parameter must be absent, not sent as empty text.
        QCOMPARE(sent.contains("key"), !key.isEmpty());
        if (!key.isEmpty())
            QCOMPARE(sent.value("key").toString(), key);
        QTEST(rig.model.testOKForQml(), "ok");
        QTEST(rig.model.testResult(), "result");
        // An engine error during a test belongs to the test result, so the page's failure text
        // stays empty in each row.
        QVERIFY(rig.model.failure().isEmpty());
        // Any edit hides the result.
        settle(rig.model.set({{"ai_model", "x"}}));
        QVERIFY(!rig.model.testOK().has_value());
        QVERIFY(rig.model.testResult().isEmpty());
    }
};

// Runs with a core application object only, so no display is needed.
QTEST_GUILESS_MAIN(TestAIModelState)
#include "tst_aimodelstate.moc"
