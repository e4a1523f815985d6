/*
 * Drives RenameModel on a scripted engine and checks its phase, status text, rows and the requests
 * it sends. Each test builds its own Rig, sets canned replies, calls the model and then waits in
 * the event loop, because replies arrive later and the model polls status until the phase is
 * neither scanning nor running. Slots ending in _data supply tables of replies with the state they
 * must lead to. The later tests watch the item list's signals to see that a new table is merged
 * into the shown rows without a reset, so that rows keep their ids.
 */
#include "Fixtures.h"
#include "FolderIndex.h"
#include "RenameModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Stands between the parts of the status line. The middle dot is written as an escape, so the
// source stays plain ASCII.
const QString dot = QStringLiteral("  \u00B7  ");

// A rename model on a scripted engine. Replies not scripted come from `status`
// (for the method of that name) or fail.
struct Rig {
    ScriptedEngine s;
    FakeSecrets secrets;
    // Members are initialised in the order they are declared, so the engine and the secrets must
    // come before the model that is built on them.
    std::unique_ptr<RenameModel> owned = std::make_unique<RenameModel>(s.engine, &secrets);
    // Bound once to the object in owned, so it has to follow it and must not be used after owned
    // is reset.
    RenameModel& model = *owned;
    // Called for every status request, so a test can swap it in the middle of a poll or let it
    // count its calls. The default ends a scan at once without rows.
    std::function<QString()> status = [] { return replyLine({{"phase", "ready"}}); };
    // Milliseconds since the Rig was built at which each status request came in, for the test of
    // the poll's pause.
    QList<qint64> statusTimes;
    QHash<QString, QString> replies; // method -> reply line

    // reply and fail write to the same table, so the last one set for a method wins and a test can
    // change the answer between two calls.
    void reply(const QString& method, const QJsonObject& result) { replies.insert(method, replyLine(result)); }
    void fail(const QString& method, const QString& error) { replies.insert(method, errorLine(error)); }
    QElapsedTimer clock;

    // Scripts what a plain plan and a plain run need, so that a test sets only the replies it is
    // about. Methods such as presets and set_manual_date have no default here.
    Rig()
    {
        clock.start();
        // With a pause of 1 ms a scan of several replies ends within a few milliseconds. Tests
        // that need to act during the pause set a longer one.
        model.setPollInterval(1ms);
        replies.insert("plan", replyLine({}));
        replies.insert("output_defaults", replyLine({{"name", "Renamed"}, {"parent", "/home/u"}}));
        replies.insert("cancel", replyLine({}));
        replies.insert("execute", replyLine({}));
        // The closure holds this, so a Rig has to stay where it was built.
        s.transport->fallback = [this](const ScriptedTransport::Request& r) {
            if (r.method == QLatin1String("status")) {
                statusTimes.append(clock.elapsed());
                return status();
            }
            // A method nobody scripted comes back as an error that names it, so a forgotten reply
            // shows up as a failure and not as a wait that runs out.
            return replies.value(r.method, errorLine(QStringLiteral("no reply scripted for ") + r.method));
        };
    }
    // Members are destroyed in reverse order, so status and replies would be gone before the
    // model. Resetting the model first means it ends while everything its requests can reach is
    // still alive.
    ~Rig() { owned.reset(); }

    int sent(const QString& method) const { return int(s.transport->methods().count(method)); }
    // Searches from the newest request back. An empty object means that the method was never sent,
    // or was sent without parameters.
    QJsonObject lastParams(const QString& method) const
    {
        for (auto it = s.transport->requests.crbegin(); it != s.transport->requests.crend(); ++it)
            if (it->method == method)
                return it->params;
        return {};
    }
    // Idle, ready, cancelled, finished and failed all count as settled. The wait ends at once if
    // the phase is already one of these, so the scan or run in question must have begun before the
    // call. False means it was still going after 3 seconds.
    bool settled()
    {
        return QTest::qWaitFor(
            [&] {
                const QString p = model.phaseName();
                return p != QLatin1String("scanning") && p != QLatin1String("running");
            },
            3000);
    }
    // Plans `paths` and waits for the scan to end with `ready` and these rows.
    void ready(const QJsonArray& rowList, const QStringList& paths = {"/in"})
    {
        // The rows are captured by value because status is called long after this function has
        // returned.
        status = [rowList] { return replyLine({{"phase", "ready"}, {"items", rowList}}); };
        model.add(paths);
        // QVERIFY returns from this helper only. After a failure the calling test runs on, already
        // recorded as failed.
        QVERIFY(settled());
        QCOMPARE(model.phaseName(), QStringLiteral("ready"));
    }
};

// The names in row order, so that one comparison checks both which rows are shown and their order.
QStringList originals(const RenameModel& m)
{
    QStringList out;
    for (const PlanItem& i : m.items())
        out.append(i.original);
    return out;
}

using Runs = QList<QPair<int, int>>;

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot with _data in its name
// fills the table for its partner, which then runs once for each row.
class TestRenameModel : public QObject {
    Q_OBJECT

private slots:
    void startsEmpty()
    {
        Rig r;
        QCOMPARE(r.model.phaseName(), QStringLiteral("idle"));
        QCOMPARE(r.model.status(), QStringLiteral("Drop a folder to begin."));
        QCOMPARE(r.model.statusLine(), r.model.status());
        QVERIFY(!r.model.canRun());
        QVERIFY(!r.model.hasChosen());
    }

    void addAppendsNewPathsAndAlwaysPlans()
    {
        Rig r;
        // The path repeated within one call is dropped, and the order of first appearance is kept.
        r.model.add({"/a", "/b", "/a"});
        QCOMPARE(r.model.paths(), QStringList({"/a", "/b"}));
        QVERIFY(r.settled());
        QCOMPARE(r.sent("plan"), 1);
        // The request carries the whole list of paths. After the third add below it would be three
        // paths, not just the new one.
        QCOMPARE(r.lastParams("plan").value("paths").toArray(), QJsonArray({"/a", "/b"}));

        // Nothing new is added here, yet a plan goes out all the same, so adding a known path
        // again works as a rescan.
        r.model.add({"/b"});
        QCOMPARE(r.model.paths(), QStringList({"/a", "/b"}));
        // Waiting for the second request first makes sure that settled() judges the new scan and
        // not the rest state left by the one before.
        QVERIFY(QTest::qWaitFor([&] { return r.sent("plan") == 2; }, 2000));
        QVERIFY(r.settled());

        r.model.add({"/c", "/c"});
        QCOMPARE(r.model.paths(), QStringList({"/a", "/b", "/c"}));
        // Two copies of a new path in one call still make one entry and one plan.
        QVERIFY(QTest::qWaitFor([&] { return r.sent("plan") == 3; }, 2000));
        QVERIFY(r.settled());
    }

    // With no paths there is nothing to ask the engine, so plan() puts the model back to its
    // starting state. The output name and the status text set before are lost.
    void planWithoutPathsClears()
    {
        Rig r;
        r.model.setOutputName("x");
        r.model.setStatus("something");
        settle(r.model.plan());
        QCOMPARE(r.model.phaseName(), QStringLiteral("idle"));
        QCOMPARE(r.model.status(), QStringLiteral("Drop a folder to begin."));
        QCOMPARE(r.model.outputName(), QString());
        QCOMPARE(r.sent("plan"), 0);
    }

    // The scan poll's replies, in order, and where they leave the model.
    void scanOutcomes_data()
    {
        // The replies are given in the order they are sent. phase, message, status and rowCount
        // describe the end state. seen is a status text that must have been shown on the way, and
        // an empty one is not checked.
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("seen");

        const QJsonArray one = rows({row("a.pdf")});
        const QJsonArray twoFlagged = rows({row("a.pdf", true), row("b.pdf", true)});
        const QJsonArray four = rows({row("a"), row("b"), row("c"), row("d")});
        QTest::newRow("ready, one row") << QStringList{replyLine({{"phase", "ready"}, {"items", one}})} << "ready"
                                        << ""
                                        << "1 file" << 1 << "";
        // The status line has up to three parts: files, files to review and unreadable files. A
        // part whose count is zero is left out, so the row above reads just "1 file".
        QTest::newRow("ready, flagged and unreadable")
            << QStringList{replyLine(
                   {{"phase", "ready"}, {"items", twoFlagged}, {"errors", QJsonArray{"x.doc: damaged"}}})}
            << "ready"
            << "" << QString("2 files" + dot + "2 to review" + dot + "1 unreadable") << 2 << "";
        // A scan that yields only errors still ends as ready. That there is nothing to run on is
        // left to canRun().
        QTest::newRow("ready, nothing but errors")
            << QStringList{replyLine({{"phase", "ready"}, {"errors", QJsonArray{"e1", "e2"}}})} << "ready"
            << "" << QString("0 files" + dot + "2 unreadable") << 0 << "";
        // While scanning, stage and detail are joined with a colon. The ready reply then replaces
        // the text, so it can only be found in the recorded statuses.
        QTest::newRow("scanning with stage and detail, then ready")
            << QStringList{replyLine({{"phase", "scanning"}, {"stage", "Reading PDFs"}, {"detail", "3 of 40"}}),
                           replyLine({{"phase", "ready"}, {"items", one}})}
            << "ready"
            << ""
            << "1 file" << 1 << "Reading PDFs: 3 of 40";
        QTest::newRow("scanning with neither stage nor detail")
            << QStringList{replyLine({{"phase", "scanning"}}), replyLine({{"phase", "ready"}})} << "ready"
            << ""
            << "0 files" << 0 << QString("Reading documents and scoring dates\u2026");
        // Without a detail the stage is followed by an ellipsis instead of a colon.
        QTest::newRow("scanning with a stage only")
            << QStringList{replyLine({{"phase", "scanning"}, {"stage", "Reading photos"}}),
                           replyLine({{"phase", "ready"}})}
            << "ready"
            << ""
            << "0 files" << 0 << QString("Reading photos\u2026");
        // A stopped scan keeps the rows found up to then, and the status counts them.
        QTest::newRow("cancelled") << QStringList{replyLine({{"phase", "cancelled"}, {"items", four}})} << "cancelled"
                                   << ""
                                   << "Scan stopped. 4 files found so far." << 4 << "";
        QTest::newRow("cancelled with one row")
            << QStringList{replyLine({{"phase", "cancelled"}, {"items", one}})} << "cancelled"
            << ""
            << "Scan stopped. 1 file found so far." << 1 << "";
        // The engine's phase "error" becomes "failed" here. With no error lines the message is the
        // word unknown, while the status shows a full sentence for the user.
        QTest::newRow("error without lines") << QStringList{replyLine({{"phase", "error"}})} << "failed"
                                             << "unknown"
                                             << "Something went wrong." << 0 << "";
        // Only the first error line is used for the message and the status.
        QTest::newRow("error with lines")
            << QStringList{replyLine({{"phase", "error"}, {"errors", QJsonArray{"Disk gone", "more"}}})} << "failed"
            << "Disk gone"
            << "Disk gone" << 0 << "";
        // A phase that is neither scanning nor running ends the poll, even one the model has no
        // name for. The model therefore stays in scanning with the status text it had when the
        // scan began.
        QTest::newRow("unknown final phase keeps phase and status, takes the rows")
            << QStringList{replyLine({{"phase", "weird"}, {"items", one}})} << "scanning"
            << "" << QString("Looking through the folder\u2026") << 1 << "";
        QTest::newRow("failed status request")
            << QStringList{replyLine({{"phase", "scanning"}}), errorLine("The engine stopped.")} << "failed"
            << "The engine stopped."
            << "The engine stopped." << 0 << "";
        // One entry that is not an object makes the whole list read as empty. The valid row "a"
        // beside the 3 is dropped too.
        QTest::newRow("rows of the wrong type read as none")
            << QStringList{replyLine({{"phase", "ready"}, {"items", QJsonArray{row("a"), 3}}})} << "ready"
            << ""
            << "0 files" << 0 << "";
    }

    void scanOutcomes()
    {
        QFETCH(QStringList, replies);
        QFETCH(QString, phase);
        QFETCH(QString, message);
        QFETCH(QString, status);
        QFETCH(int, rowCount);
        QFETCH(QString, seen);

        Rig r;
        QStringList statuses;
        // Texts shown in between are overwritten by later replies, so each change is recorded as
        // it happens.
        connect(&r.model, &RenameModel::statusChanged, this, [&] { statuses.append(r.model.status()); });
        int next = 0;
        // The index stops at the last reply. With two replies the calls get 0, 1, 1 and so on, so
        // one request too many reads no entry out of range and is caught by the count below.
        r.status = [&] { return replies.at(std::min<int>(next++, replies.size() - 1)); };
        r.model.add({"/in"});
        // settled() would not do here, since the row with an unknown phase ends in scanning. The
        // wait is for the last reply to be asked for instead.
        QVERIFY(QTest::qWaitFor([&] { return next >= replies.size(); }, 3000));
        // The last reply has been requested but may not have reached the model yet, so the phase
        // is tried repeatedly.
        QTRY_COMPARE(r.model.phaseName(), phase);
        QCOMPARE(r.model.phaseMessage(), message);
        QCOMPARE(r.model.status(), status);
        QCOMPARE(r.model.itemCount(), rowCount);
        // One request for each reply: the poll stops at the first final phase and does not ask
        // again.
        QCOMPARE(r.sent("status"), int(replies.size()));
        if (!seen.isEmpty())
            QVERIFY2(statuses.contains(seen), qPrintable(statuses.join(" | ")));
    }

    // Rows, errors and suggestions come in one status reply and are kept apart. The candidate
    // leaves out total and what, and is still taken.
    void scanTakesErrorsAndSuggestions()
    {
        Rig r;
        r.status = [] {
            return replyLine(
                {{"phase", "ready"},
                 {"items", rows({row("a")})},
                 {"errors", QJsonArray{"b: unreadable"}},
                 {"suggestions",
                  QJsonObject{{"candidates", QJsonArray{QJsonObject{{"task", "Invoices"}, {"matched", 2}}}}}}});
        };
        r.model.add({"/in"});
        QVERIFY(r.settled());
        QCOMPARE(r.model.errors(), QStringList{"b: unreadable"});
        QCOMPARE(r.model.errorsHeading(), QStringLiteral("Could not be read"));
        QCOMPARE(r.model.suggestions().size(), 1);
        QCOMPARE(r.model.suggestions().first().task, QStringLiteral("Invoices"));
        // The name and the parent folder come from the output_defaults reply in the Rig, which the
        // model asks for as part of planning.
        QCOMPARE(r.model.outputName(), QStringLiteral("Renamed"));
        QCOMPARE(r.model.outputParentDefault(), QStringLiteral("/home/u"));
        // An unreadable file does not block the run. Being ready with at least one row is enough.
        QVERIFY(r.model.canRun());
    }

    // When the plan request fails, the chain ends there. The model neither polls nor asks for the
    // output defaults, and the engine's text appears as both message and status.
    void planFailureIsShown()
    {
        Rig r;
        r.fail("plan", "No such folder");
        r.model.add({"/gone"});
        QVERIFY(r.settled());
        QCOMPARE(r.model.phaseName(), QStringLiteral("failed"));
        QCOMPARE(r.model.phaseMessage(), QStringLiteral("No such folder"));
        QCOMPARE(r.model.status(), QStringLiteral("No such folder"));
        QCOMPARE(r.sent("status"), 0);
        QCOMPARE(r.sent("output_defaults"), 0);
    }

    // The output defaults are a convenience, so their failure is no failure of the plan. The name
    // set before stays and the scan still ends as ready.
    void outputDefaultsFailureKeepsFields()
    {
        Rig r;
        r.model.setOutputName("Mine");
        r.fail("output_defaults", "nope");
        r.model.add({"/in"});
        QVERIFY(r.settled());
        QCOMPARE(r.model.outputName(), QStringLiteral("Mine"));
        QCOMPARE(r.model.phaseName(), QStringLiteral("ready"));
    }

    // The `config` of `plan`: the chosen task's values with the stored keys over them.
    void planConfig_data()
    {
        // values are the task's own entries, used only when chosen is true. secrets is what the
        // key store holds, and config is what the plan request must carry.
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QVariantMap>("secrets");
        QTest::addColumn<QJsonObject>("config");

        // The task has an ai_key of its own, so a row can show which of the two wins.
        const QJsonObject values{{"file_template", "{date} {name}"}, {"ai_key", "from-task"}};
        QTest::newRow("no task, no keys") << QJsonObject() << false << QVariantMap() << QJsonObject();
        QTest::newRow("no task, one key")
            << QJsonObject() << false << QVariantMap{{"ai_key", "k1"}} << QJsonObject{{"ai_key", "k1"}};
        QTest::newRow("task values only") << values << true << QVariantMap() << values;
        QTest::newRow("keys replace task entries")
            << values << true << QVariantMap{{"ai_key", "k1"}, {"media_lookup_key", "m1"}}
            << QJsonObject{{"file_template", "{date} {name}"}, {"ai_key", "k1"}, {"media_lookup_key", "m1"}};
        // An empty stored key counts as no key. If it were copied over, the task's "from-task"
        // would be replaced by an empty text.
        QTest::newRow("an empty key is left out")
            << values << true << QVariantMap{{"ai_key", ""}, {"media_lookup_key", "m1"}}
            << QJsonObject{{"file_template", "{date} {name}"}, {"ai_key", "from-task"}, {"media_lookup_key", "m1"}};
    }

    void planConfig()
    {
        QFETCH(QJsonObject, values);
        QFETCH(bool, chosen);
        QFETCH(QVariantMap, secrets);
        QFETCH(QJsonObject, config);

        Rig r;
        // The keys must be in the store before add(), because they are read when the plan is made.
        for (auto it = secrets.begin(); it != secrets.end(); ++it)
            r.secrets.values.insert(it.key(), it.value().toString());
        // Without a chosen task the config consists of the stored keys alone, or is empty.
        if (chosen)
            r.model.setChosen(Preset(QJsonObject{{"name", "T"}, {"values", values}}));
        r.model.add({"/in"});
        QVERIFY(r.settled());
        QCOMPARE(r.lastParams("plan").value("config").toObject(), config);
        // Both keys are looked up once for the plan and in this order, whether or not the store
        // has a value for them.
        QCOMPARE(r.secrets.reads, QStringList({"ai_key", "media_lookup_key"}));
    }

    // Keys are not cached between plans, so a key changed in the store takes effect with the next
    // plan and without a restart.
    void keysAreReadForEveryPlan()
    {
        Rig r;
        r.secrets.values.insert("ai_key", "first");
        r.model.add({"/in"});
        QVERIFY(r.settled());
        r.secrets.values.insert("ai_key", "second");
        r.model.add({"/in"});
        QVERIFY(QTest::qWaitFor([&] { return r.sent("plan") == 2; }, 2000));
        QCOMPARE(r.lastParams("plan").value("config").toObject().value("ai_key").toString(), QStringLiteral("second"));
        QVERIFY(r.settled());
    }

    // The run poll's replies after `run`, and where they leave the model.
    void runOutcomes_data()
    {
        // done and total are the counters at the end, and heading is the title over the error
        // list. seen works as in the scan table.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("seen");
        QTest::addColumn<QString>("heading");

        // The counts are taken from the engine's replies and not from the model's two rows, which
        // is why 10 files can be reported here.
        QTest::newRow("running without stage, then finished")
            << "copy"
            << QStringList{replyLine({{"phase", "running"}, {"done", 3}, {"total", 10}}),
                           replyLine({{"phase", "finished"}, {"done", 10}, {"total", 10}})}
            << "finished"
            << "Done. 10 files written." << 10 << 10 << "Working: 3 of 10"
            << "Could not be read";
        // The stage takes the place of the word Working. The last reply, 1 of 1, also covers the
        // singular "1 file written".
        QTest::newRow("running with a stage")
            << "copy"
            << QStringList{replyLine({{"phase", "running"}, {"stage", "Copying"}, {"done", 3}, {"total", 10}}),
                           replyLine({{"phase", "finished"}, {"done", 1}, {"total", 1}})}
            << "finished"
            << "Done. 1 file written." << 1 << 1 << "Copying: 3 of 10"
            << "Could not be read";
        // done includes the files that failed, so the files written are 5 - 2 = 3. The heading
        // speaks of copying because the run reported error lines. A run without lines keeps the
        // scan's heading, as in the rows above.
        QTest::newRow("finished with failures counts only the written")
            << "copy"
            << QStringList{replyLine(
                   {{"phase", "finished"}, {"done", 5}, {"total", 5}, {"errors", QJsonArray{"a: denied", "b: full"}}})}
            << "finished" << QString("Done. 3 files written." + dot + "2 files failed.") << 5 << 5 << ""
            << "Failed to copy";
        // The same sum for a rename, 2 - 1 = 1. The mode decides between "Failed to rename" and
        // "Failed to copy".
        QTest::newRow("rename in place, one failure")
            << "in_place"
            << QStringList{replyLine(
                   {{"phase", "finished"}, {"done", 2}, {"total", 2}, {"errors", QJsonArray{"a: busy"}}})}
            << "finished" << QString("Done. 1 file written." + dot + "1 file failed.") << 2 << 2 << ""
            << "Failed to rename";
        // A stopped run reports the engine's own counters, 4 of 9, and no sum of files written.
        QTest::newRow("cancelled") << "copy"
                                   << QStringList{replyLine({{"phase", "cancelled"}, {"done", 4}, {"total", 9}})}
                                   << "cancelled"
                                   << "Stopped after 4 of 9. Undo from History." << 4 << 9 << ""
                                   << "Could not be read";
        QTest::newRow("rename in place cancelled")
            << "in_place" << QStringList{replyLine({{"phase", "cancelled"}, {"done", 1}, {"total", 2}})} << "cancelled"
            << "Stopped after 1 of 2. Undo from History." << 1 << 2 << ""
            << "Could not be read";
        // Failed sidecars have lines of their own and are not failed files.
        QTest::newRow("a failed sidecar counted apart")
            << "copy"
            << QStringList{replyLine(
                   {{"phase", "finished"}, {"done", 2}, {"total", 2}, {"sidecar_errors", QJsonArray{"a.xmp: denied"}}})}
            << "finished" << QString("Done. 2 files written." + dot + "1 sidecar failed.") << 2 << 2 << ""
            << "Failed to copy";
        // Only the file error is subtracted from done, 3 - 1 = 2. The two sidecar lines get a part
        // of their own in the status.
        QTest::newRow("failed files and sidecars listed apart")
            << "in_place"
            << QStringList{replyLine({{"phase", "finished"},
                                      {"done", 3},
                                      {"total", 3},
                                      {"errors", QJsonArray{"a: busy"}},
                                      {"sidecar_errors", QJsonArray{"b.xmp: busy", "c.aae: busy"}}})}
            << "finished" << QString("Done. 2 files written." + dot + "1 file failed." + dot + "2 sidecars failed.")
            << 3 << 3 << ""
            << "Failed to rename";
        // This reply has no counters and they are read as zero, so the total of 2 set at the start
        // is gone as well.
        QTest::newRow("error") << "copy"
                               << QStringList{replyLine({{"phase", "error"}, {"errors", QJsonArray{"Disk full"}}})}
                               << "failed"
                               << "Disk full" << 0 << 0 << ""
                               << "Failed to copy";
        QTest::newRow("error without lines") << "copy" << QStringList{replyLine({{"phase", "error"}})} << "failed"
                                             << "Something went wrong." << 0 << 0 << ""
                                             << "Could not be read";
        // Here no status reply arrives at the end, so the counters stay as the last good reply
        // left them, at 1 of 2.
        QTest::newRow("failed status request")
            << "copy"
            << QStringList{replyLine({{"phase", "running"}, {"done", 1}, {"total", 2}}),
                           errorLine("The engine stopped.")}
            << "failed"
            << "The engine stopped." << 1 << 2 << ""
            << "Could not be read";
        // The counters are taken from the reply, but phase and status are not touched. "2 files"
        // is still the text from the scan.
        QTest::newRow("unknown final phase keeps phase")
            << "copy" << QStringList{replyLine({{"phase", "odd"}, {"done", 2}, {"total", 2}})} << "running"
            << "2 files" << 2 << 2 << ""
            << "Could not be read";
    }

    void runOutcomes()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, replies);
        QFETCH(QString, phase);
        QFETCH(QString, status);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, seen);
        QFETCH(QString, heading);

        Rig r;
        // A run needs a ready model with rows. These two rows also give the total that is checked
        // right after the start.
        r.ready(rows({row("a"), row("b")}));
        QStringList statuses;
        // Connected only after the scan, so the list holds nothing but the run's texts.
        connect(&r.model, &RenameModel::statusChanged, this, [&] { statuses.append(r.model.status()); });
        int next = 0;
        r.status = [&] { return replies.at(std::min<int>(next++, replies.size() - 1)); };
        r.model.setOutputFolder("/out/Renamed");
        r.model.requestRun(mode);
        // Phase and counters are set within the call itself, before any reply. From here on other
        // actions find the model running.
        QCOMPARE(r.model.phaseName(), QStringLiteral("running"));
        QCOMPARE(r.model.total(), 2);
        QCOMPARE(r.model.done(), 0);
        QVERIFY(QTest::qWaitFor([&] { return next >= replies.size(); }, 3000));
        QTRY_COMPARE(r.model.phaseName(), phase);
        QCOMPARE(r.model.status(), status);
        QCOMPARE(r.model.done(), done);
        QCOMPARE(r.model.total(), total);
        QCOMPARE(r.model.errorsHeading(), heading);
        QCOMPARE(r.lastParams("execute").value("mode").toString(), mode);
        // The output folder is sent in both modes, for a rename in place too.
        QCOMPARE(r.lastParams("execute").value("output").toString(), QStringLiteral("/out/Renamed"));
        if (!seen.isEmpty())
            QVERIFY2(statuses.contains(seen), qPrintable(statuses.join(" | ")));
    }

    // A refused execute request ends the run as failed before any poll for it begins.
    void executeFailureIsShown()
    {
        Rig r;
        r.ready(rows({row("a")}));
        r.fail("execute", "Output folder is not writable");
        settle(r.model.run("copy"));
        QCOMPARE(r.model.phaseName(), QStringLiteral("failed"));
        QCOMPARE(r.model.status(), QStringLiteral("Output folder is not writable"));
        QCOMPARE(r.sent("status"), 1); // the scan's only
    }

    void runIsRefusedUnlessReadyWithRows_data()
    {
        // Each row misses just one condition. The first is ready but has no rows, while the other
        // two have a row but ended in another phase.
        QTest::addColumn<QString>("scan");
        QTest::newRow("ready without rows") << replyLine({{"phase", "ready"}});
        QTest::newRow("cancelled scan") << replyLine({{"phase", "cancelled"}, {"items", rows({row("a")})}});
        QTest::newRow("failed scan") << replyLine({{"phase", "error"}, {"items", rows({row("a")})}});
    }

    void runIsRefusedUnlessReadyWithRows()
    {
        QFETCH(QString, scan);
        Rig r;
        r.status = [scan] { return scan; };
        r.model.add({"/in"});
        QVERIFY(r.settled());
        QVERIFY(!r.model.canRun());
        // run() checks the condition itself and does not rely on its caller having asked canRun().
        // It returns without sending anything.
        settle(r.model.run("copy"));
        QCOMPARE(r.sent("execute"), 0);
    }

    void runIsRefusedWhileScanning()
    {
        Rig r;
        // The reply already carries a row, so it is the phase alone that refuses the run.
        r.status = [] { return replyLine({{"phase", "scanning"}, {"items", rows({row("a")})}}); };
        r.model.add({"/in"});
        QVERIFY(QTest::qWaitFor([&] { return r.sent("status") >= 1; }, 2000));
        settle(r.model.run("copy"));
        QCOMPARE(r.sent("execute"), 0);
        // A refused run must leave the scan alone, so the phase is not changed.
        QCOMPARE(r.model.phaseName(), QStringLiteral("scanning"));
    }

    // Nothing about the batch changes under a running copy or rename.
    void batchIsFrozenWhileRunning()
    {
        Rig r;
        r.ready(rows({row("a"), row("b")}));
        r.status = [] { return replyLine({{"phase", "running"}, {"done", 1}, {"total", 2}}); };
        r.model.requestRun("copy");
        // Three status requests mean that at least the first replies have been applied, so the run
        // is well under way and its status text is set.
        QVERIFY(QTest::qWaitFor([&] { return r.sent("status") >= 3; }, 2000));
        // The scan has sent a plan of its own. Comparing with this number shows that none was
        // added.
        const int plans = r.sent("plan");
        // A copy, so it stays valid whatever the calls below do to the rows.
        const PlanItem first = r.model.items().first();

        // Outside a run these calls would plan again, drop a row, empty the batch or send a date.
        // During the run all five must return without effect, since the engine is working on this
        // very batch.
        r.model.add({"/other"});
        r.model.removeItem(first);
        r.model.clear();
        settle(r.model.setManualDate(first, "2020-01-01"));
        settle(r.model.plan());
        // Gives the event loop time, so a request that was queued by mistake would be recorded
        // before the checks.
        QTest::qWait(10);

        QCOMPARE(r.model.paths(), QStringList{"/in"});
        QCOMPARE(r.model.itemCount(), 2);
        QVERIFY(r.model.excluded().isEmpty());
        QCOMPARE(r.sent("plan"), plans);
        QCOMPARE(r.sent("set_manual_date"), 0);
        QCOMPARE(r.model.phaseName(), QStringLiteral("running"));
        QCOMPARE(r.model.status(), QStringLiteral("Working: 1 of 2"));

        // The poll started by requestRun is still alive and picks up this reply. That shows
        // clear() and plan() did not end it.
        r.status = [] { return replyLine({{"phase", "finished"}, {"done", 2}, {"total", 2}}); };
        QVERIFY(r.settled());
        QCOMPARE(r.model.status(), QStringLiteral("Done. 2 files written."));
    }

    void removeItemExcludesAndRewritesStatus()
    {
        Rig r;
        r.ready(rows({row("a", true), row("b"), row("c")}));
        const PlanItem a = r.model.items().first();
        // The row disappears at once and its path goes into the excluded set. No new scan is
        // needed.
        r.model.removeItem(a);
        QCOMPARE(originals(r.model), QStringList({"b", "c"}));
        QCOMPARE(r.model.excluded(), QSet<QString>{"/in/a"});
        QCOMPARE(r.model.status(), QStringLiteral("2 files"));
        QCOMPARE(r.model.phaseName(), QStringLiteral("ready"));
        // The removed row was the only flagged one, so the review count falls to zero and that
        // part leaves the status line.
        QCOMPARE(r.model.reviewCount(), 0);

        // Removal by the text of the id has the same effect, and both paths end up in the same
        // set.
        r.model.removeItemWithId(r.model.items().first().idText());
        QCOMPARE(originals(r.model), QStringList{"c"});
        QCOMPARE(r.model.status(), QStringLiteral("1 file"));

        r.status = [] { return replyLine({{"phase", "finished"}, {"done", 1}, {"total", 1}}); };
        settle(r.model.run("in_place"));
        QJsonArray exclude = r.lastParams("execute").value("exclude").toArray();
        QStringList sent;
        for (const QJsonValue& v : exclude)
            sent.append(v.toString());
        // The excluded paths are kept in a set, which has no fixed order, so the list is sorted
        // before it is compared.
        sent.sort();
        // Removing a row changes only the model's view, so the run has to name both removed files
        // for the engine to leave out.
        QCOMPARE(sent, QStringList({"/in/a", "/in/b"}));
        QVERIFY(r.settled());
    }

    void exclusionsSurviveReplansAndManualDatesUntilClear()
    {
        Rig r;
        // All replies in this test contain all three files. If "b" is missing from the rows, it
        // was the model that filtered it out.
        const QJsonArray all = rows({row("a"), row("b"), row("c")});
        r.ready(all);
        r.model.removeItem(r.model.items().at(1));

        r.model.add({"/in"});
        QVERIFY(QTest::qWaitFor([&] { return r.sent("plan") == 2; }, 2000));
        QVERIFY(r.settled());
        QCOMPARE(originals(r.model), QStringList({"a", "c"}));

        // The reply to a manual date is a full table, "b" included, and passes through the same
        // filter. Its errors replace the ones held before.
        r.reply("set_manual_date", {{"items", all}, {"errors", QJsonArray{"x"}}});
        settle(r.model.setManualDate(r.model.items().first(), "2021-05-06"));
        QCOMPARE(originals(r.model), QStringList({"a", "c"}));
        QCOMPARE(r.model.errors(), QStringList{"x"});
        // The file is named by its key and not by path or row number, which could differ after
        // removals.
        QCOMPARE(r.lastParams("set_manual_date"), QJsonObject({{"key", "k-a"}, {"iso", "2021-05-06"}}));

        // Clearing also forgets the exclusions, so the same scan afterwards shows all three rows.
        r.model.clear();
        QVERIFY(r.model.excluded().isEmpty());
        r.ready(all);
        QCOMPARE(originals(r.model), QStringList({"a", "b", "c"}));
    }

    void manualDateReplies()
    {
        Rig r;
        r.ready(rows({row("a"), row("b")}));
        const QString before = r.model.status();
        // A reply without items reads as an empty table. The rows vanish and the status is
        // rewritten, but the phase stays ready.
        r.reply("set_manual_date", {});
        // An empty date is passed on to the engine as it is, not refused.
        settle(r.model.setManualDate(r.model.items().first(), ""));
        QCOMPARE(r.model.itemCount(), 0);
        QCOMPARE(r.model.phaseName(), QStringLiteral("ready"));
        QCOMPARE(before, QStringLiteral("2 files"));
        QCOMPARE(r.model.status(), QStringLiteral("0 files"));
        QCOMPARE(r.lastParams("set_manual_date").value("iso").toString(), QString());

        r.ready(rows({row("a")}));
        // Replaces the reply set above. This time the request fails, and the text goes into both
        // the phase and the status.
        r.fail("set_manual_date", "That file is gone.");
        settle(r.model.setManualDate(r.model.items().first(), "2020-02-02"));
        QCOMPARE(r.model.phaseName(), QStringLiteral("failed"));
        QCOMPARE(r.model.status(), QStringLiteral("That file is gone."));
    }

    void clearDuringScanStopsPollAndEngine()
    {
        Rig r;
        bool cleared = false;
        // The reply that is already on its way when the batch is cleared.
        r.status = [&] {
            // The first status request clears the batch while its own reply is being made. The
            // flag keeps this to one time.
            if (!cleared) {
                cleared = true;
                r.model.clear();
            }
            // A final reply with a row. If it were still applied after the clear, the model would
            // become ready and show "late".
            return replyLine({{"phase", "ready"}, {"items", rows({row("late")})}});
        };
        r.model.add({"/in"});
        QVERIFY(QTest::qWaitFor([&] { return cleared; }, 2000));
        // The engine is still scanning when the batch is cleared, so it must be told to stop, and
        // just once.
        QVERIFY(QTest::qWaitFor([&] { return r.sent("cancel") == 1; }, 2000));
        QTRY_COMPARE(r.model.phaseName(), QStringLiteral("idle"));
        QCOMPARE(r.model.itemCount(), 0);
        QCOMPARE(r.model.status(), QStringLiteral("Drop a folder to begin."));
        // The first poll asked once and must not ask again after the clear.
        QCOMPARE(r.sent("status"), 1);
    }

    // After a finished scan there is nothing left to stop, so clearing stays within the model and
    // sends no request.
    void clearAfterScanSendsNoCancel()
    {
        Rig r;
        r.ready(rows({row("a")}));
        r.model.clear();
        QTest::qWait(10);
        QCOMPARE(r.sent("cancel"), 0);
        QCOMPARE(r.model.paths(), QStringList());
        QCOMPARE(r.model.itemCount(), 0);
        QCOMPARE(r.model.outputName(), QString());
    }

    void clearWhilePlanRequestIsOutStartsNoPoll()
    {
        Rig r;
        r.model.add({"/in"});
        r.model.clear(); // the plan request is still on its way
        // The poll pause is 1 ms, so a poll wrongly started by the late plan reply would have
        // asked for the status many times by now.
        QTest::qWait(30);
        QCOMPARE(r.sent("plan"), 1);
        QCOMPARE(r.sent("status"), 0);
        QCOMPARE(r.model.phaseName(), QStringLiteral("idle"));
    }

    void newPlanSupersedesTheOldPoll()
    {
        Rig r;
        QStringList applied;
        // The rows are recorded at each change, because "old" could appear for a moment and be
        // replaced before the final check.
        connect(&r.model, &RenameModel::itemsChanged, this, [&] { applied.append(originals(r.model).join(',')); });
        int calls = 0;
        r.status = [&] {
            if (++calls == 1) {
                // Starts the second plan from within the first status request. The reply returned
                // next belongs to a plan that is no longer the current one and has to be dropped.
                r.model.add({"/second"}); // a new plan while this reply is on its way
                return replyLine({{"phase", "ready"}, {"items", rows({row("old")})}});
            }
            return replyLine({{"phase", "ready"}, {"items", rows({row("new")})}});
        };
        r.model.add({"/first"});
        QVERIFY(QTest::qWaitFor([&] { return calls >= 2; }, 2000));
        QVERIFY(r.settled());
        QTRY_COMPARE(originals(r.model), QStringList{"new"});
        // The final rows alone would not show this: "old" must not have been applied even briefly.
        QVERIFY2(!applied.contains("old"), qPrintable(applied.join(" | ")));
        QCOMPARE(r.sent("plan"), 2);
    }

    void newPlanEndsThePausingPoll()
    {
        Rig r;
        // A long pause, so that the second plan falls into the time the first poll is waiting.
        r.model.setPollInterval(300ms);
        int calls = 0;
        // The first plan's poll gets the scanning reply and goes to sleep. The second plan's poll
        // gets ready at once and ends.
        r.status = [&] { return ++calls == 1 ? replyLine({{"phase", "scanning"}}) : replyLine({{"phase", "ready"}}); };
        r.model.add({"/in"});
        QVERIFY(QTest::qWaitFor([&] { return calls == 1; }, 2000));
        QTest::qWait(20); // the first poll is pausing now
        r.model.add({"/more"});
        QVERIFY(QTest::qWaitFor([&] { return calls == 2; }, 2000));
        // With the 20 ms above, this is well past the 300 ms pause. A first poll that was still
        // alive would have woken and made a third call.
        QTest::qWait(450); // past the first poll's pause
        QCOMPARE(calls, 2);
        QCOMPARE(r.model.phaseName(), QStringLiteral("ready"));
    }

    // Each scanning reply sets the phase again, so a request that failed in the meantime does not
    // leave the model in failed while the scan goes on.
    void scanningReplySetsScanningPhase()
    {
        Rig r;
        int calls = 0;
        // The failing date request serves only to move the phase to failed during the scan.
        r.fail("set_manual_date", "busy");
        r.status = [&] {
            ++calls;
            if (calls == 3)
                return replyLine({{"phase", "ready"}, {"items", rows({row("a")})}});
            return replyLine({{"phase", "scanning"}, {"items", rows({row("a")})}});
        };
        // The pause must be long enough for the failure to be seen between the first and the
        // second reply.
        r.model.setPollInterval(30ms);
        r.model.add({"/in"});
        QVERIFY(QTest::qWaitFor([&] { return calls == 1; }, 2000));
        // An empty item will do, since the scripted answer is an error whatever is asked.
        PlanItem item;
        settle(r.model.setManualDate(item, "2020-01-01"));
        QCOMPARE(r.model.phaseName(), QStringLiteral("failed"));
        QVERIFY(QTest::qWaitFor([&] { return calls >= 2; }, 2000));
        // Time for the second reply to be applied, but well short of the 30 ms pause, after which
        // the third reply would make the model ready.
        QTest::qWait(5);
        QCOMPARE(r.model.phaseName(), QStringLiteral("scanning"));
        QVERIFY(r.settled());
        QCOMPARE(r.model.phaseName(), QStringLiteral("ready"));
    }

    void pollPausesQuarterSecondByDefault()
    {
        Rig r;
        // The Rig has set 1 ms, so the interval is put back here. The default itself is checked on
        // a fresh model at the end.
        r.model.setPollInterval(250ms);
        int calls = 0;
        r.status = [&] { return ++calls < 3 ? replyLine({{"phase", "scanning"}}) : replyLine({{"phase", "ready"}}); };
        r.model.add({"/in"});
        QVERIFY(QTest::qWaitFor([&] { return calls == 3; }, 3000));
        QCOMPARE(r.statusTimes.size(), 3);
        // Three requests have two pauses between them. The limit of 240 leaves 10 ms for the
        // timer's inaccuracy.
        QVERIFY(r.statusTimes.at(1) - r.statusTimes.at(0) >= 240);
        QVERIFY(r.statusTimes.at(2) - r.statusTimes.at(1) >= 240);
        RenameModel fresh(r.s.engine, nullptr);
        QCOMPARE(fresh.pollInterval(), std::chrono::milliseconds(250));
    }

    // The text is written whatever becomes of the request, so an error from the engine does not
    // replace it. Unlike clear(), cancel() sends its request even when nothing is going on.
    void cancelShowsStoppingEvenWhenUnreachable()
    {
        Rig r;
        r.fail("cancel", "The engine is not running.");
        settle(r.model.cancel());
        QCOMPARE(r.model.status(), QStringLiteral("Stopping after the current file\u2026"));
        QCOMPARE(r.sent("cancel"), 1);
    }

    // Cancelling only asks the engine to stop. The poll must go on until the engine reports
    // cancelled, because that reply has the counts for the final text.
    void cancelLeavesThePollRunning()
    {
        Rig r;
        r.ready(rows({row("a"), row("b")}));
        int calls = 0;
        r.status = [&] {
            // The first two polls still find the run going, as when the engine finishes the file
            // it is working on.
            return ++calls < 3 ? replyLine({{"phase", "running"}, {"done", 1}, {"total", 2}})
                               : replyLine({{"phase", "cancelled"}, {"done", 1}, {"total", 2}});
        };
        r.model.requestRun("copy");
        QVERIFY(QTest::qWaitFor([&] { return calls >= 1; }, 2000));
        settle(r.model.cancel());
        QVERIFY(r.settled());
        QCOMPARE(r.model.status(), QStringLiteral("Stopped after 1 of 2. Undo from History."));
    }

    void refreshPresetsChoosesActive_data()
    {
        // active is kept as a JSON value and not as text, so the table can hold a missing entry
        // and one of the wrong type.
        QTest::addColumn<QJsonValue>("active");
        QTest::addColumn<QJsonArray>("tasks");
        QTest::addColumn<QString>("chosen");

        // "Auto" comes first and is never the active name, so choosing it shows the fallback to
        // the first task.
        const QJsonArray tasks{QJsonObject{{"name", "Auto"}}, QJsonObject{{"name", "Legal"}}};
        QTest::newRow("active names a task") << QJsonValue("Legal") << tasks << "Legal";
        QTest::newRow("active names no task") << QJsonValue("Gone") << tasks << "Auto";
        // Undefined marks a reply that has no active entry at all. The test then leaves it out.
        QTest::newRow("active missing") << QJsonValue(QJsonValue::Undefined) << tasks << "Auto";
        QTest::newRow("active not text") << QJsonValue(3) << tasks << "Auto";
        QTest::newRow("no tasks") << QJsonValue("Legal") << QJsonArray() << "";
        // The list holds a plain text where an object is expected, and reads as no tasks.
        QTest::newRow("tasks not dictionaries") << QJsonValue("Legal") << QJsonArray{"Legal"} << "";
    }

    void refreshPresetsChoosesActive()
    {
        QFETCH(QJsonValue, active);
        QFETCH(QJsonArray, tasks);
        QFETCH(QString, chosen);

        Rig r;
        // A task from before that none of the lists contains. With an empty list the choice must
        // be dropped, not kept.
        r.model.setChosen(Preset(QJsonObject{{"name", "Earlier"}}));
        QJsonObject reply{
            {"presets", tasks},
            {"recent_tasks", QJsonArray{QJsonObject{{"name", "Legal"}, {"applied", "2024-03-03T09:15:00"}}}}};
        if (!active.isUndefined())
            reply.insert("active", active);
        r.reply("presets", reply);
        settle(r.model.refreshPresets());
        QCOMPARE(r.model.hasChosen(), !chosen.isEmpty());
        if (!chosen.isEmpty())
            QCOMPARE(r.model.chosen()->name, chosen);
        // The recent tasks are taken over in all cases, even when no task could be chosen.
        QCOMPARE(r.model.recentTasks().size(), 1);
    }

    void refreshPresetsFailure()
    {
        Rig r;
        r.fail("presets", "Task store is damaged");
        settle(r.model.refreshPresets());
        QCOMPARE(r.model.phaseName(), QStringLiteral("failed"));
        QCOMPARE(r.model.status(), QStringLiteral("Task store is damaged"));
    }

    void setFavorite()
    {
        Rig r;
        r.reply("preset_favorite", {});
        r.reply("presets", {{"presets", QJsonArray{QJsonObject{{"name", "A"}, {"favorite", true}}}}});
        settle(r.model.setFavorite("A", true));
        // The change is followed by a fresh load of the tasks. The flag seen on the chosen task
        // comes from that second reply and is not set locally.
        QCOMPARE(r.s.transport->methods(), QStringList({"preset_favorite", "presets"}));
        QCOMPARE(r.lastParams("preset_favorite"), QJsonObject({{"name", "A"}, {"favorite", true}}));
        QVERIFY(r.model.chosen()->favorite);

        // Unlike a failed load of the tasks, this error goes into the phase message only. The
        // status line keeps its text.
        r.fail("preset_favorite", "No such task");
        settle(r.model.setFavorite("B", false));
        QCOMPARE(r.model.phaseName(), QStringLiteral("failed"));
        QCOMPARE(r.model.phaseMessage(), QStringLiteral("No such task"));
        QCOMPARE(r.model.status(), QStringLiteral("Drop a folder to begin."));
    }

    void startMigratesKeysThenLoadsTasks()
    {
        Rig r;
        r.reply("presets", {{"presets", QJsonArray{QJsonObject{{"name", "A"}}}}, {"active", "A"}});
        settle(r.model.start());
        // Both keys are migrated through the secret store. The engine is not involved, so presets
        // is the only request.
        QCOMPARE(r.secrets.migrations,
                 QStringList({"ai_key_migrate:ai_key", "media_lookup_key_migrate:media_lookup_key"}));
        QCOMPARE(r.s.transport->methods(), QStringList{"presets"});
        QCOMPARE(r.model.presets().size(), 1);
        QCOMPARE(r.model.chosen()->name, QStringLiteral("A"));
    }

    void chooseTaskNamed()
    {
        Rig r;
        r.reply("presets", {{"presets", QJsonArray{QJsonObject{{"name", "A"}}, QJsonObject{{"name", "B"}}}}});
        settle(r.model.refreshPresets());
        QVERIFY(r.model.chooseTaskNamed("B"));
        QCOMPARE(r.model.chosen()->name, QStringLiteral("B"));
        // The name must match exactly, upper and lower case included. Without a match the call
        // returns false and the choice stays.
        QVERIFY(!r.model.chooseTaskNamed("b"));
        QCOMPARE(r.model.chosen()->name, QStringLiteral("B"));
    }

    void outputFolderName_data()
    {
        // name is what the user typed and folder the full output path under /dest. A refused name
        // has no folder.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "Renamed"
                               << "/dest/Renamed" << false;
        // White space at both ends is removed, a line end included. Spaces inside the name stay.
        QTest::newRow("trimmed") << "  Renamed 2024 \n"
                                 << "/dest/Renamed 2024" << false;
        QTest::newRow("empty") << ""
                               << "/dest" << false;
        // Trimmed down to nothing, the name counts as empty and the files go straight into /dest.
        QTest::newRow("blank") << " \t\n"
                               << "/dest" << false;
        // A name may stand for one folder level only, so a separator is refused wherever it is.
        // This also covers the absolute path below.
        QTest::newRow("separator") << "a/b"
                                   << "" << true;
        QTest::newRow("absolute") << "/etc"
                                  << "" << true;
        QTest::newRow("dot") << "."
                             << "" << true;
        // Trimming comes before the check. Otherwise the spaces would hide a step up out of /dest.
        QTest::newRow("dot dot") << " .. "
                                 << "" << true;
        // Only the exact names "." and ".." are refused. Leading dots are allowed in a longer
        // name.
        QTest::newRow("dots inside a name") << "..a"
                                            << "/dest/..a" << false;
    }

    void outputFolderName()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(bool, refused);
        Rig r;
        r.ready(rows({row("a")}));
        // Set after the scan, because the plan's output_defaults reply brings a name of its own.
        r.model.setOutputName(name);
        r.status = [] { return replyLine({{"phase", "finished"}, {"done", 1}, {"total", 1}}); };
        // An empty result means that the copy was accepted and started. Otherwise it is the text
        // of the problem.
        const QString problem = r.model.confirmCopy("/dest");
        QCOMPARE(!problem.isEmpty(), refused);
        // The field keeps what was typed. Trimming affects only the path made from it.
        QCOMPARE(r.model.outputName(), name);
        if (refused) {
            QTest::qWait(10);
            QCOMPARE(r.sent("execute"), 0);
            // A refused name leaves no trace: no request, and no output folder that a later run
            // could pick up.
            QCOMPARE(r.model.outputFolder(), QString());
            return;
        }
        QCOMPARE(r.model.finalPath("/dest", name), folder);
        QCOMPARE(r.model.outputFolder(), folder);
        QVERIFY(QTest::qWaitFor([&] { return r.sent("execute") == 1; }, 2000));
        QCOMPARE(r.lastParams("execute").value("output").toString(), folder);
        QCOMPARE(r.lastParams("execute").value("mode").toString(), QStringLiteral("copy"));
        QVERIFY(r.settled());
    }

    void exportIndexFailureGoesToStatus()
    {
        Rig r;
        r.ready(rows({row("a")}));
        // The folder does not exist and is not created. The call returns false and gives the
        // reason in the status line, and the phase is not checked here.
        QVERIFY(!r.model.exportIndex("/nonexistent-folder/x/index.csv"));
        QVERIFY2(r.model.status().startsWith("Could not write that file: "), qPrintable(r.model.status()));

        QTemporaryDir dir;
        const QString path = dir.filePath("index.csv");
        QVERIFY(r.model.exportIndex(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count('\n'), 2);
        QCOMPARE(r.model.indexFileName(), FolderIndex::suggestedFileName(QDateTime::currentDateTimeUtc().date()));
    }

    void handedOverFilesArePlannedWithThePickedTask_data()
    {
        // refreshedCopy tells whether the chosen task must be the copy from the fresh list, or the
        // very object that was handed in.
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("refreshedCopy");
        QTest::newRow("still in the library") << "Legal"
                                              << "Legal" << true;
        QTest::newRow("gone after the refresh") << "Renamed away"
                                                << "Renamed away" << false;
    }

    void handedOverFilesArePlannedWithThePickedTask()
    {
        QFETCH(QString, picked);
        QFETCH(QString, chosen);
        QFETCH(bool, refreshedCopy);
        Rig r;
        // A batch is already there, so the test shows that handed over files replace it. "/old"
        // must be gone from the paths afterwards.
        r.ready(rows({row("old")}), {"/old"});
        // The active task is "Auto", which shows that the picked task takes precedence over it.
        r.reply(
            "presets",
            {{"presets", QJsonArray{QJsonObject{{"name", "Auto"}},
                                    QJsonObject{{"name", "Legal"}, {"values", QJsonObject{{"file_template", "{x}"}}}}}},
             {"active", "Auto"}});
        // Has a name but no values. A template in the plan's config can therefore only come from
        // the copy in the library.
        const Preset task(QJsonObject{{"name", picked}});
        r.status = [] { return replyLine({{"phase", "ready"}, {"items", rows({row("new")})}}); };
        r.model.requestPlanHandedOver({"/a", "/b"}, QVariant::fromValue(task));
        QVERIFY(QTest::qWaitFor([&] { return r.sent("plan") == 2; }, 2000));
        QVERIFY(r.settled());
        QCOMPARE(r.model.paths(), QStringList({"/a", "/b"}));
        QCOMPARE(r.model.chosen()->name, chosen);
        // The two objects have different ids even under one name. The same id means that the
        // handed over task itself was kept because the list no longer had it.
        QCOMPARE(r.model.chosen()->id != task.id, refreshedCopy);
        QCOMPARE(originals(r.model), QStringList{"new"});
        QCOMPARE(r.lastParams("plan").value("config").toObject().value("file_template").toString(),
                 refreshedCopy ? QStringLiteral("{x}") : QString());
    }

    // A date set by hand changes its row in place: same rows, same ids, no reset,
    // and the status line counts what the review badge counts.
    void manualDateUpdatesTheRowInPlace()
    {
        Rig r;
        QJsonArray before;
        // Every hundredth row is flagged, from 0 to 1900, which makes 20 to review.
        for (int i = 0; i < 2000; ++i)
            before.append(row(QStringLiteral("f%1").arg(i), i % 100 == 0));
        r.ready(before);
        PlanItemList* list = r.model.itemList();
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(r.model.status(), QString("2000 files" + dot + "20 to review"));
        // The ids are noted before the change, as views that hold on to a row by its id need it to
        // stay the same.
        QList<QUuid> ids;
        for (const PlanItem& i : r.model.items())
            ids.append(i.id);

        QJsonArray after = before;
        // Row 1500 was flagged as well, so the new date also takes it off the review list.
        QJsonObject dated = row("f1500", false, "2015-06-01");
        dated.insert("source", "date you set manually");
        after[1500] = dated;
        // A second row changes although the user touched only one, because the engine's reply may
        // alter other rows too.
        QJsonObject reviewed = row("f1400", false); // was flagged
        after[1400] = reviewed;
        r.reply("set_manual_date", {{"items", after}});

        QSignalSpy resets(list, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
        settle(r.model.setManualDate(r.model.items().at(1500), "2015-06-01"));

        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QSet<int> changedRows;
        // One signal can cover a range of rows, so each range is spelled out. The set makes the
        // check independent of how the changes were grouped.
        for (const QList<QVariant>& args : changed) {
            const QModelIndex from = args.at(0).toModelIndex(), to = args.at(1).toModelIndex();
            for (int row = from.row(); row <= to.row(); ++row)
                changedRows.insert(row);
        }
        QCOMPARE(changedRows, (QSet<int>{1400, 1500}));
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(r.model.items().at(i).id, ids.at(i));
        QCOMPARE(r.model.items().at(1500).dateText(), QStringLiteral("2015-06-01"));
        // 20 - 2 = 18.
        QCOMPARE(r.model.reviewCount(), 18); // 1400 and 1500 were flagged
        QCOMPARE(r.model.status(), QString("2000 files" + dot + "18 to review"));
        QCOMPARE(r.lastParams("set_manual_date").value("key").toString(), QStringLiteral("k-f1500"));
    }

    // Replies that differ in rows are merged by key with inserts, moves and
    // removals; files seen before keep their ids.
    void repliesMergeByKey_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("same rows") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"};
        QTest::newRow("one gone in the middle") << QStringList{"a", "b", "c"} << QStringList{"a", "c"};
        QTest::newRow("a run gone at both ends") << QStringList{"a", "b", "c", "d", "e"} << QStringList{"c"};
        QTest::newRow("new ones around old ones") << QStringList{"b", "d"} << QStringList{"a", "b", "c", "d", "e"};
        // Nothing is added or lost, so this order can only be reached by moving rows.
        QTest::newRow("reordered") << QStringList{"a", "b", "c", "d"} << QStringList{"d", "b", "a", "c"};
        QTest::newRow("all new") << QStringList{"a", "b"} << QStringList{"x", "y", "z"};
        // Needs all three kinds of step: b and d go, e and f are new, and a and c change places.
        QTest::newRow("mixed") << QStringList{"a", "b", "c", "d"} << QStringList{"e", "c", "a", "f"};
        QTest::newRow("to nothing") << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("from nothing") << QStringList{} << QStringList{"a", "b"};
    }

    void repliesMergeByKey()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        auto table = [](const QStringList& names) {
            QJsonArray out;
            for (const QString& n : names)
                out.append(row(n));
            return out;
        };
        Rig r;
        r.ready(table(before));
        // Checks the model's signals against its contents at each step of the merge and reports
        // any mismatch as a test failure.
        QAbstractItemModelTester tester(r.model.itemList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The names within a table are unique, so they can serve as keys for the ids from before.
        QHash<QString, QUuid> ids;
        for (const PlanItem& i : r.model.items())
            ids.insert(i.original, i.id);
        QSignalSpy resets(r.model.itemList(), &QAbstractItemModel::modelAboutToBeReset);

        r.reply("set_manual_date", {{"items", table(after)}});
        // The item serves only to send the request. The reply decides the rows, also where "a" is
        // in neither list.
        settle(r.model.setManualDate(PlanItem(row("a")), "2020-01-01"));

        QCOMPARE(resets.count(), 0);
        QCOMPARE(originals(r.model), after);
        QCOMPARE(r.model.itemList()->rowCount(), after.size());
        for (const PlanItem& i : r.model.items()) {
            QCOMPARE(i.key, "k-" + i.original);
            // Files that are new in this reply have no earlier id to compare with.
            if (ids.contains(i.original))
                QCOMPARE(i.id, ids.value(i.original));
        }
    }

    // Files not shown yet arrive as one insertion per run of them, however long
    // the proposal (a long one is read off the main thread); a file the user
    // removed stays out.
    void newFilesArriveOneRunAtATime_data()
    {
        // Numbers are padded to four digits, as in f0007, so all names of a series have the same
        // length.
        auto names = [](const QString& prefix, int n) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out.append(prefix + QString::number(i).rightJustified(4, u'0'));
            return out;
        };
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // First and last row of each expected insertion, both included, numbered as the list
        // stands at that moment.
        QTest::addColumn<Runs>("insertions");
        QTest::newRow("a long proposal into an empty list") << QStringList{} << names("f", 3000) << Runs{{0, 2999}};
        QTest::newRow("a run in the middle")
            << QStringList{"a", "z"} << QStringList{"a", "m1", "m2", "m3", "z"} << Runs{{1, 3}};
        // After a0 and a1 went in at 0 to 1 the list is a0, a1, b, d. So c goes to row 3, and e to
        // row 5 once d has moved to 4.
        QTest::newRow("runs around old ones")
            << QStringList{"b", "d"} << QStringList{"a0", "a1", "b", "c", "d", "e"} << Runs{{0, 1}, {3, 3}, {5, 5}};
        // The first of the 1200 new names comes after "a" at row 1, so the last one lands at row
        // 1200.
        QTest::newRow("a long run after old ones")
            << QStringList{"a"} << (QStringList{"a"} + names("n", 1200)) << Runs{{1, 1200}};
    }
    void newFilesArriveOneRunAtATime()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(Runs, insertions);
        auto table = [](const QStringList& names) {
            QJsonArray out;
            for (const QString& n : names) {
                // Names ending in 7 are flagged, so the merged rows are a mix and the review count
                // has something to prove.
                QJsonObject o = row(n, n.endsWith(u'7'));
                o.insert("evidence", "Dated " + n);
                out.append(o);
            }
            return out;
        };
        Rig r;
        // "gone" is planned and then removed by the user. The later reply has it again, and it
        // must not come back or count as an insertion.
        r.ready(table(before + QStringList{"gone"}));
        r.model.removeItem(r.model.items().last());
        // Attached after the first scan and the removal, so tester and signal see only the merge.
        QAbstractItemModelTester tester(r.model.itemList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Runs inserted;
        connect(r.model.itemList(), &QAbstractItemModel::rowsInserted, this,
                [&inserted](const QModelIndex&, int first, int last) {
                    inserted.append({first, last});
                });

        r.reply("set_manual_date", {{"items", table(after + QStringList{"gone"})}});
        settle(r.model.setManualDate(PlanItem(row("a")), "2020-01-01"));

        QCOMPARE(inserted, insertions);
        QCOMPARE(originals(r.model), after);
        // The row at the very end shows that the fields of new rows were filled in to the last
        // one, not just their number.
        const PlanItem& last = r.model.items().last();
        QCOMPARE(last.key, "k-" + after.last());
        QCOMPARE(last.evidence, "Dated " + after.last());
        QCOMPARE(last.needsReview, after.last().endsWith(u'7'));
        // For the 3000 names this is 300, one in each ten.
        QCOMPARE(r.model.reviewCount(),
                 int(std::count_if(after.begin(), after.end(), [](const QString& n) { return n.endsWith(u'7'); })));
    }

    // Rows without a key are told apart by their path, and twins by their place.
    void rowsWithoutKeysKeepTheirPlace()
    {
        auto keyless = [](const QString& name, const QString& date) {
            QJsonObject o = row(name, false, date);
            o.remove("key");
            return o;
        };
        Rig r;
        // The first two rows have the same path and no key, so only their order tells them apart.
        r.ready(rows({keyless("a", "2020-01-01"), keyless("a", "2020-01-01"), keyless("b", "2020-01-01")}));
        QAbstractItemModelTester tester(r.model.itemList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QUuid second = r.model.items().at(1).id;
        // Only the second twin gets a new date. If the twins were mixed up, the change would be
        // reported for row 0 or the ids would be swapped.
        r.reply(
            "set_manual_date",
            {{"items", rows({keyless("a", "2020-01-01"), keyless("a", "2021-01-01"), keyless("b", "2020-01-01")})}});
        QSignalSpy changed(r.model.itemList(), &QAbstractItemModel::dataChanged);
        settle(r.model.setManualDate(r.model.items().at(1), "2021-01-01"));
        // One signal for one row: the twin above and "b" below count as unchanged.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(r.model.items().at(1).id, second);
        QCOMPARE(r.model.items().at(1).dateText(), QStringLiteral("2021-01-01"));
    }

    // Files handed over under a running copy are not taken into it, and the user is told.
    void handOverDuringARunIsRefusedAloud()
    {
        Rig r;
        r.ready(rows({row("a"), row("b")}));
        // Lets the test decide when the run ends, so that both calls below fall into it.
        bool finish = false;
        r.status = [&] {
            return finish ? replyLine({{"phase", "finished"}, {"done", 2}, {"total", 2}})
                          : replyLine({{"phase", "running"}, {"done", 1}, {"total", 2}});
        };
        r.model.requestRun("copy");
        QVERIFY(QTest::qWaitFor([&] { return r.sent("status") >= 3; }, 2000));
        const int plans = r.sent("plan");

        r.model.add({"/late/one"});
        QCOMPARE(
            r.model.notice(),
            QStringLiteral("1 item handed over during the run was not added. Add it again once the run has ended."));
        r.model.requestPlanHandedOver({"/late/a", "/late/b"}, QVariant());
        // Unlike add(), the request does its work later, so the notice is waited for. It replaces
        // the one before, hence 2 items and not 3.
        QTRY_COMPARE(r.model.notice(),
                     QStringLiteral(
                         "2 items handed over during the run were not added. Add them again once the run has ended."));
        QCOMPARE(r.model.paths(), QStringList{"/in"});
        QCOMPARE(r.sent("plan"), plans);

        finish = true;
        QVERIFY(r.settled());
        QVERIFY(!r.model.notice().isEmpty()); // still there to read after the run
        r.status = [] { return replyLine({{"phase", "ready"}, {"items", rows({row("a"), row("one")})}}); };
        // Adding works again after the run, and the accepted call takes the notice away at once.
        r.model.add({"/late/one"});
        QVERIFY(r.model.notice().isEmpty());
        QVERIFY(r.settled());
        QCOMPARE(r.model.paths(), QStringList({"/in", "/late/one"}));
    }

    // A run that handled files counts as a use of its task.
    void runCountsAsAUseOfTheTask_data()
    {
        // What counts is whether files were handled. The two stopped runs differ only in done, 1
        // against 0, and just the first is a use.
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("counted");
        QTest::newRow("finished") << replyLine({{"phase", "finished"}, {"done", 2}, {"total", 2}}) << true;
        QTest::newRow("stopped after one") << replyLine({{"phase", "cancelled"}, {"done", 1}, {"total", 2}}) << true;
        QTest::newRow("stopped before any") << replyLine({{"phase", "cancelled"}, {"done", 0}, {"total", 2}}) << false;
        QTest::newRow("failed") << replyLine({{"phase", "error"}, {"errors", QJsonArray{"Disk full"}}}) << false;
    }

    void runCountsAsAUseOfTheTask()
    {
        QFETCH(QString, outcome);
        QFETCH(bool, counted);
        Rig r;
        r.reply("presets", {{"presets", QJsonArray{QJsonObject{{"name", "Auto"}}, QJsonObject{{"name", "Legal"}}}},
                            {"active", "Auto"}});
        settle(r.model.refreshPresets());
        QVERIFY(r.model.chooseTaskNamed("Legal"));
        // The reply brings the whole list in its new state. The chosen task has to be taken from
        // it anew, or its use count would stay at zero.
        r.reply(
            "preset_apply",
            {{"presets", QJsonArray{QJsonObject{{"name", "Auto"}}, QJsonObject{{"name", "Legal"}, {"use_count", 1}}}},
             {"recent_tasks", QJsonArray{QJsonObject{{"name", "Legal"}, {"applied", "2026-12-31T10:00:00"}}}},
             {"active", "Legal"}});
        r.ready(rows({row("a"), row("b")}));
        const QString end = outcome;
        r.status = [end] { return end; };
        r.model.requestRun("copy");
        QVERIFY(r.settled());
        // The use is reported as the run ends and may still be on its way when the phase settles.
        // The wait also gives a wrongly sent report time to be seen.
        QTest::qWait(10);
        const QString summary = r.model.status();
        QCOMPARE(r.sent("preset_apply"), counted ? 1 : 0);
        // The choice stays with "Legal" in all cases, though the list was first loaded with "Auto"
        // as the active task.
        QCOMPARE(r.model.chosen()->name, QStringLiteral("Legal"));
        if (counted) {
            QCOMPARE(r.lastParams("preset_apply"), QJsonObject({{"name", "Legal"}}));
            QCOMPARE(r.model.chosen()->useCount, 1);
            QCOMPARE(r.model.recentTasks().size(), 1);
        }
        QCOMPARE(r.model.status(), summary);
    }

    // The in-place sheet's undated line counts the undated files that keep their name.
    void undatedFilesThatKeepTheirName()
    {
        Rig r;
        QJsonObject kept = row("kept.pdf", false, "");
        kept.insert("new_name", "kept.pdf");
        // The original lies in a subfolder and the new name has none. Only the file name is
        // compared, so this one counts as kept.
        QJsonObject nested = row("sub/also.pdf", false, "");
        nested.insert("new_name", "also.pdf");
        // Undated too, but it gets a new name. That leaves 3 undated files, 2 of which keep
        // theirs.
        QJsonObject marked = row("marked.pdf", false, "");
        marked.insert("new_name", "UNDATED marked.pdf");
        r.ready(rows({kept, nested, marked, row("dated.pdf")}));
        QCOMPARE(r.model.undatedCount(), 3);
        QCOMPARE(r.model.undatedKeptCount(), 2);
    }

    void itemListModel()
    {
        Rig r;
        r.ready(rows({row("a", true, ""), row("b")}));
        PlanItemList* list = r.model.itemList();
        QCOMPARE(list->rowCount(), 2);
        const QHash<int, QByteArray> roles = list->roleNames();
        QCOMPARE(list->data(list->index(0), roles.key("original")).toString(), QStringLiteral("a"));
        // dated is derived from the date: the empty one of "a" makes it false.
        QCOMPARE(list->data(list->index(0), roles.key("dated")).toBool(), false);
        QCOMPARE(list->data(list->index(1), roles.key("date")).toString(), QStringLiteral("2024-03-01"));
        QCOMPARE(r.model.undatedCount(), 1);
        // The flagged rows are offered in two forms, and both must contain just the one row.
        QCOMPARE(r.model.flaggedItems().size(), 1);
        QCOMPARE(r.model.flaggedItemList().size(), 1);
    }
};

// No window or screen is needed here, so the tests run on a QCoreApplication, which provides the
// event loop that the waits depend on.
QTEST_GUILESS_MAIN(TestRenameModel)
#include "tst_renamemodel.moc"
