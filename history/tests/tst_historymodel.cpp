/*
 * Drives the run journal models against a scripted engine and checks what they send, what they
 * keep of each reply and which sentences they show. A test queues replies or errors per method
 * name on the transport, calls a coroutine and lets settle finish it, then reads the recorded
 * requests and the model's getters. Replies are consumed in the order they were queued, so the
 * order of the onResult and onError calls is part of a test. The static text functions are checked
 * directly, without an engine.
 */
#include "HistoryModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one run as the engine lists it. Only the id and the two flags vary, so two runs with the
// same arguments are equal in content, which lets the row identity test count exactly one changed
// row.
QJsonObject runObject(const QString& id, bool undoable, bool removable)
{
    return {{"run", id},
            {"ts", "2026-12-01T09:30:00"},
            {"kind", "rename"},
            {"summary", "3 files renamed."},
            {"count", 3},
            {"renames", 3},
            {"copies", 0},
            {"undoable", undoable},
            {"removable", removable},
            {"where", "/home/me/docs"}};
}

// Builds a full history reply around the given runs. The counts are fixed and differ from the list
// length, so a test with one run that reads 7 from runsTotal() shows that the number comes from
// the reply and not from counting rows.
QJsonObject historyReply(const QJsonArray& runs)
{
    return {{"period_label", "This week"},
            {"periods", QJsonArray{QJsonObject{{"key", "week"}, {"label", "This week"}},
                                   QJsonObject{{"key", "all"}, {"label", "All time"}}}},
            {"runs", runs},
            {"recent", QJsonArray{QJsonObject{{"ts", "2026-12-01T09:30:01"},
                                              {"kind", "rename"},
                                              {"src", "scan.pdf"},
                                              {"dest", "2020-01-01 Letter.pdf"}}}},
            {"changes", 3},
            {"runs_total", 7},
            {"rerunnable", 2}};
}

// Finds the newest request for a method by searching backwards, because an undo is followed by a
// reload and the last request overall is then "history". The reference points into the transport's
// own list, so read it before the model sends anything more.
const ScriptedTransport::Request& lastOf(const ScriptedTransport& t, const QString& method)
{
    for (auto it = t.requests.rbegin(); it != t.requests.rend(); ++it)
        if (it->method == method)
            return *it;
    // Ends the test program when nothing matches: there is no request to return a reference to,
    // and a test that goes on would compare garbage.
    qFatal("no such request");
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the slot of the same name without that ending. Tests that need a model build their own, so
// queued replies and recorded requests do not leak from one to the next.
class TestHistoryModel : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declared before the model because the model keeps a reference to this engine: members
        // are built in this order and destroyed in reverse, so the engine outlives its user.
        ScriptedEngine s;
        HistoryModel model{s.engine};
        ScriptedTransport& t() { return *s.transport; }
    };

private slots:
    // Covers the normal first load and a change of period after it. The dashboard totals are
    // fetched with the first load only, while the history is fetched again for the new period.
    void firstLoadAsksForTotalsOnce()
    {
        Fixture f;
        // Lines queued for one method answer in turn; the last keeps answering.
        f.t().onResult("history", historyReply({runObject("4", true, false)}));
        // This empty reply is for the second history call, the one made by choose() below.
        f.t().onResult("history", QJsonObject{});
        f.t().onResult("dashboard", {{"has_data", true},
                                     {"dated", 9},
                                     {"totals", QJsonObject{{"files", 12},
                                                            {"runs", 4},
                                                            {"time_saved", "about 5 minutes"},
                                                            {"time_basis", "at 20 seconds a file"}}}});
        QVERIFY(!settle(f.model.load()).failed);
        // Checks the order as well as the set of calls: the journal comes first and the totals
        // follow once it has arrived.
        QCOMPARE(f.t().methods(), (QStringList{"history", "dashboard"}));
        // Nothing has chosen a period yet, so this is the model's initial value.
        QCOMPARE(f.t().requests[0].params.value("period").toString(), QStringLiteral("week"));
        QCOMPARE(f.model.runs().size(), 1);
        // The engine's "2026-12-01T09:30:00" is shown with two spaces in place of the T.
        // renameSheetFileName() is given times in this form.
        QCOMPARE(f.model.runs()[0].when, QStringLiteral("2026-12-01  09:30:00"));
        QCOMPARE(f.model.recent()[0].new_, QStringLiteral("2020-01-01 Letter.pdf"));
        QCOMPARE(f.model.runsTotal(), 7);
        QCOMPARE(f.model.rerunnable(), 2);
        QCOMPARE(f.model.periodLabel(), QStringLiteral("This week"));
        QCOMPARE(f.model.totalFiles(), 12);
        // "dated" is read from the top level of the dashboard reply, whereas files, runs and the
        // two time texts sit inside its "totals" object.
        QCOMPARE(f.model.totalDated(), 9);
        QCOMPARE(f.model.timeBasis(), QStringLiteral("at 20 seconds a file"));
        QVERIFY(f.model.hasData());
        QVERIFY(f.model.loaded());

        QVERIFY(!settle(f.model.choose("all")).failed);
        // Three calls, not four: the totals from the first load are still held, so choose() does
        // not ask for the dashboard again.
        QCOMPARE(f.t().methods(), (QStringList{"history", "dashboard", "history"}));
        QCOMPARE(f.t().requests[2].params.value("period").toString(), QStringLiteral("all"));
        // An empty reply empties the lists and counts but keeps the period.
        QVERIFY(f.model.runs().isEmpty());
        QVERIFY(f.model.periods().isEmpty());
        QCOMPARE(f.model.runsTotal(), 0);
        // The period is the one passed to choose(), not something read from the reply, so an empty
        // reply cannot reset it.
        QCOMPARE(f.model.period(), QStringLiteral("all"));
    }

    // A failed history call must not count as the first load. The totals are skipped then and stay
    // due, so the next load that succeeds fetches them.
    void failedHistoryAsksForTotalsNextTime()
    {
        Fixture f;
        f.t().onError("history", "The journal cannot be read.");
        f.t().onResult("history", historyReply({}));
        // The engine's error does not escape from the task: load() ends normally and the text is
        // found in failure().
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.model.failure(), QStringLiteral("The journal cannot be read."));
        // Loaded means that an attempt has ended, not that it succeeded, so a pane waiting on it
        // stops waiting after an error too.
        QVERIFY(f.model.loaded());
        QCOMPARE(f.t().methods(), QStringList{"history"});
        f.t().onResult("dashboard", QJsonObject{});
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.t().methods(), (QStringList{"history", "history", "dashboard"}));
        // The later success removes the earlier error text.
        QVERIFY(f.model.failure().isEmpty());
    }

    // Follows undo through both of its modes and then through an error. The history reply stays
    // the same throughout, so differences in the message come from allowDelete and the undo
    // replies alone.
    void undoSendsRunReloadsAndClearsAnEarlierFailure()
    {
        Fixture f;
        f.t().onResult("history", historyReply({runObject("4", true, true)}));
        f.t().onResult("dashboard", QJsonObject{});
        QVERIFY(!settle(f.model.load()).failed);
        // Serves only to plant a failure text, so that the loop below can show that a successful
        // undo removes it.
        f.t().onError("rerun_paths", "Earlier failure.");
        QVERIFY(settle(f.model.rerunPaths()).value->isEmpty());
        QCOMPARE(f.model.failure(), QStringLiteral("Earlier failure."));

        f.t().onResult("undo", {{"undone", 2}, {"skipped", 0}});
        f.t().onResult("undo", {{"undone", 2}, {"skipped", 0}});
        // Third in the queue: the two passes of the loop use up the results above, and the call
        // for run 99 gets this error.
        f.t().onError("undo", "There is no such run in the journal.");
        for (const bool allowDelete : {false, true}) {
            // Made anew in each pass so that its count starts at zero.
            QSignalSpy busy(&f.model, &HistoryModel::busyChanged);
            QVERIFY(!settle(f.model.undo("4", allowDelete)).failed);
            const auto& sent = lastOf(f.t(), "undo");
            QCOMPARE(sent.params.value("run").toString(), QStringLiteral("4"));
            QCOMPARE(sent.params.value("allow_delete").toBool(), allowDelete);
            // The reload ends with the history call and no dashboard call after it, because the
            // totals were already fetched by the first load.
            QCOMPARE(f.t().requests.last().method, QStringLiteral("history"));
            // One change to busy and one back, covering the undo and its reload together. A higher
            // count would mean that the flag flickers between the two steps.
            QCOMPARE(busy.count(), 2);
            QVERIFY(!f.model.busy());
            QCOMPARE(f.model.message(),
                     allowDelete ? QStringLiteral("2 copies removed.") : QStringLiteral("2 files put back."));
            QVERIFY(f.model.failure().isEmpty());
        }

        // A failed undo keeps the message and does not reload.
        const int before = f.t().requests.size();
        QVERIFY(!settle(f.model.undo("99", false)).failed);
        // The one extra request is the undo itself; a reload would have made it two or more.
        QCOMPARE(f.t().requests.size(), before + 1);
        QCOMPARE(f.model.failure(), QStringLiteral("There is no such run in the journal."));
        QCOMPARE(f.model.message(), QStringLiteral("2 copies removed."));
        QVERIFY(!f.model.busy());
    }

    // Rows for undoMessage(). The sentence joins up to three parts: how many files were handled,
    // which were kept because they changed, and how many were already gone or, failing that, the
    // first error.
    void outcomeTexts_data()
    {
        // Rows stream their values in the order of these columns, and outcomeTexts() fetches them
        // by the same names and types.
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("allowDelete");
        QTest::addColumn<QString>("message");
        // With an error and no count, the error stands alone and gets a capital first letter.
        QTest::newRow("one error alone") << QJsonObject{{"errors", QJsonArray{"this run is still going on."}}} << false
                                         << "This run is still going on.";
        QTest::newRow("all gone") << QJsonObject{{"undone", 0}, {"skipped", 3}} << false
                                  << "0 files put back. 3 were already gone.";
        QTest::newRow("removed nothing") << QJsonObject{{"undone", 0}, {"skipped", 0}} << true << "0 copies removed.";
        QTest::newRow("one gone") << QJsonObject{{"undone", 4}, {"skipped", 1}} << false
                                  << "4 files put back. 1 was already gone.";
        QTest::newRow("one copy") << QJsonObject{{"undone", 1}} << true << "1 copy removed.";
        QTest::newRow("one file") << QJsonObject{{"undone", 1}} << false << "1 file put back.";
        // Kept files are included in "skipped", so they are subtracted before the rest is called
        // gone: 2 skipped less 1 kept leaves 1.
        QTest::newRow("kept and gone")
            << QJsonObject{{"undone", 3}, {"skipped", 2}, {"kept", QJsonArray{"N.pdf"}}} << false
            << "3 files put back. N.pdf has changed since it was written, so it was kept. 1 was already gone.";
        // Here 2 skipped less 2 kept leaves 0, so the sentence about files already gone is
        // dropped. The wording also turns to the plural.
        QTest::newRow("two kept")
            << QJsonObject{{"undone", 0}, {"skipped", 2}, {"kept", QJsonArray{"a.pdf", "b.pdf"}}} << true
            << "0 copies removed. a.pdf, b.pdf have changed since they were written, so they were kept.";
        QTest::newRow("first error only")
            << QJsonObject{{"undone", 2}, {"errors", QJsonArray{"x.pdf is taken.", "y.pdf is taken."}}} << false
            << "2 files put back. x.pdf is taken.";
        // Values of the wrong type count as absent: a number in a string, a fraction and a plain
        // text for the list give 0, 0 and no kept files.
        QTest::newRow("malformed") << QJsonObject{{"undone", "3"}, {"skipped", 1.5}, {"kept", "a"}} << false
                                   << "0 files put back.";
    }

    void outcomeTexts()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, allowDelete);
        QFETCH(QString, message);
        QCOMPARE(HistoryModel::undoMessage(reply, allowDelete), message);
    }

    // Checks the sentence for none, one and several forgotten runs, then the whole call, whose
    // message must survive the reload that follows it.
    void clearTexts()
    {
        const QList<std::pair<QJsonObject, QString>> cases = {
            {QJsonObject{}, "There was nothing to clear."},
            {QJsonObject{{"forgotten", 0}}, "There was nothing to clear."},
            {QJsonObject{{"forgotten", 1}}, "1 run forgotten."},
            {QJsonObject{{"forgotten", 12}}, "12 runs forgotten."},
        };
        for (const auto& [reply, text] : cases)
            QCOMPARE(HistoryModel::clearMessage(reply), text);

        Fixture f;
        f.t().onResult("clear_history", {{"forgotten", 2}});
        f.t().onResult("history", historyReply({}));
        f.t().onResult("dashboard", QJsonObject{});
        QVERIFY(!settle(f.model.clearHistory()).failed);
        // This model has not loaded before, so the reload after clearing asks for the totals as
        // well as the history.
        QCOMPARE(f.t().methods(), (QStringList{"clear_history", "history", "dashboard"}));
        QCOMPARE(f.model.message(), QStringLiteral("2 runs forgotten."));
        QVERIFY(!f.model.busy());
    }

    void csvCells_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << QJsonValue("scan.pdf") << "scan.pdf";
        QTest::newRow("quote") << QJsonValue("say \"hi\"") << "\"say \"\"hi\"\"\"";
        QTest::newRow("comma") << QJsonValue("a,b") << "\"a,b\"";
        QTest::newRow("line feed") << QJsonValue("a\nb") << "\"a\nb\"";
        QTest::newRow("carriage return") << QJsonValue("a\rb") << "\"a\rb\"";
        // The apostrophe is added first and the quoting wraps the result, so it ends up inside the
        // quotes while each inner quote is doubled.
        QTest::newRow("formula") << QJsonValue("=HYPERLINK(\"x\")") << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("plus") << QJsonValue("+1") << "'+1";
        QTest::newRow("minus") << QJsonValue("-2+3") << "'-2+3";
        QTest::newRow("at") << QJsonValue("@SUM(A1)") << "'@SUM(A1)";
        // A leading tab gets the apostrophe but no quotes, since a tab is not among the characters
        // that force quoting.
        QTest::newRow("tab") << QJsonValue("\tx") << "'\tx";
        // A leading carriage return meets both rules: it is prefixed and, because it could break
        // the line, also quoted.
        QTest::newRow("leading return") << QJsonValue("\rx") << "\"'\rx\"";
        QTest::newRow("true") << QJsonValue(true) << "true";
        QTest::newRow("false") << QJsonValue(false) << "false";
        QTest::newRow("number") << QJsonValue(1) << "1";
        // A JSON number is written as it is. Only text is prefixed, so -3 stays a number while the
        // text "-2+3" above does not become a formula.
        QTest::newRow("negative number") << QJsonValue(-3) << "-3";
        // Lists and null have no cell form and leave the cell empty, which keeps the later columns
        // in place.
        QTest::newRow("list") << QJsonValue(QJsonArray{1}) << "";
        QTest::newRow("null") << QJsonValue() << "";
    }

    void csvCells()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, cell);
        QCOMPARE(HistoryModel::csvCell(value), cell);
    }

    void csvExportWritesEveryRow()
    {
        Fixture f;
        // The label goes into the file name, so it carries a slash and a control character; each
        // becomes a hyphen, giving "This-week-".
        f.t().onResult("history", QJsonObject{{"period_label", "This/week\x01"}});
        f.t().onResult("dashboard", QJsonObject{});
        QVERIFY(!settle(f.model.load()).failed);
        // Stops before the date, which changes with the day the test runs.
        QVERIFY(f.model.csvFileName().startsWith(QStringLiteral("Datewright changes. This-week-. ")));
        QVERIFY(f.model.csvFileName().endsWith(QStringLiteral(".csv")));

        f.t().onResult("changes", {{"rows", QJsonArray{QJsonObject{{"when", "2026-12-01T10:00:00"},
                                                                   {"new_name", "a,b.pdf"},
                                                                   {"still_present", true}}}}});
        QTemporaryDir dir;
        const QString path = dir.filePath("changes.csv");
        QVERIFY(!settle(f.model.exportCSV(path)).failed);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Fields missing from the row become empty cells, so the line still has the header's
        // twelve columns. The time keeps its T here, unlike in the run list, and the name with a
        // comma is quoted.
        QCOMPARE(
            QString::fromUtf8(file.readAll()),
            QStringLiteral("when,action,kind,original_name,new_name,original_path,new_path,still_present,"
                           "content_sha256,ai_model,run,summary\n2026-12-01T10:00:00,,,,\"a,b.pdf\",,,true,,,,\n"));
        QCOMPARE(f.model.message(), QStringLiteral("1 changes exported."));

        // A folder that cannot be written names the failure.
        QVERIFY(!settle(f.model.exportCSV(dir.filePath("missing/changes.csv"))).failed);
        // Only the fixed start is compared, because the reason after it depends on the system.
        QVERIFY(f.model.failure().startsWith(QStringLiteral("Could not write that file: ")));
    }

    // The reply's "ok" decides where its message goes: into message() if it is true, otherwise
    // into failure(). A reply replaces both earlier texts, but a call that fails leaves the
    // earlier message standing.
    void renameSheetExportOutcomes()
    {
        struct Case {
            const char* name;
            QJsonObject reply;
            bool fails;
            QString failure, message;
        };
        const QList<Case> cases = {
            {"written",
             {{"ok", true}, {"message", "3 files in the rename sheet x.csv."}},
             false,
             "",
             "3 files in the rename sheet x.csv."},
            {"refused",
             {{"ok", false}, {"message", "This run has no file left to correct."}},
             false,
             "This run has no file left to correct.",
             ""},
            {"ok not a bool", {{"ok", "yes"}, {"message", "Odd."}}, false, "Odd.", ""},
            {"empty reply", {}, false, "", ""},
            {"call fails", {}, true, "The engine stopped.", "before"},
        };
        for (const Case& c : cases) {
            Fixture f;
            // An earlier failure, and an earlier message.
            f.t().onError("rerun_paths", "Earlier failure.");
            QVERIFY(settle(f.model.rerunPaths()).value->isEmpty());
            f.model.showMessage("before");
            if (c.fails)
                f.t().onError("rename_sheet_export", "The engine stopped.");
            else
                f.t().onResult("rename_sheet_export", c.reply);
            QVERIFY(!settle(f.model.exportRenameSheet("4", "/tmp/sheet.csv")).failed);
            const auto& sent = lastOf(f.t(), "rename_sheet_export");
            QCOMPARE(sent.params, (QJsonObject{{"run", "4"}, {"path", "/tmp/sheet.csv"}}));
            QCOMPARE(f.model.failure(), c.failure);
            QCOMPARE(f.model.message(), c.message);
        }
        // Only the date before the two spaces is used; a text without a time, as in the next
        // check, is used whole.
        QCOMPARE(HistoryModel::renameSheetFileName("2026-12-01  09:30:00"),
                 QStringLiteral("Datewright rename sheet. 2026-12-01.csv"));
        QCOMPARE(HistoryModel::renameSheetFileName("today"), QStringLiteral("Datewright rename sheet. today.csv"));
        // The control character is joined on as a QChar because a hex escape takes in all hex
        // digits after it: "\x01c" would be the single character 0x1C, not 0x01 and a "c".
        QCOMPARE(HistoryModel::renameSheetFileName(QStringLiteral("a/b") + QChar(1) + QStringLiteral("c")),
                 QStringLiteral("Datewright rename sheet. a-b-c.csv"));
    }

    void rerunHandsOnThePathsOrSaysNoneIsLeft()
    {
        Fixture f;
        f.t().onResult("history", historyReply({}));
        f.t().onResult("dashboard", QJsonObject{});
        QVERIFY(!settle(f.model.load()).failed);
        // Moves off the initial period so that the request below proves that rerun() sends the
        // chosen one.
        QVERIFY(!settle(f.model.choose("all")).failed);
        QSignalSpy ready(&f.model, &HistoryModel::rerunReady);
        f.t().onResult("rerun_paths", {{"paths", QJsonArray{"/home/me/a.pdf", "/home/me/b.pdf"}}});
        f.t().onResult("rerun_paths", {{"paths", QJsonArray{}}});
        f.t().onError("rerun_paths", "The engine stopped.");
        QVERIFY(!settle(f.model.rerun()).failed);
        QCOMPARE(lastOf(f.t(), "rerun_paths").params.value("period").toString(), QStringLiteral("all"));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready[0][0].toStringList(), (QStringList{"/home/me/a.pdf", "/home/me/b.pdf"}));
        // Paths handed on through the signal bring no message of their own.
        QCOMPARE(f.model.message(), QString());

        QVERIFY(!settle(f.model.rerun()).failed);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(f.model.message(), QStringLiteral("Nothing from that period is still on disk."));
        QCOMPARE(f.model.failure(), QString());

        // Empties the message so that the text checked at the end must come from the third call.
        f.model.showMessage(QString());
        QVERIFY(!settle(f.model.rerun()).failed);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(f.model.failure(), QStringLiteral("The engine stopped."));
        // A failed call yields an empty path list, so the model reports the failure and also says
        // that nothing is left, without emitting rerunReady.
        QCOMPARE(f.model.message(), QStringLiteral("Nothing from that period is still on disk."));
    }

    // Only a reply whose "ok" is true leads to a new run_detail call, since only then have the
    // run's files changed. With a failed call the user sees a fixed sentence rather than the
    // engine's text.
    void sheetImportSendsTheRunAndReloadsOnlyWhenApplied()
    {
        struct Case {
            const char* name;
            QJsonObject reply;
            bool fails;
            QString message;
            bool reloads;
        };
        const QList<Case> cases = {
            {"applied",
             {{"ok", true}, {"message", "2 files renamed from the sheet."}},
             false,
             "2 files renamed from the sheet.",
             true},
            {"applied silently", {{"ok", true}}, false, "", true},
            {"refused",
             {{"ok", false}, {"message", "The sheet was not applied: it is the rename sheet of another run."}},
             false,
             "The sheet was not applied: it is the rename sheet of another run.",
             false},
            {"ok missing", {{"message", "Hm."}}, false, "Hm.", false},
            {"call fails", {}, true, "Could not read that file.", false},
        };
        for (const Case& c : cases) {
            ScriptedEngine s;
            RunDetailModel detail(s.engine);
            detail.setRun("4");
            s.transport->onResult("run_detail", {{"changes", QJsonArray{QJsonObject{{"src", "a"}, {"dest", "b"}}}}});
            QVERIFY(!settle(detail.load()).failed);
            if (c.fails)
                s.transport->onError("rename_sheet_import", "The engine stopped.");
            else
                s.transport->onResult("rename_sheet_import", c.reply);
            // Created after load() so that it counts the import alone.
            QSignalSpy changed(&detail, &RunDetailModel::importChanged);
            // Three files dropped, and a second drop while the first is applied.
            auto first = detail.importSheet({"/tmp/one.csv", "/tmp/two.csv", "/tmp/three.csv"});
            // The coroutine runs at once up to its first wait, so the flag is already set although
            // nothing has been settled. The second drop depends on this to be turned away.
            QVERIFY(detail.importing());
            QVERIFY(!settle(detail.importSheet({"/tmp/again.csv"})).failed);
            // The task can be moved but not copied, hence the move.
            QVERIFY(!settle(std::move(first)).failed);
            QCOMPARE(s.transport->methods().count("rename_sheet_import"), 1);
            QCOMPARE(lastOf(*s.transport, "rename_sheet_import").params,
                     (QJsonObject{{"path", "/tmp/one.csv"}, {"run", "4"}}));
            // One call comes from load() above; an applied sheet adds the second.
            QCOMPARE(s.transport->methods().count("run_detail"), c.reloads ? 2 : 1);
            QVERIFY(!detail.importing());
            QCOMPARE(detail.importMessage(), c.message);
            // Once when the import starts and once when it ends; the ignored drop emits nothing.
            QCOMPARE(changed.count(), 2);
        }
        // A drop that yields no path sends nothing.
        ScriptedEngine s;
        RunDetailModel detail(s.engine);
        QVERIFY(!settle(detail.importSheet({})).failed);
        QVERIFY(s.transport->requests.isEmpty());
        QVERIFY(!detail.importing());
    }

    // Runs listed again keep their rows: updated in place, never removed and
    // inserted again; new runs are inserted, gone ones removed.
    void runRowsKeepTheirIdentityAcrossReloads()
    {
        Fixture f;
        QAbstractItemModel* runs = f.model.runModel();
        // Checks the model's consistency at each change it signals and reports a breach as a test
        // failure, which catches wrong row numbers that the counts below would miss.
        QAbstractItemModelTester tester(runs, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.t().onResult("dashboard", QJsonObject{});
        f.t().onResult("history", historyReply({runObject("5", true, false), runObject("4", false, true)}));
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(runs->rowCount(), 2);
        const auto idAt = [&](int row) { return runs->data(runs->index(row, 0), RunListModel::RunIdRole).toString(); };
        QCOMPARE(idAt(0), QStringLiteral("5"));

        QSignalSpy removed(runs, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(runs, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(runs, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(runs, &QAbstractItemModel::modelReset);
        // Drops the earlier history script so that the next load answers with the changed runs.
        f.t().forget("history");
        f.t().onResult("history", historyReply({runObject("5", false, false), runObject("4", false, true)}));
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1); // run 5 is no longer undoable; run 4 is as it was
        QCOMPARE(runs->data(runs->index(0, 0), RunListModel::RunRole).toMap().value("undoable").toBool(), false);

        f.t().forget("history");
        // Run 6 is new and listed twice, run 5 is gone and run 4 stays. The repeated run gets one
        // row, at its first place, so the result is 6, 4 with one removal and one insertion.
        f.t().onResult("history", historyReply({runObject("6", true, false), runObject("4", false, true),
                                                runObject("6", true, false)}));
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(runs->rowCount(), 2);
        QCOMPARE(idAt(0), QStringLiteral("6"));
        QCOMPARE(idAt(1), QStringLiteral("4"));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
    }

    // Covers the fallback to the plain count when there are neither renames nor copies; otherwise
    // a part that is zero is left out. "1 files" is the expected text, as there is no singular
    // form.
    void runRowWhat()
    {
        const QList<std::tuple<int, int, int, QString>> cases = {
            {0, 0, 1, "1 files"}, {4, 0, 4, "4 renamed"}, {2, 2, 4, "2 renamed, 2 copied"}, {0, 3, 3, "3 copied"}};
        for (const auto& [renames, copies, count, text] : cases) {
            RunRow r;
            r.renames = renames;
            r.copies = copies;
            r.count = count;
            QCOMPARE(r.what(), text);
        }
        // Each capital T becomes two spaces, not just the first. The lower-case t in "no time" is
        // left alone.
        QCOMPARE(RunRow::fromJson({{"ts", "2026T1T2"}}).when, QStringLiteral("2026  1  2"));
        QCOMPARE(RunRow::fromJson({{"ts", "no time"}}).when, QStringLiteral("no time"));
        // Two rows built from the same empty object still differ in id, so an id cannot be used to
        // recognise a change after a reload.
        QVERIFY(ChangeRow::fromJson({}).id != ChangeRow::fromJson({}).id);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestHistoryModel)
#include "tst_historymodel.moc"
