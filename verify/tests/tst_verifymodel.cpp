// The archive check model against a scripted engine.
#include "CannedReplies.h"
#include "ScriptedTransport.h"
#include "SecretSource.h"
#include "VerifyModel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// An in-memory keyring that records each account read, so a test can show which keys were asked
// for as well as which were sent.
class Secrets : public SecretSource {
public:
    QHash<QString, QString> values;
    QStringList reads;
    QCoro::Task<std::optional<QString>> read(QString account) override
    {
        reads.append(account);
        // An account that was not set up gives nullopt, which is distinct from a stored empty
        // string.
        if (!values.contains(account))
            co_return std::nullopt;
        co_return values.value(account);
    }
    QCoro::Task<bool> exists(QString account) override { co_return values.contains(account); }
    QCoro::Task<> migrateLegacy(Engine&, QString, QString) override { co_return; }
};

// Member order matters: the model refers to the engine and the secrets, and the tester to the
// model's list. Destruction runs in reverse, so each goes before what it uses.
struct Rig {
    ScriptedEngine s;
    Secrets secrets;
    VerifyModel model{s.engine, &secrets};
    // Watches the item list for the whole test and reports broken row signals or indexes as test
    // failures.
    QAbstractItemModelTester tester{model.itemList(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    Rig()
    {
        // The usual 250 ms between polls would make each multi-reply row slow; at 1 ms, short
        // waits span several polls.
        model.setPollInterval(1ms);
        // Unless a test scripts them: no features on, and plain successes.
        s.transport->fallback = [](const ScriptedTransport::Request& q) {
            if (q.method == "settings_state")
                return replyLine({{"values", QJsonObject{}}});
            if (q.method == "verify" || q.method == "verify_cancel")
                return replyLine({});
            // A verify_status request that no test scripted gets an error, so one poll too many
            // surfaces as a failed check.
            return errorLine("no reply scripted for " + q.method);
        };
    }
    int count(const QString& method) const { return int(s.transport->methods().count(method)); }
};

QJsonObject item(const QString& name)
{
    return {{"original", name}, {"new_name", "2021-03-04 " + name}, {"key", name}, {"source_path", "/a/" + name}};
}

// Names count up from zero: items(2) gives f0.pdf and f1.pdf, so the rows have distinct keys.
QJsonArray items(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(item(QStringLiteral("f%1.pdf").arg(i)));
    return out;
}

} // namespace

class TestVerifyModel : public QObject {
    Q_OBJECT
private slots:
    void phasesAndStatusLines_data();
    void phasesAndStatusLines();
    void keysOnlyForFeaturesSwitchedOn_data();
    void keysOnlyForFeaturesSwitchedOn();
    void emptyCheckChangesNothing();
    void stopAndClear();
    void pollEndsWithTheModel();
};

// Each row scripts the engine's replies and lists all the model should show afterwards, including
// every intermediate status line in order.
void TestVerifyModel::phasesAndStatusLines_data()
{
    QTest::addColumn<QStringList>("statusLines"); // verify_status replies, in order
    QTest::addColumn<QString>("verifyLine");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("statuses"); // every status line shown after the first
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("scanned");

    const QString ok = replyLine({});
    const auto status = [](QJsonObject o) { return replyLine(o); };
    const QString scanningBare = status({{"phase", "scanning"}});
    // Carries two items on purpose: rows that arrive while scanning must not show up, which the
    // failed status request row below confirms with a count of 0.
    const QString scanningBoth = status(
        {{"phase", "scanning"}, {"stage", "Reading documents"}, {"detail", "3 of 10"}, {"items", items(2)}});
    const QString scanningStage = status({{"phase", "scanning"}, {"stage", "Naming files"}});
    const QString looking = QStringLiteral("Looking through the archive\u2026");

    QTest::newRow("scanning lines, then ready with flagged files")
        << QStringList{scanningBare, scanningBoth, scanningStage,
                       status({{"phase", "ready"}, {"items", items(2)}, {"scanned", 40}})}
        << ok << "ready"
        << ""
        << QStringList{looking, QStringLiteral("Re-checking dates\u2026"), "Reading documents: 3 of 10",
                       QStringLiteral("Naming files\u2026"), "40 files checked, 2 flagged."}
        << 2 << QStringList{} << 40;
    // Pins the singular: only a count of exactly 1 gives "file", while the next row expects "0
    // files".
    QTest::newRow("ready, one file, one flagged")
        << QStringList{status({{"phase", "ready"}, {"items", items(1)}, {"scanned", 1}})} << ok << "ready"
        << "" << QStringList{looking, "1 file checked, 1 flagged."} << 1 << QStringList{} << 1;
    // With items, errors and scanned all missing from the reply, the model falls back to no rows,
    // no errors and a count of 0.
    QTest::newRow("ready, nothing") << QStringList{status({{"phase", "ready"}})} << ok << "ready"
                                    << "" << QStringList{looking, "0 files checked. Nothing flagged."} << 0
                                    << QStringList{} << 0;
    QTest::newRow("cancelled") << QStringList{status({{"phase", "cancelled"}, {"items", items(1)}, {"scanned", 7}})}
                               << ok << "cancelled"
                               << "" << QStringList{looking, "Stopped. 1 flagged before it stopped."} << 1
                               << QStringList{} << 7;
    // The first error text becomes both the phase message and the status line, and the full list
    // stays available.
    QTest::newRow("error with texts") << QStringList{status({{"phase", "error"},
                                                             {"errors", QJsonArray{"a.pdf: broken", "b.pdf: gone"}}})}
                                      << ok << "failed"
                                      << "a.pdf: broken" << QStringList{looking, "a.pdf: broken"} << 0
                                      << QStringList{"a.pdf: broken", "b.pdf: gone"} << 0;
    // The number 1 is not a text, so the error list comes out empty. Phase message and status line
    // then differ: "unknown" and "Something went wrong."
    QTest::newRow("error without texts") << QStringList{status({{"phase", "error"}, {"errors", QJsonArray{1}}})} << ok
                                         << "failed"
                                         << "unknown" << QStringList{looking, "Something went wrong."} << 0
                                         << QStringList{} << 0;
    // The 3 makes the whole list unusable, so even the valid a.pdf row is dropped. The scanned
    // count is read separately and stays 2.
    QTest::newRow("an element not an object gives no rows")
        << QStringList{status({{"phase", "ready"}, {"items", QJsonArray{item("a.pdf"), 3}}, {"scanned", 2}})} << ok
        << "ready"
        << "" << QStringList{looking, "2 files checked. Nothing flagged."} << 0 << QStringList{} << 2;
    const QString unknown = QStringLiteral(
        "The check ended in a state this version does not know (\u201cpaused\u201d).");
    // Although the check ends as failed, the three rows and the count of 9 that came with the
    // reply are kept.
    QTest::newRow("a phase not known ends the check as failed")
        << QStringList{status({{"phase", "paused"}, {"items", items(3)}, {"scanned", 9}})} << ok << "failed" << unknown
        << QStringList{looking, unknown} << 3 << QStringList{} << 9;
    QTest::newRow("a failed status request ends the check as failed")
        << QStringList{scanningBoth, errorLine("The engine stopped.")} << ok << "failed"
        << "The engine stopped." << QStringList{looking, "Reading documents: 3 of 10", "The engine stopped."} << 0
        << QStringList{} << 0;
    // No status replies are scripted, because a rejected verify request must end the check before
    // the first poll.
    QTest::newRow("verify fails") << QStringList{} << errorLine("No such folder.") << "failed"
                                  << "No such folder." << QStringList{looking, "No such folder."} << 0 << QStringList{}
                                  << 0;
}

void TestVerifyModel::phasesAndStatusLines()
{
    QFETCH(QStringList, statusLines);
    QFETCH(QString, verifyLine);
    Rig r;
    r.s.transport->onLine(QStringLiteral("verify"), verifyLine);
    for (const QString& line : statusLines)
        r.s.transport->onLine(QStringLiteral("verify_status"), line);
    QStringList shown;
    // Connected after construction, so the idle line is not recorded and the first entry is the
    // one start() sets.
    connect(&r.model, &VerifyModel::statusChanged, &r.model, [&] { shown.append(r.model.status()); });

    r.model.check({QStringLiteral("/archive/2019")});
    QCOMPARE(r.model.paths(), QStringList{"/archive/2019"});
    // Holds straight after check() with no event loop turn, since start() runs up to its first
    // suspension within the call.
    QCOMPARE(r.model.phaseName(), QStringLiteral("scanning"));
    QFETCH(QString, phase);
    // Only the phase needs retrying. The model sets results, phase and status line in one go
    // without an await between them, so the plain comparisons below see the final state.
    QTRY_COMPARE(r.model.phaseName(), phase);
    QFETCH(QString, message);
    QCOMPARE(r.model.phaseMessage(), message);
    QFETCH(QStringList, statuses);
    QCOMPARE(shown, statuses);
    QFETCH(int, itemCount);
    QCOMPARE(r.model.itemCount(), itemCount);
    QFETCH(QStringList, errors);
    QCOMPARE(r.model.errors(), errors);
    QFETCH(int, scanned);
    QCOMPARE(r.model.scanned(), scanned);
    // The request carried the paths; the poll asked no more once it ended.
    const auto& reqs = r.s.transport->requests;
    const auto verify = std::find_if(reqs.begin(), reqs.end(), [](const auto& q) { return q.method == "verify"; });
    QVERIFY(verify != reqs.end());
    QCOMPARE(verify->params.value("paths").toArray(), QJsonArray{"/archive/2019"});
    // One scripted line answers one poll, so the script's length is the exact number of requests:
    // four for the first row, none when verify itself fails.
    const int polls = statusLines.isEmpty() ? 0 : int(statusLines.size());
    QCOMPARE(r.count(QStringLiteral("verify_status")), polls);
    // Five poll intervals pass, enough for a loop that had not ended to send another request.
    QTest::qWait(5);
    QCOMPARE(r.count(QStringLiteral("verify_status")), polls);
}

void TestVerifyModel::keysOnlyForFeaturesSwitchedOn_data()
{
    QTest::addColumn<QJsonObject>("values");
    QTest::addColumn<bool>("settingsFail");
    // The order matters twice: QJsonObject::keys() returns names sorted, and the model reads the
    // accounts in its own fixed order. Both put ai_key first.
    QTest::addColumn<QStringList>("sentKeys");
    QTest::newRow("both on") << QJsonObject{{"ai_enabled", true}, {"media_lookup", true}} << false
                             << QStringList{"ai_key", "media_lookup_key"};
    QTest::newRow("only AI on") << QJsonObject{{"ai_enabled", true}, {"media_lookup", false}} << false
                                << QStringList{"ai_key"};
    // The second flag is missing altogether, which has to count as off.
    QTest::newRow("both off") << QJsonObject{{"ai_enabled", false}} << false << QStringList{};
    // The text "yes" must not be taken as true, so no key leaves the keyring.
    QTest::newRow("a flag that is no boolean") << QJsonObject{{"ai_enabled", "yes"}} << false << QStringList{};
    // The check still goes ahead when the settings request fails, only with an empty config.
    QTest::newRow("settings cannot be read") << QJsonObject{} << true << QStringList{};
}

void TestVerifyModel::keysOnlyForFeaturesSwitchedOn()
{
    QFETCH(QJsonObject, values);
    QFETCH(bool, settingsFail);
    Rig r;
    // Both keys are present in each row, so the flags alone decide what is sent.
    r.secrets.values = {{"ai_key", "sk-ai"}, {"media_lookup_key", "mk"}};
    if (settingsFail)
        r.s.transport->onLine(QStringLiteral("settings_state"), errorLine("no store"));
    else
        r.s.transport->onResult(QStringLiteral("settings_state"), {{"values", values}});
    r.s.transport->onResult(QStringLiteral("verify_status"), {{"phase", "ready"}});
    r.model.check({QStringLiteral("/archive")});
    QTRY_COMPARE(r.model.phaseName(), QStringLiteral("ready"));
    QFETCH(QStringList, sentKeys);
    for (const auto& q : r.s.transport->requests) {
        if (q.method != "verify")
            continue;
        const QJsonObject config = q.params.value("config").toObject();
        // With no keys to send, config must still be an object and not be left out.
        QVERIFY(q.params.value("config").isObject());
        QCOMPARE(config.keys(), sentKeys);
        for (const QString& k : sentKeys)
            QCOMPARE(config.value(k).toString(), r.secrets.values.value(k));
    }
    // The keyring is asked only for the keys that can be sent.
    QCOMPARE(r.secrets.reads, sentKeys);
}

void TestVerifyModel::emptyCheckChangesNothing()
{
    Rig r;
    // Created after the model, so a count of 0 means that the empty check emitted no status
    // change.
    QSignalSpy status(&r.model, &VerifyModel::statusChanged);
    r.model.check({});
    // Gives the event loop time to bring out any request that was started by mistake.
    QTest::qWait(5);
    QCOMPARE(r.s.transport->requests.size(), 0);
    QCOMPARE(r.model.phaseName(), QStringLiteral("idle"));
    QCOMPARE(r.model.status(), QStringLiteral("Drop an archive folder to check it."));
    QCOMPARE(status.size(), 0);
}

// Walks one model through stop, clear and a second check, to show that stopping leaves the poll
// running while clearing ends it.
void TestVerifyModel::stopAndClear()
{
    Rig r;
    // The engine goes on answering "scanning" even after the cancel request, so the phase must
    // stay there and the stage text must come back.
    r.s.transport->onResult(QStringLiteral("verify_status"), {{"phase", "scanning"}, {"stage", "Reading documents"}});
    r.model.check({QStringLiteral("/archive")});
    QTRY_COMPARE(r.model.status(), QStringLiteral("Reading documents\u2026"));

    // Stop: "Stopping…" until the next scanning reply brings the stage back.
    r.model.stop();
    QTRY_COMPARE(r.count(QStringLiteral("verify_cancel")), 1);
    QTRY_COMPARE(r.model.status(), QStringLiteral("Stopping\u2026"));
    QTRY_COMPARE(r.model.status(), QStringLiteral("Reading documents\u2026"));
    QCOMPARE(r.model.phaseName(), QStringLiteral("scanning"));

    // Clear: back to idle at once; the engine is not told and no longer asked.
    r.model.clear();
    QCOMPARE(r.model.phaseName(), QStringLiteral("idle"));
    QCOMPARE(r.model.paths(), QStringList{});
    QCOMPARE(r.model.status(), QStringLiteral("Drop an archive folder to check it."));
    // Taken right after clear(), as the baseline. A reply still under way is dropped by its
    // cancelled token, so at most one more request may appear in the next 10 ms.
    const int polls = r.count(QStringLiteral("verify_status"));
    QTest::qWait(10);
    QVERIFY(r.count(QStringLiteral("verify_status")) <= polls + 1); // one may have been on its way
    QCOMPARE(r.count(QStringLiteral("verify_cancel")), 1);
    QCOMPARE(r.model.phaseName(), QStringLiteral("idle"));

    // A later check sends a fresh request.
    r.s.transport->onResult(QStringLiteral("verify_status"), {{"phase", "ready"}, {"scanned", 3}});
    r.model.check({QStringLiteral("/other")});
    QTRY_COMPARE(r.model.status(), QStringLiteral("3 files checked. Nothing flagged."));
    // One verify request for each of the two checks: clear() leaves nothing behind that blocks or
    // repeats a request.
    QCOMPARE(r.count(QStringLiteral("verify")), 2);
}

// The engine is a local here and outlives the model, so replies can still arrive for a model that
// is gone.
void TestVerifyModel::pollEndsWithTheModel()
{
    ScriptedEngine s;
    s.transport->onResult(QStringLiteral("settings_state"), {{"values", QJsonObject{}}});
    s.transport->onResult(QStringLiteral("verify"), {});
    s.transport->onResult(QStringLiteral("verify_status"), {{"phase", "scanning"}});
    // Created on the heap so that it can be deleted in the middle of polling. With null secrets
    // the request carries an empty config.
    auto* model = new VerifyModel(s.engine, nullptr);
    model->setPollInterval(1ms);
    model->check({QStringLiteral("/archive")});
    // Two requests show that the loop has gone round at least once before the model is deleted.
    QTRY_VERIFY(s.transport->methods().count("verify_status") >= 2);
    delete model;
    QTest::qWait(5); // a request already sent may still come back
    // Counted only after the wait, so that a late request cannot blur the comparison; the next 20
    // ms would fit many polls at 1 ms each.
    const auto polls = s.transport->methods().count("verify_status");
    QTest::qWait(20);
    QCOMPARE(s.transport->methods().count("verify_status"), polls);
}

// The model needs an event loop but no windows, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestVerifyModel)
#include "tst_verifymodel.moc"
