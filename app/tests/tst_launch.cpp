/*
 * Runs the launch task and the display version lookup against a scripted engine. The launch tests
 * put recording lambdas in place of the real steps, queue replies for the two requests the task
 * makes, run it to its end with settle and then compare what was recorded. Broken replies stand
 * beside good ones in the data rows, and none of them may make the task fail. Replies have to be
 * queued before the task runs, since the transport's fallback answers anything unscripted with an
 * error. The last test drives Updates directly and uses no launch steps.
 */
#include "LaunchSequence.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "Updates.h"

#include <QtTest>

class TestLaunch : public QObject {
    Q_OBJECT

    struct Seen {
        // Holds the steps in the order they ran. Appearance and folder lists do not enter
        // themselves here, so their place in the sequence is not checked.
        QStringList order;
        // A marker no reply contains, so a step that never ran differs from one that was given
        // "system" or an empty string.
        QString appearance = QStringLiteral("(untouched)");
        // -1 means the step never ran, 0 that the icon was turned off, 1 that it was turned on.
        int iconShown = -1;
        int panelOpened = 0;
        // Counts deliveries, which tells an empty list handed to the panel from no list at all.
        int folderLists = 0;
        QJsonArray folders;
    };

    // The lambdas keep a reference to `seen`, so it has to outlive both the returned steps and the
    // task that runs them.
    static LaunchSteps recording(Seen& seen)
    {
        LaunchSteps steps;
        steps.restoreFolders = [&seen]() -> QCoro::Task<> {
            seen.order.append("restore");
            co_return;
        };
        steps.applyAppearance = [&seen](const QString& a) { seen.appearance = a; };
        steps.showMenuBarIcon = [&seen](bool on) {
            seen.order.append("icon");
            seen.iconShown = on ? 1 : 0;
        };
        steps.openMenuPanelForReview = [&seen] {
            seen.order.append("panel");
            ++seen.panelOpened;
        };
        steps.setPanelFolders = [&seen](const QJsonArray& f) {
            ++seen.folderLists;
            seen.folders = f;
        };
        steps.loadTokenCatalog = [&seen]() -> QCoro::Task<> {
            seen.order.append("tokens");
            co_return;
        };
        steps.loadChipCatalog = [&seen]() -> QCoro::Task<> {
            seen.order.append("chips");
            co_return;
        };
        steps.loadDisplayVersion = [&seen]() -> QCoro::Task<> {
            seen.order.append("version");
            co_return;
        };
        return steps;
    }

private slots:
    void settingsDecideAppearanceAndIcon_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("appearance");
        QTest::addColumn<int>("icon");
        QTest::newRow("dark, no icon")
            << R"({"ok":true,"result":{"values":{"menu_bar_icon":false,"appearance":"dark"}}})"
            << "dark" << 0;
        // A wrong type counts as a missing value: the string "no" does not hide the icon, and the
        // absent appearance becomes "system".
        QTest::newRow("icon not a boolean") << R"({"ok":true,"result":{"values":{"menu_bar_icon":"no"}}})"
                                            << "system" << 1;
        QTest::newRow("appearance not a string") << R"({"ok":true,"result":{"values":{"appearance":3}}})"
                                                 << "system" << 1;
        // Without a usable values object the appearance step is not called at all, in contrast to
        // the rows above, yet the icon still gets its default of on.
        QTest::newRow("no values") << R"({"ok":true,"result":{}})"
                                   << "(untouched)" << 1;
        QTest::newRow("values not a dictionary") << R"({"ok":true,"result":{"values":[]}})"
                                                 << "(untouched)" << 1;
        QTest::newRow("failure") << R"({"ok":false,"error":"x"})"
                                 << "(untouched)" << 1;
    }
    void settingsDecideAppearanceAndIcon()
    {
        QFETCH(QString, reply);
        QFETCH(QString, appearance);
        QFETCH(int, icon);
        ScriptedEngine s;
        s.transport->onLine("settings_state", reply);
        // An empty success keeps the second request out of the picture, so the rows differ only in
        // the settings reply.
        s.transport->onResult("watch_state", {});
        Seen seen;
        const LaunchSteps steps = recording(seen);
        QVERIFY(!settle(runLaunchTask(s.engine, steps)).failed);
        QCOMPARE(seen.appearance, appearance);
        QCOMPARE(seen.iconShown, icon);
        // The panel step runs once even in the row that turns the icon off.
        QCOMPARE(seen.panelOpened, 1);
        QCOMPARE(seen.order, (QStringList{"restore", "icon", "panel", "tokens", "chips", "version"}));
        QCOMPARE(s.transport->methods(), (QStringList{"settings_state", "watch_state"}));
    }

    void watchedFoldersReachThePanel_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("lists");
        QTest::addColumn<int>("count");
        QTest::newRow("two folders") << R"({"ok":true,"result":{"folders":[{"path":"/a"},{"path":"/b"}]}})" << 1 << 2;
        QTest::newRow("empty list") << R"({"ok":true,"result":{"folders":[]}})" << 1 << 0;
        QTest::newRow("missing") << R"({"ok":true,"result":{}})" << 0 << 0;
        QTest::newRow("not an array") << R"({"ok":true,"result":{"folders":{"path":"/a"}}})" << 0 << 0;
        // One bad entry rejects the whole list; "/a" is not delivered on its own.
        QTest::newRow("entry not a dictionary") << R"({"ok":true,"result":{"folders":[{"path":"/a"},3]}})" << 0 << 0;
        QTest::newRow("failure") << R"({"ok":false,"error":"x"})" << 0 << 0;
    }
    void watchedFoldersReachThePanel()
    {
        QFETCH(QString, reply);
        QFETCH(int, lists);
        QFETCH(int, count);
        ScriptedEngine s;
        s.transport->onResult("settings_state", {});
        s.transport->onLine("watch_state", reply);
        Seen seen;
        const LaunchSteps steps = recording(seen);
        QVERIFY(!settle(runLaunchTask(s.engine, steps)).failed);
        QCOMPARE(seen.folderLists, lists);
        // When nothing was delivered this is the untouched empty array, so the count of 0 means
        // something only together with `lists`.
        QCOMPARE(seen.folders.size(), count);
    }

    void displayVersionLoadsOnce()
    {
        ScriptedEngine s;
        Updates updates(s.engine, QStringLiteral("0.1.0"));
        QCOMPARE(updates.version(), QStringLiteral("0.1.0"));

        s.transport->onLine("version", R"({"ok":true,"result":{"beta":true}})");
        // The first load takes the reply without a display version, the second takes this one.
        s.transport->onLine("version", R"({"ok":true,"result":{"display_version":"2.3 beta","beta":true}})");
        QVERIFY(!settle(updates.loadDisplayVersion()).failed);
        QVERIFY(updates.beta());
        QCOMPARE(updates.version(), QStringLiteral("0.1.0")); // no text yet: ask again next time
        QVERIFY(!settle(updates.loadDisplayVersion()).failed);
        QCOMPARE(updates.version(), QStringLiteral("2.3 beta"));
        QVERIFY(!settle(updates.loadDisplayVersion()).failed);
        // Three loads, two requests: once a version text has arrived, the third load has nothing
        // to ask.
        QCOMPARE(s.transport->requests.size(), 2);

        // Nothing is scripted here, so the lookup gets an error reply. It still ends normally, and
        // the empty starting version reads as "unknown".
        ScriptedEngine broken;
        Updates quiet(broken.engine, QString());
        QVERIFY(!settle(quiet.loadDisplayVersion()).failed);
        QCOMPARE(quiet.version(), QStringLiteral("unknown"));
    }
};

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
