/*
 * Runs an OnboardingModel against a scripted engine and checks both the state it ends in and the
 * requests it sent, in order. Each case scripts its replies on the transport first, calls the
 * model, lets settle run the returned task to its end, and then compares. Table-driven slots take
 * their rows from the _data slot of the same name. The cases cover loading settings and texts, the
 * login item, the network switches with their warnings, and a model deleted while a request is
 * under way.
 */
#include "LoginItem.h"
#include "OnboardingModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The key is a QJsonValue rather than a string so that a case can pass a wrong type, as row(7)
// does.
QJsonObject row(const QJsonValue& key, const QJsonObject& extra = {})
{
    QJsonObject r{{"key", key}, {"label", "L"}, {"description", "D"}, {"button", "B"}};
    // QJsonObject::insert replaces a value already there, so an extra {"label", 5} overrides the
    // default "L".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// Passing QJsonValue::Undefined leaves the "rows" member out altogether, which the model treats
// differently from an empty array.
QJsonObject checksGroup(const QString& blurb, const QJsonValue& rows)
{
    QJsonObject g{{"key", "onboarding_checks"}, {"blurb", blurb}};
    if (!rows.isUndefined())
        g.insert("rows", rows);
    return g;
}

const QJsonObject kAllOn{
    {"report_automatic", true}, {"place_lookup", true}, {"media_lookup", true}, {"ai_enabled", true}};

// Members are destroyed in reverse order, so the model goes before the login item and the engine
// it was given pointers to. Keep the model last.
struct Rig {
    QTemporaryDir config;
    ScriptedEngine s;
    std::unique_ptr<LoginItem> login;
    OnboardingModel model;

    Rig()
    {
        // Set before the LoginItem is built. The variable stays set for the whole process until
        // the next Rig replaces it.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        login = std::make_unique<LoginItem>(QStringLiteral("/usr/bin/datewright"));
        model.setEngine(&s.engine);
        model.setLoginItem(login.get());
    }
    QStringList methods() const { return s.transport->methods(); }
    // Searches from the newest request back, so a method sent twice gives its latest parameters. A
    // method that was never sent gives an empty object, which fails a comparison with non-empty
    // parameters.
    QJsonObject lastParams(const QString& method) const
    {
        for (auto it = s.transport->requests.crbegin(); it != s.transport->requests.crend(); ++it)
            if (it->method == method)
                return it->params;
        return {};
    }
};

} // namespace

class TestOnboardingModel : public QObject {
    Q_OBJECT
private slots:
    // QStandardPaths then answers with test locations instead of the user's own directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadReadsSettingsAndChecks_data()
    {
        QTest::addColumn<QString>("stateLine");
        QTest::addColumn<QJsonValue>("groups");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("place");
        QTest::addColumn<QString>("blurb");
        QTest::addColumn<QStringList>("keys");

        const QJsonArray twoRows{row("onboarding_quick_action"), row("onboarding_login_item")};
        // The two requests are independent: an error for the settings leaves the switches false,
        // yet the blurb and both rows arrive. The expected keys are in sorted order, not in the
        // order the rows were sent.
        QTest::newRow("settings fail, texts still load")
            << errorLine("The engine is not running.") << QJsonValue(QJsonArray{checksGroup("Blurb", twoRows)}) << false
            << false << "Blurb" << QStringList{"onboarding_login_item", "onboarding_quick_action"};
        QTest::newRow("missing report_automatic reads false")
            << replyLine({{"values", QJsonObject{{"place_lookup", true}}}}) << QJsonValue(QJsonArray{}) << false << true
            << "" << QStringList{};
        // An array where an object is expected is ignored, so the switches stay false. The empty
        // rows array still counts as rows, so the blurb "B" is taken.
        QTest::newRow("values of the wrong type leave all four")
            << replyLine({{"values", QJsonArray{}}}) << QJsonValue(QJsonArray{checksGroup("B", QJsonArray{})}) << false
            << false << "B" << QStringList{};
        // The keyless group comes first and is skipped. Of the two groups with the right key, the
        // earlier one supplies both the blurb "First" and the row "a"; nothing is merged from the
        // later one.
        QTest::newRow("first group of two wins; keyless groups passed over")
            << replyLine({{"values", kAllOn}})
            << QJsonValue(QJsonArray{QJsonObject{{"blurb", "no key"}}, checksGroup("First", QJsonArray{row("a")}),
                                     checksGroup("Second", QJsonArray{row("b")})})
            << true << true << "First" << QStringList{"a"};
        // The group does carry a blurb, but without a rows member it is dropped whole, so the
        // expected blurb is empty.
        QTest::newRow("group without rows changes nothing")
            << replyLine({{"values", kAllOn}})
            << QJsonValue(QJsonArray{checksGroup("Has blurb", QJsonValue::Undefined)}) << true << true << ""
            << QStringList{};
        QTest::newRow("a row keyed by a number is left out")
            << replyLine({}) << QJsonValue(QJsonArray{checksGroup("B", QJsonArray{row(7), row("kept")})}) << false
            << false << "B" << QStringList{"kept"};
        // The list holds the bare string "onboarding_checks" instead of an object with that key,
        // so no group matches.
        QTest::newRow("groups not a list of dictionaries")
            << replyLine({}) << QJsonValue(QJsonArray{"onboarding_checks"}) << false << false << "" << QStringList{};
    }
    void loadReadsSettingsAndChecks()
    {
        QFETCH(QString, stateLine);
        QFETCH(QJsonValue, groups);
        Rig rig;
        // onLine takes a complete line, so one column can hold either a reply or an error.
        rig.s.transport->onLine("settings_state", stateLine);
        rig.s.transport->onResult("settings_copy", {{"groups", groups}});
        settle(rig.model.load());
        // Both requests are expected in every row, including the one where the first fails.
        QCOMPARE(rig.methods(), (QStringList{"settings_state", "settings_copy"}));
        QTEST(rig.model.reportAutomatic(), "report");
        QTEST(rig.model.placeLookup(), "place");
        QTEST(rig.model.blurb(), "blurb");
        // Sorted so that the comparison does not depend on the order in which copy() lists its
        // keys.
        QStringList keys = rig.model.copy().keys();
        keys.sort();
        QTEST(keys, "keys");
    }

    // Values of the wrong JSON type are dropped one by one without losing their row: of the badges
    // {"on": "On", "off": 3} only "on" remains, and a numeric label reads as an empty string.
    void checkRowTextsFallBackToEmpty()
    {
        Rig rig;
        rig.s.transport->onResult("settings_state", {});
        rig.s.transport->onResult(
            "settings_copy",
            {{"groups",
              QJsonArray{checksGroup("B", QJsonArray{row("full", {{"description_off", "Off text"},
                                                                  {"badges", QJsonObject{{"on", "On"}, {"off", 3}}}}),
                                                     row("bare", {{"badges", QJsonArray{"on"}}, {"label", 5}})})}}});
        settle(rig.model.load());
        const OnboardingCheckCopy full = rig.model.copy().value("full");
        QCOMPARE(full.descriptionOff, QStringLiteral("Off text"));
        QCOMPARE(full.badges, (QHash<QString, QString>{{"on", "On"}}));
        const OnboardingCheckCopy bare = rig.model.copy().value("bare");
        QCOMPARE(bare.label, QString());
        QCOMPARE(bare.descriptionOff, QString());
        QVERIFY(bare.badges.isEmpty());
        // The view's lookup of a missing row gives empty texts.
        const QVariantMap missing = rig.model.check("nothing");
        QCOMPARE(missing.value("label").toString(), QString());
        QVERIFY(missing.value("badges").toMap().isEmpty());
    }

    void loginStateFollowsTheLoginItem()
    {
        Rig rig;
        // With every request failing, the login state can only come from the login item itself.
        rig.s.transport->fallback = [](const ScriptedTransport::Request&) { return errorLine("down"); };
        settle(rig.model.load());
        QCOMPARE(rig.model.loginState(), QStringLiteral("off"));
        rig.login->setEnabled(true);
        QVERIFY(rig.login->failure().isEmpty());
        // Read once per load: a later change shows only on the next load.
        QCOMPARE(rig.model.loginEnabled(), false);
        settle(rig.model.load());
        QCOMPARE(rig.model.loginEnabled(), true);
        QCOMPARE(rig.model.loginState(), QStringLiteral("on"));
        // Leaves the login item disabled again when the test ends.
        rig.login->setEnabled(false);
    }

    void setNetworkFeatureTakesOnlyTheReply_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("replyLine");
        QTest::addColumn<bool>("place");
        QTest::addColumn<bool>("media");
        QTest::addColumn<bool>("ai");
        QTest::newRow("reply confirms")
            << "media_lookup"
            << replyLine(
                   {{"values", QJsonObject{{"place_lookup", false}, {"media_lookup", true}, {"ai_enabled", false}}}})
            << false << true << false;
        // The request asked for true, but the reply names only place_lookup, so media_lookup ends
        // false: the requested value is never taken as the result.
        QTest::newRow("reply lacks the key: switch goes back")
            << "media_lookup" << replyLine({{"values", QJsonObject{{"place_lookup", false}}}}) << false << false
            << false;
        QTest::newRow("reply refuses") << "place_lookup"
                                       << replyLine({{"values", QJsonObject{{"place_lookup", false}}}}) << false
                                       << false << false;
        QTest::newRow("failure keeps all")
            << "media_lookup" << errorLine("The engine is not running.") << false << false << false;
        // Only media_lookup is in the patch, yet all three values in the reply are adopted.
        QTest::newRow("reply brings the others too")
            << "media_lookup"
            << replyLine(
                   {{"values", QJsonObject{{"place_lookup", true}, {"media_lookup", true}, {"ai_enabled", true}}}})
            << true << true << true;
    }
    // No load runs first, so the switches start at false, and that is what the failure row expects
    // to be kept.
    void setNetworkFeatureTakesOnlyTheReply()
    {
        QFETCH(QString, key);
        Rig rig;
        // QFETCH declares a local variable named replyLine, which hides the helper of that name
        // for the rest of this slot.
        QFETCH(QString, replyLine);
        rig.s.transport->onLine("settings_update", replyLine);
        QSignalSpy changed(&rig.model, &OnboardingModel::valuesChanged);
        settle(rig.model.setNetworkFeature(key, true));
        // The patch carries the moved key alone, so the other settings are not sent along.
        QCOMPARE(rig.lastParams("settings_update"), (QJsonObject{{"patch", QJsonObject{{key, true}}}}));
        QTEST(rig.model.placeLookup(), "place");
        QTEST(rig.model.mediaLookup(), "media");
        QTEST(rig.model.aiEnabled(), "ai");
        // Always told, so a switch moved by hand goes back to the model's value.
        QVERIFY(!changed.isEmpty());
    }

    // Which requests a switch movement sends, and where it ends.
    void switchesGoOnOnlyPastTheirWarning_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("warningLine");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QString>("warningKey");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("failure");
        const QString needed = replyLine({{"needed", true}, {"title", "T"}, {"points", QJsonArray{"p"}}});
        const QString notNeeded = replyLine({{"needed", false}});
        const QString broken = errorLine("The engine is not running.");
        const QStringList upd{"settings_update"};
        const QStringList warn{"warning_state"};
        const QStringList warnUpd{"warning_state", "settings_update"};
        // The setting and its warning have different keys: ai_enabled asks for "ai", place_lookup
        // for "location" and media_lookup for "media".
        QTest::newRow("ai on, warning due") << "ai_enabled" << true << needed << warn << "ai" << true << false;
        QTest::newRow("ai on, no warning due")
            << "ai_enabled" << true << notNeeded << warnUpd << "ai" << false << false;
        // A warning that cannot be looked up blocks the switch: no update is sent, no card is
        // pending, and the failure text is set.
        QTest::newRow("ai on, warning unknown: stays off")
            << "ai_enabled" << true << broken << warn << "ai" << false << true;
        // A warning is scripted as due, but switching off never asks for it. The empty warning key
        // skips the parameter check in the test.
        QTest::newRow("ai off asks nothing") << "ai_enabled" << false << needed << upd << "" << false << false;
        QTest::newRow("place on, warning due")
            << "place_lookup" << true << needed << warn << "location" << true << false;
        QTest::newRow("place on, warning unknown: stays off")
            << "place_lookup" << true << broken << warn << "location" << false << true;
        QTest::newRow("place off asks nothing") << "place_lookup" << false << needed << upd << "" << false << false;
        QTest::newRow("media on, warning due") << "media_lookup" << true << needed << warn << "media" << true << false;
        QTest::newRow("media off asks nothing") << "media_lookup" << false << needed << upd << "" << false << false;
    }
    void switchesGoOnOnlyPastTheirWarning()
    {
        QFETCH(QString, key);
        QFETCH(bool, on);
        Rig rig;
        QFETCH(QString, warningLine);
        rig.s.transport->onLine("warning_state", warningLine);
        // The reply echoes the requested value, so the final switch state shows whether the update
        // was sent.
        rig.s.transport->onResult("settings_update", {{"values", QJsonObject{{key, on}}}});
        settle(rig.model.switchFeature(key, on));
        QTEST(rig.methods(), "methods");
        QFETCH(QString, warningKey);
        if (!warningKey.isEmpty())
            QCOMPARE(rig.lastParams("warning_state"), (QJsonObject{{"key", warningKey}}));
        QTEST(rig.model.hasPendingWarning(), "pending");
        QTEST(!rig.model.warningFailure().isEmpty(), "failure");
        const bool sent = rig.methods().contains("settings_update");
        // Expected on only if an update went out and asked for on. With a warning due, sent is
        // false, so the result is false; for "ai off", sent is true but on is false, so it is
        // false again.
        QCOMPARE(rig.model
                     .property(key == "ai_enabled"     ? "aiEnabled"
                               : key == "place_lookup" ? "placeLookup"
                                                       : "mediaLookup")
                     .toBool(),
                 sent && on);
    }

    void confirmAcknowledgesThenSwitchesOn()
    {
        Rig rig;
        rig.s.transport->onResult("warning_state", {{"needed", true}, {"title", "Send?"}});
        // The acknowledgement fails here, and the update must still follow it and switch AI on.
        rig.s.transport->onError("acknowledge_warning", "could not record");
        rig.s.transport->onResult("settings_update", {{"values", QJsonObject{{"ai_enabled", true}}}});
        settle(rig.model.switchFeature("ai_enabled", true));
        QCOMPARE(rig.model.pendingWarning().title, QStringLiteral("Send?"));
        // The task starts running when called and is not settled yet, which makes the state
        // between the requests visible to the next checks.
        auto confirming = rig.model.confirmPending();
        // The card stays up while the two requests run.
        QVERIFY(rig.model.hasPendingWarning());
        QVERIFY(rig.model.confirming());
        settle(std::move(confirming));
        QCOMPARE(rig.methods(), (QStringList{"warning_state", "acknowledge_warning", "settings_update"}));
        QCOMPARE(rig.lastParams("acknowledge_warning"), (QJsonObject{{"key", "ai"}}));
        QCOMPARE(rig.lastParams("settings_update"), (QJsonObject{{"patch", QJsonObject{{"ai_enabled", true}}}}));
        QVERIFY(!rig.model.hasPendingWarning());
        QVERIFY(rig.model.aiEnabled());
    }

    void cancelSendsNothing()
    {
        Rig rig;
        rig.s.transport->onResult("warning_state", {{"needed", true}});
        settle(rig.model.switchFeature("place_lookup", true));
        QVERIFY(rig.model.hasPendingWarning());
        rig.model.cancelPending();
        QVERIFY(!rig.model.hasPendingWarning());
        QCOMPARE(rig.methods(), (QStringList{"warning_state"}));
        QVERIFY(!rig.model.placeLookup());
    }

    // The coroutine resumes after its model has been deleted, so the model's code after a wait
    // must find out that the object is gone before using any member. The model is allocated by
    // hand here because a Rig would keep it alive.
    void modelGoneMidRequestIsNotTouched()
    {
        ScriptedEngine s;
        s.transport->onResult("settings_state", {{"values", kAllOn}});
        auto* model = new OnboardingModel;
        model->setEngine(&s.engine);
        auto task = model->setNetworkFeature("ai_enabled", true);
        delete model;
        settle(std::move(task));
        QCOMPARE(s.transport->methods(), (QStringList{"settings_update"}));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOnboardingModel)
#include "tst_onboardingmodel.moc"
