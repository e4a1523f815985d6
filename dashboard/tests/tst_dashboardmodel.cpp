/*
 * Drives DashboardModel against a scripted engine and checks both what the model shows and what it
 * sends. A test scripts replies by method name, runs an operation to its end through finish, then
 * reads the model's getters and the requests the transport recorded. Replies have to be scripted
 * before the operation starts. Errors from the engine end up in failure() rather than as
 * exceptions, so finish also passes for a refused call and the test must look at failure() itself.
 */
#include "DashboardModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QJsonArray>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

// Runs a model operation to its end; none of them throws to the pane.
#define finish(task) QVERIFY(!settle(task).failed)

// A test that talks to an engine builds its own ScriptedEngine, so neither replies nor recorded
// requests carry over from one test or data row to the next.
class TstDashboardModel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test. The summary groups its digits, and with the
    // locale fixed the expected "12,345" does not depend on the settings of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void emptyReplyGivesDefaults()
    {
        ScriptedEngine e;
        e.transport->onResult("dashboard", {});
        e.transport->onResult("presets", {});
        e.transport->onResult("settings_state", {});
        DashboardModel m(e.engine);
        // The summary already has its wording before load is called, and an empty reply leaves it
        // as it is.
        QCOMPARE(m.summary(), QString("Nothing renamed yet. Drop a folder into Rename Files to begin."));
        finish(m.load());
        // The order of the three calls matters: aFailingStepStopsTheLoad counts on it to tell
        // which parts were read before a failure.
        QCOMPARE(e.transport->methods(), QStringList({"dashboard", "presets", "settings_state"}));
        QCOMPARE(m.greeting(), QString("Hello"));
        QCOMPARE(m.emoji(), QString("\u2600\ufe0f"));
        QCOMPARE(m.name(), QString());
        QCOMPARE(m.files(), 0);
        QVERIFY(!m.hasData());
        QVERIFY(m.recent().isEmpty());
        QCOMPARE(m.appearance(), QString("system"));
        QVERIFY(m.loaded());
        QCOMPARE(m.failure(), QString());
    }

    // A value counts only when it has the expected JSON type; otherwise the default stands. Wrong
    // ones are planted among good ones here: "12" for dated reads as 0, 5 for time_basis as an
    // empty string, "yes" for place_lookup as false and 7 for path as an empty string.
    void readsTheReplyByType()
    {
        ScriptedEngine e;
        e.transport->onResult(
            "dashboard",
            QJsonObject{
                {"greeting", QJsonObject{{"text", "Good evening"}, {"emoji", "🌙"}, {"name", "Inside"}}},
                {"name", "Ada"},
                {"dated", "12"},
                {"has_data", true},
                {"totals", QJsonObject{{"files", 1234}, {"runs", 3}, {"time_saved", "10 hours"}, {"time_basis", 5}}},
                {"week", QJsonObject{{"files", 1}}},
                {"recent", QJsonArray{QJsonObject{{"when", "2026-12-31 10:00"}, {"old", "a.pdf"}, {"new", "b.pdf"}},
                                      QJsonObject{{"kind", "copy"}, {"path", 7}}}}});
        e.transport->onResult(
            "presets", QJsonObject{{"presets", QJsonArray{QJsonObject{{"name", "Letters"}}}}, {"active", "Letters"}});
        e.transport->onResult("settings_state", QJsonObject{{"values", QJsonObject{{"ai_enabled", true},
                                                                                   {"place_lookup", "yes"},
                                                                                   {"appearance", "dark"}}}});
        DashboardModel m(e.engine);
        finish(m.load());
        QCOMPARE(m.greeting(), QString("Good evening"));
        QCOMPARE(m.name(), QString("Ada")); // only the top-level name
        QCOMPARE(m.dated(), 0);             // a string is not a count
        QCOMPARE(m.files(), 1234);
        QCOMPARE(m.timeSaved(), QString("10 hours"));
        QCOMPARE(m.timeBasis(), QString());
        // The week's single file takes the singular, and the 0 is the dated value that came as a
        // string.
        QCOMPARE(m.summary(), QString("1 file this week, and 0 documents dated so far."));
        QCOMPARE(m.recent().size(), 2);
        QCOMPARE(m.recent()[0].oldName, QString("a.pdf"));
        QCOMPARE(m.recent()[1].kind, QString("copy"));
        QCOMPARE(m.recent()[1].path, QString());
        // Neither row of the reply carries an id, so the list gives them out itself, and two rows
        // must not share one.
        QVERIFY(m.recent()[0].id != m.recent()[1].id);
        QCOMPARE(m.tasks().size(), 1);
        QCOMPARE(m.activeTask(), QString("Letters"));
        QVERIFY(m.aiEnabled());
        QVERIFY(!m.placeLookupEnabled());
        QCOMPARE(m.appearance(), QString("dark"));
    }

    void summaryWording_data()
    {
        QTest::addColumn<qint64>("week");
        QTest::addColumn<qint64>("dated");
        QTest::addColumn<QString>("text");
        // Only the file half has a singular. The document half keeps its plural for 1 as well, and
        // 0 files takes the plural too.
        QTest::newRow("one") << qint64(1) << qint64(1) << "1 file this week, and 1 documents dated so far.";
        QTest::newRow("none this week") << qint64(0) << qint64(5) << "0 files this week, and 5 documents dated so far.";
        QTest::newRow("grouped") << qint64(12345) << qint64(1000000)
                                 << "12,345 files this week, and 1,000,000 documents dated so far.";
    }
    void summaryWording()
    {
        QFETCH(qint64, week);
        QFETCH(qint64, dated);
        QFETCH(QString, text);
        ScriptedEngine e;
        e.transport->onResult(
            "dashboard", QJsonObject{{"has_data", true}, {"dated", dated}, {"week", QJsonObject{{"files", week}}}});
        e.transport->onResult("presets", {});
        e.transport->onResult("settings_state", {});
        DashboardModel m(e.engine);
        finish(m.load());
        QCOMPARE(m.summary(), text);
    }

    void aRecentElementNotAnObjectEmptiesTheList()
    {
        // One bad element costs the whole list instead of being skipped: the good row with "a" is
        // lost because a 3 follows it. An object where the array should be gives an empty list as
        // well.
        QCOMPARE(Activity::listFrom(QJsonArray{QJsonObject{{"old", "a"}}, 3}).size(), 0);
        QCOMPARE(Activity::listFrom(QJsonObject{}).size(), 0);
    }

    // Which call fails, and what stays as read before it.
    void aFailingStepStopsTheLoad_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<int>("tasks");
        QTest::newRow("dashboard") << "dashboard" << QStringList{"dashboard"} << false << 0;
        // When presets fails, has_data from the first reply stays but no task was read. When
        // settings_state fails, the one task "A" is there too.
        QTest::newRow("presets") << "presets" << QStringList{"dashboard", "presets"} << true << 0;
        QTest::newRow("settings") << "settings_state" << QStringList{"dashboard", "presets", "settings_state"} << true
                                  << 1;
    }
    void aFailingStepStopsTheLoad()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, sent);
        QFETCH(bool, hasData);
        QFETCH(int, tasks);
        ScriptedEngine e;
        e.transport->onResult("dashboard", QJsonObject{{"has_data", true}});
        e.transport->onResult("presets", QJsonObject{{"presets", QJsonArray{QJsonObject{{"name", "A"}}}}});
        e.transport->onResult("settings_state", QJsonObject{{"values", QJsonObject{{"ai_enabled", true}}}});
        // The good reply scripted above has to go first, so that the error is the only answer left
        // for this method.
        e.transport->forget(failing);
        e.transport->onError(failing, "The store is busy.");
        DashboardModel m(e.engine);
        QSignalSpy loaded(&m, &DashboardModel::loadedChanged);
        finish(m.load());
        QCOMPARE(e.transport->methods(), sent);
        QCOMPARE(m.failure(), QString("The store is busy."));
        // The signal comes once although the load failed: loaded means that the attempt has ended,
        // not that it succeeded. Something waiting for it is therefore released in both cases.
        QCOMPARE(loaded.count(), 1);
        QVERIFY(m.loaded());
        QCOMPARE(m.hasData(), hasData);
        QCOMPARE(m.tasks().size(), tasks);
        // The settings are read last, so in all three rows they stay at their defaults, either
        // because that call failed or because the load stopped before it. The scripted ai_enabled
        // must not show.
        QVERIFY(!m.aiEnabled());
        QCOMPARE(m.appearance(), QString("system"));
    }

    // Off turns at once; a refused update puts the switch back and shows why.
    void networkSwitch_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void networkSwitch()
    {
        QFETCH(bool, refused);
        ScriptedEngine e;
        // With no warning needed the operation never waits for answerWarning, so finish can run it
        // to its end.
        e.transport->onResult("warning_state", {{"needed", false}});
        if (refused)
            e.transport->onError("settings_update", "Confirm the privacy warning for AI before switching it on.");
        else
            e.transport->onResult("settings_update", {});
        DashboardModel m(e.engine);
        finish(m.setNetworkFeatures(true));
        // The three settings travel in one patch, so they are accepted or refused together and the
        // model cannot end up with only some of them on.
        QCOMPARE(e.transport->requests.last().params,
                 QJsonObject(
                     {{"patch", QJsonObject{{"ai_enabled", true}, {"place_lookup", true}, {"media_lookup", true}}}}));
        QCOMPARE(m.aiEnabled(), !refused);
        QCOMPARE(m.placeLookupEnabled(), !refused);
        QCOMPARE(m.mediaLookupEnabled(), !refused);
        QCOMPARE(m.failure(),
                 refused ? QString("Confirm the privacy warning for AI before switching it on.") : QString());

        // Off asks no warning.
        e.transport->requests.clear();
        // In the refused row the scripted error would turn down the switching off as well, so it
        // is replaced by a success.
        e.transport->forget("settings_update");
        e.transport->onResult("settings_update", {});
        // The task is kept instead of being run to its end, because the switch has to read off as
        // soon as the call returns. This says something only in the accepted row; in the refused
        // one AI was off already.
        auto off = m.setNetworkFeatures(false);
        QVERIFY(!m.aiEnabled());
        finish(std::move(off));
        QCOMPARE(e.transport->methods(), QStringList{"settings_update"});
    }

    // On asks each feature's own warning in turn and sends the change only
    // once every one was confirmed; one declined sends nothing.
    void networkSwitchGoesThroughEveryWarning()
    {
        ScriptedEngine e;
        const auto warning = [](const char* title) {
            return QJsonObject{{"needed", true}, {"title", title}, {"points", QJsonArray{"p"}}};
        };
        // Three replies under one method are handed out in the order they were scripted, one for
        // each question, so the titles tell which question is being asked.
        e.transport->onResult("warning_state", warning("AI?"));
        e.transport->onResult("warning_state", warning("Places?"));
        e.transport->onResult("warning_state", warning("Titles?"));
        e.transport->onResult("settings_update", {});
        DashboardModel m(e.engine);
        // The operation stops at each warning until answerWarning is called, so finish here would
        // wait for an answer that nobody gives. The task is held and finished after the loop.
        auto on = m.setNetworkFeatures(true);
        QStringList titles;
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(m.hasPendingWarning());
            titles << m.pendingWarning().title;
            QVERIFY(!m.aiEnabled());
            m.answerWarning(true);
            // hasPendingWarning could still be true for the warning just answered, and the next
            // round would then read the same title twice. Waiting for a new title prevents that;
            // after the third answer (i == 2) no other title is due.
            QTRY_VERIFY(i == 2 || m.pendingWarning().title != titles.last());
        }
        finish(std::move(on));
        QCOMPARE(titles, (QStringList{"AI?", "Places?", "Titles?"}));
        QStringList keys;
        // Joining method and key shows the pairing: a feature's warning is acknowledged before the
        // next feature's is asked for. The warnings use the keys ai, location and media, not the
        // names of the settings in the patch.
        for (const auto& r : e.transport->requests)
            if (r.method != QLatin1String("settings_update"))
                keys << r.method + ":" + r.params.value("key").toString();
        QCOMPARE(keys,
                 (QStringList{"warning_state:ai", "acknowledge_warning:ai", "warning_state:location",
                              "acknowledge_warning:location", "warning_state:media", "acknowledge_warning:media"}));
        QCOMPARE(e.transport->methods().last(), QString("settings_update"));
        QVERIFY(m.aiEnabled() && m.placeLookupEnabled() && m.mediaLookupEnabled());

        // Declining the second warning leaves every feature off and sends no change.
        ScriptedEngine e2;
        e2.transport->onResult("warning_state", warning("AI?"));
        e2.transport->onResult("warning_state", warning("Places?"));
        DashboardModel m2(e2.engine);
        auto declined = m2.setNetworkFeatures(true);
        QTRY_VERIFY(m2.hasPendingWarning());
        m2.answerWarning(true);
        QTRY_COMPARE(m2.pendingWarning().title, QString("Places?"));
        // AI's own warning was confirmed by now, yet AI must not go on alone: the three features
        // stand or fall together.
        m2.answerWarning(false);
        finish(std::move(declined));
        QVERIFY(!m2.hasPendingWarning());
        QVERIFY(!e2.transport->methods().contains("settings_update"));
        QVERIFY(!m2.aiEnabled() && !m2.placeLookupEnabled());
    }

    void toggleAppearance_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<QString>("next");
        // Only "system" looks at systemDark, and turns to the opposite of what is on screen.
        // "light" and "dark" swap whatever the desktop does, and an unknown look such as "sepia"
        // goes to "dark".
        QTest::newRow("system dark") << "system" << true << "light";
        QTest::newRow("system light") << "system" << false << "dark";
        QTest::newRow("light") << "light" << true << "dark";
        QTest::newRow("dark") << "dark" << false << "light";
        QTest::newRow("other") << "sepia" << true << "dark";
    }
    void toggleAppearance()
    {
        QFETCH(QString, stored);
        QFETCH(bool, systemDark);
        QFETCH(QString, next);
        ScriptedEngine e;
        e.transport->onResult("dashboard", {});
        e.transport->onResult("presets", {});
        e.transport->onResult("settings_state", QJsonObject{{"values", QJsonObject{{"appearance", stored}}}});
        e.transport->onResult("settings_update", {});
        DashboardModel m(e.engine);
        // The toggle starts from the stored look, so the settings have to be loaded first; without
        // this each row would start from "system".
        finish(m.load());
        finish(m.toggleAppearance(systemDark));
        QCOMPARE(m.appearance(), next);
        QCOMPARE(e.transport->requests.last().params, QJsonObject({{"patch", QJsonObject{{"appearance", next}}}}));
    }

    void applyMakesTheTaskActiveOnlyOnSuccess()
    {
        ScriptedEngine e;
        e.transport->onResult("preset_apply", {});
        DashboardModel m(e.engine);
        finish(m.apply("Letters"));
        QCOMPARE(e.transport->requests.last().params, QJsonObject({{"name", "Letters"}}));
        QCOMPARE(m.activeTask(), QString("Letters"));
        // The same model is used again on purpose: "Letters" from the first call must outlive the
        // refusal of "Deeds". A model that set the name before the reply came would show "Deeds"
        // here.
        e.transport->forget("preset_apply");
        e.transport->onError("preset_apply", "There is no task called “Deeds”.");
        finish(m.apply("Deeds"));
        QCOMPARE(m.activeTask(), QString("Letters"));
        QCOMPARE(m.failure(), QString("There is no task called “Deeds”."));
    }
};

// The macro supplies main. The moc output is included below it because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TstDashboardModel)
#include "tst_dashboardmodel.moc"
