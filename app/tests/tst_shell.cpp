/*
 * Checks the state behind the shell's navigation: which pane shows, where back links lead, whether
 * the walkthrough is open and which quick action files wait for confirmation. Each test makes its
 * own ShellState, calls it as the interface would and reads the state back, so nothing carries
 * over between tests. What the shell depends on is replaced: FakeRename records the files it is
 * given, a scripted engine answers requests, and a lambda plays the gate that can hold a start
 * back. Tests that send requests settle the task or wait for the request to appear.
 */
#include "RenameWorkflow.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "ShellState.h"

#include <QtTest>

namespace {
// Records what the shell asks of the rename workflow and does no work of its own; start() finishes
// at once, without suspending.
struct FakeRename : RenameWorkflow {
    bool started = false;
    // Holds one entry per call to add, so a test can tell two files given together from two
    // separate calls.
    QList<QStringList> added;
    QCoro::Task<> start() override
    {
        started = true;
        co_return;
    }
    void add(const QStringList& paths) override { added.append(paths); }
    // Set by the test and returned by busy(), to act out a run under way.
    bool working = false;
    int cleared = 0;
    bool busy() const override { return working; }
    void clear() override { ++cleared; }
};
} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    // History's files replace the batch and Rename Files opens, with History
    // as its way back; a scan or a run under way is never cleared.
    void rerunFromHistoryRefusesWhileRenameFilesWorks()
    {
        ShellState shell;
        FakeRename rename;
        shell.setRenameWorkflow(&rename);
        shell.setPane(QStringLiteral("history"));
        rename.working = true;
        // The refusal comes back as text for the user, and the checks after it show that nothing
        // else moved: batch, file list and pane are as before.
        QCOMPARE(shell.rerunFromHistory({"/home/me/a.pdf"}),
                 QStringLiteral("Rename Files is still at work. Look at them again once it has finished."));
        QCOMPARE(rename.cleared, 0);
        QVERIFY(rename.added.isEmpty());
        QCOMPARE(shell.pane(), QStringLiteral("history"));

        rename.working = false;
        // An empty string means that the files were accepted.
        QCOMPARE(shell.rerunFromHistory({"/home/me/a.pdf", "/home/me/b.pdf"}), QString());
        QCOMPARE(rename.cleared, 1);
        QCOMPARE(rename.added, (QList<QStringList>{{"/home/me/a.pdf", "/home/me/b.pdf"}}));
        QCOMPARE(shell.pane(), QStringLiteral("rename"));
        shell.followRenameBackLink();
        QCOMPARE(shell.pane(), QStringLiteral("history"));
    }

    void titles_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("title");
        QTest::newRow("insights") << "insights"
                                  << "Insights";
        QTest::newRow("privacy") << "privacy"
                                 << "Privacy";
        QTest::newRow("acknowledgements") << "acknowledgements"
                                          << "Open Source";
        QTest::newRow("ai") << "ai"
                            << "AI Model";
        QTest::newRow("verify") << "verify"
                                << "Verify Archive";
        QTest::newRow("review") << "review"
                                << "Review";
        QTest::newRow("dashboard") << "dashboard"
                                   << "Dashboard";
        QTest::newRow("rename") << "rename"
                                << "Rename Files";
        QTest::newRow("watch") << "watch"
                               << "Watched Folders";
        QTest::newRow("presets") << "presets"
                                 << "Tasks";
        QTest::newRow("settings") << "settings"
                                  << "Settings";
        QTest::newRow("history") << "history"
                                 << "History";
        // A pane without a title of its own gets the application's name, and so does an empty one.
        QTest::newRow("unknown") << "nowhere"
                                 << "Datewright";
        QTest::newRow("empty") << ""
                               << "Datewright";
    }
    void titles()
    {
        QFETCH(QString, pane);
        QFETCH(QString, title);
        QCOMPARE(ShellState::title(pane), title);
    }

    void freshShellShowsTheDashboard()
    {
        ShellState s;
        QCOMPARE(s.pane(), QStringLiteral("dashboard"));
        QCOMPARE(s.currentTitle(), QStringLiteral("Dashboard"));
        QVERIFY(s.renameCameFrom().isEmpty());
        QCOMPARE(s.settingsBackTo(), QStringLiteral("Settings"));
        // Fewer than the twelve panes that have their own title in titles_data: a title alone does
        // not put a pane in this list.
        QCOMPARE(ShellState::panes().size(), 6);
    }

    void settingsBackLabel_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("label");
        // An empty path gives "Settings" whatever the fallback says.
        QTest::newRow("no sub-page") << QStringList{} << "Network features"
                                     << "Settings";
        QTest::newRow("network") << QStringList{"network"} << "Privacy and diagnostics"
                                 << "Network features";
        // Only the last entry of the path counts: "privacy" decides here, although "general" comes
        // before it.
        QTest::newRow("privacy") << QStringList{"general", "privacy"} << "Network features"
                                 << "Privacy and diagnostics";
        QTest::newRow("unrelated") << QStringList{"naming"} << "Network features"
                                   << "Network features";
        // "network" is in the path but not at its end, so the fallback is used.
        QTest::newRow("network not last") << QStringList{"network", "naming"} << "X"
                                          << "X";
    }
    void settingsBackLabel()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, fallback);
        QFETCH(QString, label);
        ShellState s;
        s.setSettingsPath(path);
        QCOMPARE(s.settingsBackLabel(fallback), label);
    }

    void sidebarClearsBackLinkAndSubPage()
    {
        ShellState s;
        s.openNetworkSettings();
        QCOMPARE(s.settingsPath(), QStringList{"network"});
        // Opening the AI page leaves the settings path alone, which is how the back label still
        // knows the sub-page it came from.
        s.openAI();
        QCOMPARE(s.pane(), QStringLiteral("ai"));
        QCOMPARE(s.settingsBackTo(), QStringLiteral("Network features"));
        s.setPane(QStringLiteral("settings")); // the AI page's back link
        QCOMPARE(s.settingsPath(), QStringList{"network"});

        s.openRenameFrom(QStringLiteral("history"));
        QCOMPARE(s.renameBackLabel(), QStringLiteral("History"));
        // Choosing from the sidebar starts afresh and drops both the sub-page and the rename back
        // link, whereas setPane above kept the sub-page.
        s.selectSidebar(QStringLiteral("settings"));
        QVERIFY(s.settingsPath().isEmpty());
        QVERIFY(s.renameCameFrom().isEmpty());
        QCOMPARE(s.pane(), QStringLiteral("settings"));

        // With the path cleared, Privacy's back link names plain "Settings" and not the network
        // page opened earlier.
        s.openPrivacy();
        QCOMPARE(s.settingsBackTo(), QStringLiteral("Settings"));
    }

    // A second quick action replaces the listed files; an empty list still shows the sheet.
    void pendingDateifyIsReplacedAndCleared()
    {
        ShellState s;
        QSignalSpy changed(&s, &ShellState::pendingDateifyChanged);
        QVERIFY(!s.hasPendingDateify());
        // A pending action with no files is still pending, so hasPendingDateify has to be asked;
        // an empty pendingDateify list cannot tell the two states apart.
        s.setPendingDateify({});
        QVERIFY(s.hasPendingDateify());
        s.setPendingDateify({"/x/a.pdf", "/x/b"});
        s.setPendingDateify({"/y/c.pdf"});
        QCOMPARE(s.pendingDateify(), QStringList{"/y/c.pdf"});
        s.clearPendingDateify();
        QVERIFY(!s.hasPendingDateify());
        QVERIFY(s.pendingDateify().isEmpty());
        // Three calls that set files and one that clears them, each with its own signal, the first
        // one with the empty list included.
        QCOMPARE(changed.size(), 4);
    }

    void startDateify_data()
    {
        QTest::addColumn<bool>("gateHolds");
        QTest::addColumn<QVariant>("task");
        QTest::addColumn<QString>("gateTask");
        QTest::newRow("no set-up due") << false << QVariant(QVariantMap{{"name", "Legal"}}) << "Legal";
        QTest::newRow("set-up due: waits for it")
            << true << QVariant(QVariantMap{{"name", "AI Letters"}}) << "AI Letters";
        // Without a task the gate is still asked, with an empty name.
        QTest::newRow("no task") << false << QVariant() << "";
    }
    void startDateify()
    {
        QFETCH(bool, gateHolds);
        QFETCH(QVariant, task);
        QFETCH(QString, gateTask);
        ShellState s;
        QStringList gateCalls;
        std::function<void()> held;
        // Either runs the continuation at once or keeps it in `held`, as a gate waiting for a
        // set-up would. Name and paths are joined into one string, so a single comparison checks
        // both and the number of calls.
        s.setGate([&](const QString& name, const QStringList& paths, std::function<void()> then) {
            gateCalls.append(name + QLatin1Char('|') + paths.join(QLatin1Char(',')));
            if (gateHolds)
                held = then;
            else
                then();
        });
        QSignalSpy started(&s, &ShellState::dateifyStarted);
        s.setPendingDateify({"/x/a.pdf"});

        s.startDateify({"/x/a.pdf", "/x/b"}, task);
        QVERIFY(!s.hasPendingDateify()); // the sheet closes at once
        QCOMPARE(gateCalls, QStringList{gateTask + QStringLiteral("|/x/a.pdf,/x/b")});
        // While the gate holds the continuation, neither the pane nor the signal may move. After
        // held() the checks below are the same for both kinds of row.
        if (gateHolds) {
            QCOMPARE(s.pane(), QStringLiteral("dashboard"));
            QCOMPARE(started.size(), 0);
            held();
        }
        QCOMPARE(s.pane(), QStringLiteral("rename"));
        QCOMPARE(started.size(), 1);
        // The signal carries all paths given to startDateify, not the single one that was pending
        // before.
        QCOMPARE(started.first().at(0).toStringList(), (QStringList{"/x/a.pdf", "/x/b"}));
        // The task travels along as the second argument; an invalid one yields the empty name.
        QCOMPARE(ShellState::taskName(started.first().at(1)), gateTask);
    }

    void renameBackLinkReturnsAndClears()
    {
        ShellState s;
        s.openRenameFrom(QStringLiteral("history"));
        QCOMPARE(s.pane(), QStringLiteral("rename"));
        // Plain pane changes leave the back link in place; following it, further down, is what
        // uses it up.
        s.setPane(QStringLiteral("review"));
        s.setPane(QStringLiteral("rename"));
        QCOMPARE(s.renameBackLabel(), QStringLiteral("History")); // survives a visit to Review
        s.followRenameBackLink();
        QCOMPARE(s.pane(), QStringLiteral("history"));
        QVERIFY(s.renameCameFrom().isEmpty());
    }

    void commandLineFilter()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("letter.pdf");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString folder = dir.path();
        const QString missing = dir.filePath("nothing-here");
        // Just the two paths that exist on disk remain, in the order given. The options, the word
        // "Letters", the missing path and the empty string all drop out.
        const QStringList kept = ShellState::commandLinePaths({"--task", "Letters", file, "-v", missing, folder, ""});
        QCOMPARE(kept, (QStringList{file, folder}));
    }

    void startTask_data()
    {
        QTest::addColumn<QString>("onboardingReply");
        QTest::addColumn<bool>("welcoming");
        QTest::newRow("needed") << R"({"ok":true,"result":{"needed":true}})" << true;
        QTest::newRow("not needed") << R"({"ok":true,"result":{"needed":false}})" << false;
        // Only a real boolean true opens the walkthrough. A string, a missing value or an error
        // reply leaves it closed and does not make the start fail.
        QTest::newRow("not a boolean") << R"({"ok":true,"result":{"needed":"yes"}})" << false;
        QTest::newRow("missing") << R"({"ok":true,"result":{}})" << false;
        QTest::newRow("failure") << R"({"ok":false,"error":"broken"})" << false;
    }
    void startTask()
    {
        QFETCH(QString, onboardingReply);
        QFETCH(bool, welcoming);
        QTemporaryDir dir;
        ScriptedEngine s;
        s.transport->onLine(QStringLiteral("onboarding"), onboardingReply);
        FakeRename rename;
        ShellState shell;
        shell.setEngine(&s.engine);
        shell.setRenameWorkflow(&rename);
        // The list begins with the program's name, as a real command line does; neither that nor
        // the flag may reach the rename workflow.
        QVERIFY(!settle(shell.start({"datewright", "--flag", dir.path()})).failed);
        QVERIFY(rename.started);
        QCOMPARE(s.transport->methods(), QStringList{"onboarding"});
        QCOMPARE(shell.welcoming(), welcoming);
        // Command-line paths open whatever the walkthrough answer was.
        QCOMPARE(shell.pane(), QStringLiteral("rename"));
        // One call with just the folder.
        QCOMPARE(rename.added, (QList<QStringList>{{dir.path()}}));
    }

    // Closing early and finishing end the walkthrough the same way; a failed
    // onboarding_done leaves no trace.
    void finishWelcome_data()
    {
        QTest::addColumn<QString>("doneReply");
        QTest::newRow("recorded") << R"({"ok":true,"result":{}})";
        QTest::newRow("failure") << R"({"ok":false,"error":"The engine is not running."})";
    }
    void finishWelcome()
    {
        QFETCH(QString, doneReply);
        ScriptedEngine s;
        // Either reply must lead to the same end state, because nothing below depends on
        // `doneReply`.
        s.transport->onLine(QStringLiteral("onboarding_done"), doneReply);
        ShellState shell;
        shell.setEngine(&s.engine);
        // Starts on another pane, so that "rename" below can only come from finishWelcome.
        shell.setPane(QStringLiteral("settings"));
        shell.setWelcoming(true);
        shell.finishWelcome();
        // Checked right after the call, before the event loop has turned: the shell moves on
        // without waiting for the engine's answer.
        QVERIFY(!shell.welcoming());
        QCOMPARE(shell.pane(), QStringLiteral("rename"));
        // Retried, because the request may go out only on a later turn of the event loop.
        QTRY_COMPARE(s.transport->methods(), QStringList{"onboarding_done"});
        QCOMPARE(s.transport->requests.first().params, QJsonObject());
    }

    void startTaskWithoutPathsKeepsThePane()
    {
        ScriptedEngine s;
        // An empty result has no "needed" value, so no walkthrough opens. As the only queued line
        // it also answers the second start below.
        s.transport->onResult(QStringLiteral("onboarding"), {});
        FakeRename rename;
        ShellState shell;
        shell.setEngine(&s.engine);
        shell.setRenameWorkflow(&rename);
        // A path that does not exist is dropped, so there is nothing to open and the dashboard
        // stays.
        QVERIFY(!settle(shell.start({"datewright", "/no/such/file"})).failed);
        QCOMPARE(shell.pane(), QStringLiteral("dashboard"));
        QVERIFY(rename.added.isEmpty());

        // The quick action's files wait for its confirmation instead.
        QTemporaryDir dir;
        // This folder does exist, and in startTask such a path opens Rename Files; the --dateify
        // option is what keeps it from being added here.
        QVERIFY(!settle(shell.start({"datewright", "--dateify", dir.path()})).failed);
        QCOMPARE(shell.pane(), QStringLiteral("dashboard"));
        QVERIFY(rename.added.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
