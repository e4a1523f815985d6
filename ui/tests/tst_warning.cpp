// The privacy warning gate against a scripted engine, and the real engine's
// acknowledgement across a restart.
#include "Engine.h"
#include "EngineSession.h"
#include "PrivacyWarningGate.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "SubprocessTransport.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

// Drives PrivacyWarningGate, which decides whether a feature may be switched on. turnOnTask sends
// warning_state for the gate's key and ends in one of three ways: switchOn is emitted, a warning
// is left pending, or a failure text is kept and the feature stays off. From pending, cancel drops
// the warning without a request, while confirmTask sends acknowledge_warning and then emits
// switchOn. Table tests cover the reply's fields and the markup of points apart from the gate, and
// the last test calls the Warnings functions on a real engine, started twice over one settings
// folder.
class WarningTest : public QObject {
    Q_OBJECT
private slots:
    void replyFields_data();
    void replyFields();
    void gate_data();
    void gate();
    void cancelSendsNothing();
    void confirmAcknowledgesThenSwitchesOn();
    void failedAcknowledgementStillSwitchesOn();
    void pointMarkup_data();
    void pointMarkup();
    void realEngineRemembersAcrossRestart();
};

void WarningTest::replyFields_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("cancel");
    // Both button texts have defaults, so a reply with nothing but needed still gives a card that
    // can be answered.
    QTest::newRow("needed alone") << QJsonObject{{"needed", true}} << "" << QStringList{} << "I understand"
                                  << "Not now";
    QTest::newRow("full") << QJsonObject{{"needed", true},
                                         {"title", "T"},
                                         {"points", QJsonArray{"a", "b"}},
                                         {"confirm", "Go"},
                                         {"cancel", "Stop"}}
                          << "T" << QStringList{"a", "b"} << "Go"
                          << "Stop";
    // One element that is not a string empties the whole list of points, so "a" is lost along with
    // the 2.
    QTest::newRow("wrong types fall back")
        << QJsonObject{{"title", 3}, {"points", QJsonArray{"a", 2}}, {"confirm", false}} << "" << QStringList{}
        << "I understand"
        << "Not now";
}

void WarningTest::replyFields()
{
    QFETCH(QJsonObject, reply);
    // Reading the fields does not depend on needed: the last row lacks it and still gets its
    // button texts.
    const Warning w = Warning::fromReply(reply);
    QTEST(w.title, "title");
    QTEST(w.points, "points");
    QTEST(w.confirm, "confirm");
    QTEST(w.cancel, "cancel");
}

// What turning a feature on does for each kind of warning_state answer.
void WarningTest::gate_data()
{
    // The three flags are the gate's possible outcomes, and exactly one of them is true in each
    // row.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("failed");
    QTest::newRow("not needed") << R"({"ok":true,"result":{"needed":false}})" << true << false << false;
    QTest::newRow("needed missing") << R"({"ok":true,"result":{}})" << true << false << false;
    // Only a JSON true holds the feature back, so the string "yes" counts as not needed. A reply
    // that fails or cannot be read is treated the other way and keeps the feature off.
    QTest::newRow("needed not a boolean") << R"({"ok":true,"result":{"needed":"yes"}})" << true << false << false;
    QTest::newRow("needed") << R"({"ok":true,"result":{"needed":true,"title":"T"}})" << false << true << false;
    QTest::newRow("engine failure keeps it off")
        << R"({"ok":false,"error":"The store is locked."})" << false << false << true;
    QTest::newRow("unreadable reply keeps it off") << "garbage" << false << false << true;
}

void WarningTest::gate()
{
    QFETCH(QString, line);
    ScriptedEngine s;
    s.transport->onLine("warning_state", line);
    PrivacyWarningGate gate;
    gate.setEngine(&s.engine);
    gate.setKey("location");
    // The spy is attached before the task starts, so an early emission is not missed.
    QSignalSpy on(&gate, &PrivacyWarningGate::switchOn);
    settle(gate.turnOnTask());
    // Comparing with 1 also catches a signal sent twice, which would read as not switched on.
    QTEST(on.count() == 1, "switchedOn");
    QTEST(gate.pending(), "pending");
    QTEST(!gate.failure().isEmpty(), "failed");
    // Asking is the only request at this stage. The acknowledgement waits for the user's
    // confirmation.
    QCOMPARE(s.transport->requests.size(), 1);
    QCOMPARE(s.transport->requests[0].params, (QJsonObject{{"key", "location"}}));
    QVERIFY(!gate.checking());
    if (gate.pending())
        QCOMPARE(gate.warning().title, QString("T"));
    // The engine's own text must show up within the failure. For the unreadable reply only the
    // presence of some failure text is required.
    if (!gate.failure().isEmpty() && line.contains("locked"))
        QVERIFY(gate.failure().contains("The store is locked."));
}

void WarningTest::cancelSendsNothing()
{
    ScriptedEngine s;
    s.transport->onResult("warning_state", {{"needed", true}});
    PrivacyWarningGate gate;
    gate.setEngine(&s.engine);
    gate.setKey("ai");
    QSignalSpy on(&gate, &PrivacyWarningGate::switchOn);
    settle(gate.turnOnTask());
    QVERIFY(gate.pending());
    gate.cancel();
    QVERIFY(!gate.pending());
    // Gives a late request or signal time to arrive. Without the wait, the two checks below could
    // pass too early.
    QTest::qWait(20);
    QCOMPARE(s.transport->methods(), QStringList{"warning_state"});
    QCOMPARE(on.count(), 0);
}

void WarningTest::confirmAcknowledgesThenSwitchesOn()
{
    ScriptedEngine s;
    s.transport->onResult("warning_state", {{"needed", true}});
    s.transport->onResult("acknowledge_warning", {});
    PrivacyWarningGate gate;
    gate.setEngine(&s.engine);
    gate.setKey("ai");
    QStringList seen;
    // The list of requests is copied at the moment switchOn is emitted, because a look afterwards
    // could not prove that the acknowledgement went out first. If the signal never came, seen
    // would stay empty and fail the comparison.
    connect(&gate, &PrivacyWarningGate::switchOn, this, [&] {
        seen = s.transport->methods();
        QVERIFY(gate.pending()); // the card goes after the feature is on
    });
    settle(gate.turnOnTask());
    settle(gate.confirmTask());
    QCOMPARE(seen, (QStringList{"warning_state", "acknowledge_warning"}));
    QCOMPARE(s.transport->requests.last().params, (QJsonObject{{"key", "ai"}}));
    QVERIFY(!gate.pending());
}

void WarningTest::failedAcknowledgementStillSwitchesOn()
{
    ScriptedEngine s;
    s.transport->onResult("warning_state", {{"needed", true}});
    s.transport->onError("acknowledge_warning", "disk full");
    PrivacyWarningGate gate;
    gate.setEngine(&s.engine);
    gate.setKey("ai");
    QSignalSpy on(&gate, &PrivacyWarningGate::switchOn);
    settle(gate.turnOnTask());
    settle(gate.confirmTask());
    // A failed acknowledgement does not overrule the user's confirmation: the feature goes on once
    // and the card closes. A failed warning_state, in contrast, keeps it off.
    QCOMPARE(on.count(), 1);
    QVERIFY(!gate.pending());
}

void WarningTest::pointMarkup_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("markup");
    QTest::newRow("plain") << "Only text."
                           << "Only text.";
    QTest::newRow("emphasis") << "Only the *coordinates* go."
                              << "Only the <i>coordinates</i> go.";
    QTest::newRow("strong") << "Under **its own terms**."
                            << "Under <b>its own terms</b>.";
    QTest::newRow("underscores") << "__Never__ the _file_."
                                 << "<b>Never</b> the <i>file</i>.";
    // An underscore between letters is part of a word, so key names in a point are left whole.
    QTest::newRow("snake_case stays") << "the file_template key"
                                      << "the file_template key";
    // A star with a space on each side, or alone at the end, opens no emphasis.
    QTest::newRow("lone star stays") << "5 * 3 and *"
                                     << "5 * 3 and *";
    QTest::newRow("link shows its text only") << "See [the terms](https://example.com/x)."
                                              << "See the terms.";
    // The point's own markup is escaped, so the only tags in the result are those made from the
    // markers.
    QTest::newRow("html is escaped") << "<a href=\"x\">y</a> & co"
                                     << "&lt;a href=&quot;x&quot;&gt;y&lt;/a&gt; &amp; co";
    // The C++ literal holds one backslash before each star. It is dropped and the star stays as
    // plain text.
    QTest::newRow("escaped marker") << "a \\*b\\* c"
                                    << "a *b* c";
}

void WarningTest::pointMarkup()
{
    QFETCH(QString, point);
    QFETCH(QString, markup);
    QCOMPARE(Warnings::pointMarkup(point), markup);
}

void WarningTest::realEngineRemembersAcrossRestart()
{
    QTemporaryDir settings;
    QVERIFY(QFile::exists(EngineSession::program()));
    // Each call builds a session on the same settings folder and destroys it on return, so calling
    // it twice amounts to a restart. A failed QVERIFY in a body leaves only that lambda.
    auto run = [&](auto body) {
        EngineSession session(settings.path() + "/settings");
        session.engine().startBundled();
        body(session.engine());
    };
    run([](Engine& engine) {
        const auto first = settle(Warnings::warningIfNeeded(engine, "ai"));
        // An answer carries a warning, a failure or neither, and neither means that no warning is
        // needed.
        QVERIFY(first.value && first.value->warning && !first.value->failure);
        QVERIFY(!first.value->warning->title.isEmpty());
        QVERIFY(first.value->warning->points.size() >= 3);
        settle(Warnings::acknowledgeWarning(engine, "ai"));
        // An unknown key is reported as a failure, so it cannot be mistaken for a feature without
        // a warning.
        const auto unknown = settle(Warnings::warningIfNeeded(engine, "nonsense"));
        QVERIFY(unknown.value && unknown.value->failure && !unknown.value->warning);
    });
    run([](Engine& engine) {
        const auto ai = settle(Warnings::warningIfNeeded(engine, "ai"));
        QVERIFY(ai.value && !ai.value->warning && !ai.value->failure);
        // Acknowledgement is kept for each key: "ai" was confirmed in the first run, while
        // "location" still warns.
        const auto location = settle(Warnings::warningIfNeeded(engine, "location"));
        QVERIFY(location.value && location.value->warning);
    });
}

QTEST_MAIN(WarningTest)
#include "tst_warning.moc"
