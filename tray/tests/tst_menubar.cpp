// The tray item's controller against a scripted engine: the drop flow and its
// status lines, the queue of drops, the panel's commands and keys.
#include "MenuBar.h"
#include "MenuBarPanelModel.h"
#include "EngineSession.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QJsonArray>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// A folder entry as the engine would list it. Values in `extra` go in last and replace a default
// with the same key, so {"exists", false} makes a missing folder. The name is the path's last
// segment, "Inbox" for "/w/Inbox".
QJsonObject folder(const QString& path, QJsonObject extra = {})
{
    QJsonObject f{{"path", path}, {"name", path.section('/', -1)}, {"exists", true}, {"readable", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        f.insert(it.key(), it.value());
    return f;
}

// Local URLs from scan0.pdf upwards. Nothing is created on disk: the scripted engine only receives
// the paths.
QList<QUrl> files(int n)
{
    QList<QUrl> out;
    for (int i = 0; i < n; ++i)
        out.append(QUrl::fromLocalFile(QStringLiteral("/home/ana/Desktop/scan%1.pdf").arg(i)));
    return out;
}

// One reply to a status poll. The phase is inserted last, so it wins over a "phase" in `extra`;
// keys such as "done" and "errors" pass through.
QJsonObject status(const QString& phase, QJsonObject extra = {})
{
    extra.insert("phase", phase);
    return extra;
}

// A controller wired to a scripted engine, with two active folders and its waits cut to
// milliseconds. Members are built in the order they stand: the bar takes the engine and the panel,
// so both must be declared before it.
struct Fixture {
    ScriptedEngine s;
    MenuBarPanelModel panel{nullptr};
    MenuBar bar{s.engine, panel};
    QStringList lines; // every status line the folder "/w/Inbox" showed, in order
    int hidden = 0;

    Fixture()
    {
        MenuBar::Timing t;
        t.poll = 1ms;
        t.hold = 40ms;
        t.hoverDwell = 5ms;
        t.dragDwell = 5ms;
        t.grace = 30ms;
        bar.setTiming(t);
        bar.hideIcon = [this] { ++hidden; };
        panel.setFolders(readWatchFolders({{"folders", QJsonArray{folder("/w/Inbox"), folder("/w/Scans")}}}));
        QObject::connect(&panel, &MenuBarPanelModel::dropStatusChanged, [this] {
            const QString line = panel.dropStatus().value("/w/Inbox").toString();
            // The signal also comes when another folder's line changes. Recording only a changed
            // text lets a test compare the whole list without knowing how many signals there were.
            if (lines.isEmpty() || lines.last() != line)
                lines.append(line);
        });
        // These are the replies of a drop that succeeds. New replies queue behind the ones already
        // scripted, so a test that wants a different answer from one of these methods calls
        // forget() first.
        s.transport->onResult("watch_state", {{"folders", QJsonArray{folder("/w/Inbox"), folder("/w/Scans")}}});
        s.transport->onResult("menu_plan", {{"job", 7}});
        s.transport->onResult("menu_execute", {});
    }
    // Runs until every drop has ended and its line has gone.
    bool settled()
    {
        // With nothing pending, dropsDone has already been sent and waiting for it would time out.
        // The event loop does not run between this check and the spy, so an end in between can't
        // be missed.
        if (bar.dropsPending() > 0) {
            QSignalSpy done(&bar, &MenuBar::dropsDone);
            if (!done.wait(5000))
                return false;
        }
        // The last line outlives dropsDone by the hold time, 40 ms unless a test sets another.
        // Both waits give up after five seconds and return false.
        return QTest::qWaitFor([this] { return panel.dropStatus().isEmpty(); }, 5000);
    }
    QList<ScriptedTransport::Request> requestsOf(const QString& method) const
    {
        QList<ScriptedTransport::Request> out;
        for (const auto& r : s.transport->requests)
            if (r.method == method)
                out.append(r);
        return out;
    }
};

} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data fills the table for the slot
// it is named after, which then runs once per row. The scripted tests build their own Fixture, so
// replies, lines and counters do not pass from one row or test to the next.
class TestMenuBar : public QObject {
    Q_OBJECT
private slots:
    // A row gives the number of files dropped, the status replies in the order the polls take
    // them, the lines the folder must show, and whether a copy was asked for. "ready" ends
    // planning and leads to menu_execute; "finished" ends copying. The lines end in "" because the
    // text is cleared after its hold.
    void dropFlowLines_data()
    {
        QTest::addColumn<int>("dropped");
        QTest::addColumn<QList<QJsonObject>>("statuses");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("executed");
        QTest::newRow("one file") << 1
                                  << QList<QJsonObject>{status("scanning"), status("ready"), status("running"),
                                                        status("finished", {{"done", 1}})}
                                  << QStringList{"Filing 1 file…", "Filed 1 file.", ""} << true;
        // The closing count is the engine's "done", not the number dropped: 3 go in, done is 2,
        // and the line says 2 files.
        QTest::newRow("three, two done") << 3 << QList<QJsonObject>{status("ready"), status("finished", {{"done", 2}})}
                                         << QStringList{"Filing 3 files…", "Filed 2 files.", ""} << true;
        QTest::newRow("finished without done counts the dropped files")
            << 2 << QList<QJsonObject>{status("ready"), status("finished")}
            << QStringList{"Filing 2 files…", "Filed 2 files.", ""} << true;
        // An empty list of errors counts as none, and the fallback text depends on the stage: this
        // one belongs to planning, "Something went wrong." to copying.
        QTest::newRow("planning error without errors")
            << 1 << QList<QJsonObject>{status("scanning"), status("error", {{"errors", QJsonArray{}}})}
            << QStringList{"Filing 1 file…", "Could not read that file.", ""} << false;
        // Of several errors the first becomes the line; "x" is not shown.
        QTest::newRow("planning error with errors")
            << 1 << QList<QJsonObject>{status("error", {{"errors", QJsonArray{"\"a.pdf\" is already in Inbox.", "x"}}})}
            << QStringList{"Filing 1 file…", "\"a.pdf\" is already in Inbox.", ""} << false;
        QTest::newRow("copy cancelled with errors")
            << 1 << QList<QJsonObject>{status("ready"), status("cancelled", {{"errors", QJsonArray{"Disk full."}}})}
            << QStringList{"Filing 1 file…", "Disk full.", ""} << true;
        QTest::newRow("copy error without errors")
            << 1 << QList<QJsonObject>{status("ready"), status("error")}
            << QStringList{"Filing 1 file…", "Something went wrong.", ""} << true;
        // The poll ends on a phase that is not the stage's own working phase.
        const QString lost = "Datewright lost track of these files. Drop them again.";
        QTest::newRow("idle while planning")
            << 1 << QList<QJsonObject>{status("idle")} << QStringList{"Filing 1 file…", lost, ""} << false;
        QTest::newRow("unknown phase while copying") << 1 << QList<QJsonObject>{status("ready"), status("paused")}
                                                     << QStringList{"Filing 1 file…", lost, ""} << true;
        QTest::newRow("no phase") << 1 << QList<QJsonObject>{QJsonObject{{"done", 1}}}
                                  << QStringList{"Filing 1 file…", lost, ""} << false;
        // While planning, "scanning" means keep polling. After "ready" the same phase ends the
        // drop with the lost line, so each stage has to know its own working phase.
        QTest::newRow("scanning while copying") << 1 << QList<QJsonObject>{status("ready"), status("scanning")}
                                                << QStringList{"Filing 1 file…", lost, ""} << true;
    }
    void dropFlowLines()
    {
        QFETCH(int, dropped);
        QFETCH(QList<QJsonObject>, statuses);
        Fixture f;
        // Queued before the drop, because polling starts from it. Each poll takes the next reply,
        // so the list plays out as the job's progress.
        for (const QJsonObject& st : statuses)
            f.s.transport->onResult("menu_status", st);
        f.bar.dropOnFolder("/w/Inbox", files(dropped));
        QVERIFY(f.settled());
        QTEST(f.lines, "lines");
        QTEST(!f.requestsOf("menu_execute").isEmpty(), "executed");

        // The requests name the drop's folder and its job.
        const auto plan = f.requestsOf("menu_plan");
        // A failed QCOMPARE returns from the test, so plan[0] below is not reached with an empty
        // list.
        QCOMPARE(plan.size(), 1);
        QCOMPARE(plan[0].params["folder_path"].toString(), "/w/Inbox");
        QCOMPARE(plan[0].params["paths"].toArray().size(), dropped);
        QCOMPARE(plan[0].params["paths"].toArray()[0].toString(), "/home/ana/Desktop/scan0.pdf");
        // 7 is the job number the scripted menu_plan reply handed out; the polls and the copy must
        // carry it on.
        for (const auto& r : f.requestsOf("menu_status"))
            QCOMPARE(r.params["job"].toInt(), 7);
        for (const auto& r : f.requestsOf("menu_execute")) {
            QCOMPARE(r.params["mode"].toString(), "copy");
            QCOMPARE(r.params["output"].toString(), "/w/Inbox");
            QCOMPARE(r.params["job"].toInt(), 7);
        }
        // In every outcome the list is read again.
        QCOMPARE(f.s.transport->methods().last(), "watch_state");
    }

    // An error from the call itself, rather than from a status reply, ends the drop with the
    // error's own text. A refused plan gives no job to ask about, so no menu_status may follow it.
    void failedCallsBecomeTheLine()
    {
        Fixture f;
        f.s.transport->forget("menu_plan");
        f.s.transport->onError("menu_plan", "Files dropped on the tray icon are still being filed.");
        f.bar.dropOnFolder("/w/Inbox", files(1));
        QVERIFY(f.settled());
        QCOMPARE(f.lines, (QStringList{"Filing 1 file…", "Files dropped on the tray icon are still being filed.", ""}));
        QVERIFY(f.requestsOf("menu_status").isEmpty());

        Fixture g;
        g.s.transport->onResult("menu_status", status("ready"));
        g.s.transport->forget("menu_execute");
        g.s.transport->onError("menu_execute", "No.");
        g.bar.dropOnFolder("/w/Inbox", files(1));
        QVERIFY(g.settled());
        QCOMPARE(g.lines, (QStringList{"Filing 1 file…", "No.", ""}));
    }

    // The scripted job stays in "scanning". With a poll every 2 ms and a limit of 60 ms, the
    // controller stops after about 30 polls at most. The limit has to stay far below settled()'s
    // five seconds, or the test's own wait would run out first.
    void thePollGivesUpAfterItsTimeLimit()
    {
        Fixture f;
        MenuBar::Timing t;
        t.poll = 2ms;
        t.pollLimit = 60ms;
        t.hold = 10ms;
        f.bar.setTiming(t);
        f.s.transport->onResult("menu_status", status("scanning")); // for ever
        f.bar.dropOnFolder("/w/Inbox", files(1));
        QVERIFY(f.settled());
        QCOMPARE(f.lines,
                 (QStringList{"Filing 1 file…",
                              "Filing took too long, so Datewright stopped waiting. Drop the files again.", ""}));
    }

    void dropsAreFiledOneAtATimeInOrder()
    {
        Fixture f;
        // Each drop: planned, read, copied; the second may not start before the first has ended.
        for (int i = 0; i < 2; ++i) {
            f.s.transport->onResult("menu_status", status("scanning"));
            f.s.transport->onResult("menu_status", status("ready"));
            f.s.transport->onResult("menu_status", status("running"));
            // "done" is 1 for the first drop and 2 for the second. Both drops draw on this one
            // queue of replies, so a second drop that started early would take replies meant for
            // the first, and Inbox could end up with the wrong count.
            f.s.transport->onResult("menu_status", status("finished", {{"done", i + 1}}));
        }
        f.bar.dropOnFolder("/w/Inbox", files(1));
        f.bar.dropOnFolder("/w/Scans", files(2));
        // Checked before the event loop runs again, so neither drop can have ended: the count
        // takes in the drop being filed as well as the one waiting.
        QCOMPARE(f.bar.dropsPending(), 2);
        // Both are accepted at once.
        QCOMPARE(f.panel.dropStatus().value("/w/Scans").toString(), "Filing 2 files…");
        QSignalSpy scansLines(&f.panel, &MenuBarPanelModel::dropStatusChanged);
        QVERIFY(f.settled());

        // Plans and copies in one list with the folder each names: a plan gives it as folder_path,
        // a copy as output. A second plan sent before the first copy would show up here as a
        // changed order.
        QStringList flow;
        for (const auto& r : f.s.transport->requests)
            if (r.method == "menu_plan" || r.method == "menu_execute")
                flow.append(r.method + " " +
                            r.params.value(r.method == "menu_plan" ? "folder_path" : "output").toString());
        QCOMPARE(flow, (QStringList{"menu_plan /w/Inbox", "menu_execute /w/Inbox", "menu_plan /w/Scans",
                                    "menu_execute /w/Scans"}));
        QCOMPARE(f.lines, (QStringList{"Filing 1 file…", "Filed 1 file.", ""}));
    }

    void aNewerLineIntoTheSameFolderIsKept()
    {
        Fixture f;
        MenuBar::Timing t;
        t.poll = 1ms;
        t.hold = 150ms;
        f.bar.setTiming(t);
        f.s.transport->onResult("menu_status", status("ready"));
        f.s.transport->onResult("menu_status", status("finished", {{"done", 1}}));
        f.s.transport->onResult("menu_status", status("ready"));
        f.s.transport->onResult("menu_status", status("error", {{"errors", QJsonArray{"Second drop failed."}}}));
        f.bar.dropOnFolder("/w/Inbox", files(1));
        // The second drop is made only once the first one's result is showing, so its "Filing"
        // line replaces a result that is still being held. The four replies above serve two per
        // drop.
        QVERIFY(QTest::qWaitFor([&] { return f.lines.contains("Filed 1 file."); }, 5000));
        f.bar.dropOnFolder("/w/Inbox", files(1));
        QVERIFY(QTest::qWaitFor([&] { return f.lines.contains("Second drop failed."); }, 5000));
        // The first drop's hold ends while the second's line stands.
        QTest::qWait(100);
        QCOMPARE(f.panel.dropStatus().value("/w/Inbox").toString(), "Second drop failed.");
        QVERIFY(f.settled());
        QCOMPARE(f.lines,
                 (QStringList{"Filing 1 file…", "Filed 1 file.", "Filing 1 file…", "Second drop failed.", ""}));
    }

    // A drop on the row names no folder, so the controller takes the first active one in the list.
    // Paused and missing folders are passed over; when none is left it returns false and sends
    // nothing.
    void theRowDropGoesToTheFirstActiveFolder()
    {
        Fixture f;
        f.panel.setFolders(readWatchFolders({{"folders", QJsonArray{folder("/w/Paused", {{"enabled", false}}),
                                                                    folder("/w/Gone", {{"exists", false}})}}}));
        QVERIFY(!f.bar.dropOnDisclose(files(1)));
        QTest::qWait(5);
        QVERIFY(f.requestsOf("menu_plan").isEmpty());
        QVERIFY(f.panel.dropStatus().isEmpty());

        f.panel.setFolders(
            readWatchFolders({{"folders", QJsonArray{folder("/w/Paused", {{"enabled", false}}), folder("/w/Inbox")}}}));
        f.s.transport->onResult("menu_status", status("ready"));
        f.s.transport->onResult("menu_status", status("finished"));
        QVERIFY(f.bar.dropOnDisclose(files(1)));
        QVERIFY(f.settled());
        // value(0) gives an empty request when the list has none, so a missing plan fails the
        // comparison instead of indexing past the end.
        QCOMPARE(f.requestsOf("menu_plan").value(0).params["folder_path"].toString(), "/w/Inbox");
        // Only local files are filed; a drop of none is nothing.
        const int before = int(f.s.transport->requests.size());
        f.bar.dropOnFolder("/w/Inbox", {QUrl("https://example.org/a.pdf")});
        QTest::qWait(5);
        QCOMPARE(int(f.s.transport->requests.size()), before);
    }

    // Hiding does not depend on saving the setting: hideIcon is called once either way. Only a
    // failed save leaves a notice, which holds the engine's error and says how long the icon stays
    // away.
    void turningTheIconOffHidesItAndSaysWhenTheSettingFailed()
    {
        Fixture f;
        f.s.transport->onResult("settings_update", {});
        f.bar.turnOffIcon();
        QVERIFY(QTest::qWaitFor([&] { return f.hidden == 1; }, 2000));
        QCOMPARE(f.requestsOf("settings_update").value(0).params["patch"].toObject(),
                 (QJsonObject{{"menu_bar_icon", false}}));
        QCOMPARE(f.bar.notice(), QString());

        Fixture g;
        g.s.transport->onError("settings_update", "The settings could not be saved.");
        g.bar.turnOffIcon();
        QVERIFY(QTest::qWaitFor([&] { return g.hidden == 1; }, 2000));
        QVERIFY(g.bar.notice().contains("The settings could not be saved."));
        QVERIFY(g.bar.notice().contains("hidden until Datewright starts again"));
        g.bar.clearNotice();
        QCOMPARE(g.bar.notice(), QString());
    }

    // Columns: whether the sub-pane is open at the start, the key, whether the controller used it,
    // and both panes afterwards. The panel is open at the start of each row. A key that is not
    // used must leave both panes as they were.
    void keys_data()
    {
        QTest::addColumn<bool>("subpane");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("swallowed");
        QTest::addColumn<bool>("panelAfter");
        QTest::addColumn<bool>("subpaneAfter");
        QTest::newRow("right opens the sub-pane") << false << int(Qt::Key_Right) << true << true << true;
        QTest::newRow("right with the sub-pane passes") << true << int(Qt::Key_Right) << false << true << true;
        QTest::newRow("left closes the sub-pane") << true << int(Qt::Key_Left) << true << true << false;
        QTest::newRow("left without it passes") << false << int(Qt::Key_Left) << false << true << false;
        QTest::newRow("escape closes the sub-pane first") << true << int(Qt::Key_Escape) << true << true << false;
        QTest::newRow("escape then closes the panel") << false << int(Qt::Key_Escape) << true << false << false;
        QTest::newRow("other keys pass") << true << int(Qt::Key_A) << false << true << true;
    }
    void keys()
    {
        QFETCH(bool, subpane);
        QFETCH(int, key);
        Fixture f;
        // showSubpane() does nothing without an open panel and a measured row, so both are set up
        // first and the starting state is checked before the key is sent.
        f.panel.setDiscloseFrame(QRectF(6, 60, 274, 30));
        f.bar.togglePanel();
        if (subpane)
            f.bar.showSubpane();
        QCOMPARE(f.panel.subpaneOpen(), subpane);
        QTEST(f.bar.handleKey(key), "swallowed");
        QTEST(f.bar.panelOpen(), "panelAfter");
        QTEST(f.panel.subpaneOpen(), "subpaneAfter");
    }

    void subpaneOpensOnlyBesideAMeasuredRowAndClosesAfterTheGrace()
    {
        Fixture f;
        QSignalSpy shown(&f.bar, &MenuBar::subpaneShowRequested);
        f.bar.showSubpane(); // no panel
        f.bar.togglePanel();
        f.bar.showSubpane(); // the row has not been measured
        QCOMPARE(shown.count(), 0);
        f.panel.setDiscloseFrame(QRectF(6, 60, 274, 30));
        f.bar.discloseHover(true);
        QVERIFY(QTest::qWaitFor([&] { return f.panel.subpaneOpen(); }, 1000));
        QCOMPARE(shown.count(), 1);

        // Out of both panes briefly, then back: stays; out for longer: only the sub-pane closes.
        f.bar.paneHover(false);
        QTest::qWait(5);
        f.bar.paneHover(true);
        // 60 ms is twice the 30 ms grace. Had coming back after 5 ms not stopped the close, it
        // would have happened by now.
        QTest::qWait(60);
        QVERIFY(f.panel.subpaneOpen());
        f.bar.paneHover(false);
        QVERIFY(QTest::qWaitFor([&] { return !f.panel.subpaneOpen(); }, 1000));
        QVERIFY(f.bar.panelOpen());

        // A click on the row toggles; a click on the icon closes both.
        f.bar.discloseClicked();
        // Checked without a wait: a click opens the sub-pane at once, with no dwell as for
        // hovering.
        QVERIFY(f.panel.subpaneOpen());
        f.bar.discloseClicked();
        QVERIFY(!f.panel.subpaneOpen());
        f.bar.discloseClicked();
        f.bar.togglePanel();
        QVERIFY(!f.bar.panelOpen());
        QVERIFY(!f.panel.subpaneOpen());
        // Leaving the row before its dwell cancels it.
        f.bar.togglePanel();
        // No event loop runs between these two calls, so the 5 ms dwell can't have ended yet. The
        // 30 ms wait would let it end if it were still running.
        f.bar.discloseHover(true);
        f.bar.discloseHover(false);
        QTest::qWait(30);
        QVERIFY(!f.panel.subpaneOpen());
    }

    // Pausing sends watch_update and then asks for watch_state again, and the panel's list comes
    // from that second reply. The fixture starts with two active folders and the scripted reply
    // pauses one, so the count falls to 1.
    void pauseFromTheSubpaneReloadsTheList()
    {
        Fixture f;
        f.s.transport->onResult("watch_update", {});
        f.s.transport->forget("watch_state");
        f.s.transport->onResult(
            "watch_state", {{"folders", QJsonArray{folder("/w/Inbox", {{"enabled", false}}), folder("/w/Scans")}}});
        f.bar.startSetEnabled("/w/Inbox", false);
        QVERIFY(QTest::qWaitFor([&] { return f.panel.activeCount() == 1; }, 2000));
        QCOMPARE(f.requestsOf("watch_update").value(0).params["patch"].toObject(), (QJsonObject{{"enabled", false}}));

        // A failed pause still reloads; a reply without a list of folders leaves the list.
        f.s.transport->forget("watch_update");
        f.s.transport->onError("watch_update", "No.");
        f.s.transport->forget("watch_state");
        // One entry is a number, not a folder, and the whole reply is turned down. Had the good
        // entry been taken alone, the list would hold one folder instead of 2. The active count
        // stays 1 because Inbox is still paused from the step before.
        f.s.transport->onResult("watch_state", {{"folders", QJsonArray{folder("/w/Inbox"), 3}}});
        const int before = int(f.requestsOf("watch_state").size());
        f.bar.startSetEnabled("/w/Inbox", true);
        QVERIFY(QTest::qWaitFor([&] { return int(f.requestsOf("watch_state").size()) > before; }, 2000));
        // The wait above ends when the request has been sent; this gives its reply time to be
        // handled.
        QTest::qWait(5);
        QCOMPARE(f.panel.folders().size(), 2);
        QCOMPARE(f.panel.activeCount(), 1);
    }

    // Drops dropped back to back into two folders, filed by the real engine:
    // none is refused for another still being filed, each lands in its folder.
    void realEngineFilesQueuedDrops()
    {
        if (!EngineSession::available())
            QFAIL("DATEWRIGHT_ENGINE is not set");
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(root.mkpath("Inbox") && root.mkpath("Scans") && root.mkpath("desk"));
        QList<QUrl> first, second;
        // Letters 1 and 2 go into the first drop, letter 3 into the second. The QFile closes at
        // the end of each round, which writes out its text before the engine reads it.
        for (int i = 1; i <= 3; ++i) {
            QFile f(root.filePath(QStringLiteral("desk/letter%1.txt").arg(i)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("Dear Ana,\nDate: %1 March 2021\n").arg(i).toUtf8());
            (i == 3 ? second : first).append(QUrl::fromLocalFile(f.fileName()));
        }
        EngineSession session;
        // Symlinks are resolved because the panel keeps its lines by path: the engine, the drop
        // and the lookup below must spell the folder alike.
        const QString inbox = QDir(root.filePath("Inbox")).canonicalPath();
        const QString scans = QDir(root.filePath("Scans")).canonicalPath();
        const auto added = settle(session.engine().call("watch_add", {{"paths", QJsonArray{inbox, scans}}}));
        QVERIFY2(!added.failed, qPrintable(added.error));

        MenuBarPanelModel panel(nullptr);
        panel.setFolders(readWatchFolders(*added.value));
        MenuBar bar(session.engine(), panel);
        // The first drop's line must still stand when the second drop has ended, so the hold has
        // to outlast the filing of the second.
        MenuBar::Timing t;
        t.poll = 20ms;
        t.hold = 10s; // the last lines stay to be read
        bar.setTiming(t);
        QSignalSpy done(&bar, &MenuBar::dropsDone);
        bar.dropOnFolder(inbox, first);
        bar.dropOnFolder(scans, second);
        QVERIFY(done.wait(30000));
        QCOMPARE(panel.dropStatus().value(inbox).toString(), "Filed 2 files.");
        QCOMPARE(panel.dropStatus().value(scans).toString(), "Filed 1 file.");
        QCOMPARE(QDir(inbox).entryList(QDir::Files).size(), 2);
        QCOMPARE(QDir(scans).entryList(QDir::Files).size(), 1);
        // The three originals are still in place: filing a drop copies the files.
        QCOMPARE(QDir(root.filePath("desk")).entryList(QDir::Files).size(), 3);
        // The new names carry the date from the letters' text, 2021-03-01 and 2021-03-02; the
        // pattern stops before the last digit to fit both.
        for (const QString& name : QDir(inbox).entryList(QDir::Files))
            QVERIFY2(name.contains("2021-03-0"), qPrintable(name));
    }
};

// A core application is enough here: no window is opened, but the timers and signals need an event
// loop.
QTEST_GUILESS_MAIN(TestMenuBar)
#include "tst_menubar.moc"
