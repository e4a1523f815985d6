/*
 * Checks how Engine::decodeReply() turns a reply line into a JSON object or an EngineError, and
 * how Engine::call() numbers requests, writes them and hands back the replies. Some tests use
 * ScriptedEngine, whose transport answers by method name and records each request; two give Engine
 * a transport factory of their own. settle() runs a call's coroutine to its end and returns its
 * value or its error text, so a failed call can be compared as data instead of being caught.
 */
#include "Engine.h"
#include "EngineError.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QtTest>

class TestEngineLink : public QObject {
    Q_OBJECT
private slots:
    // Success needs ok to be the JSON value true; the text "true" and the number 1 both fail. A
    // result that is missing or not an object becomes an empty object, and an error that is
    // missing or not a string becomes "unknown error".
    void decodesReplies_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected"); // result as compact JSON, or the failure text

        QTest::newRow("result") << R"({"ok":true,"result":{"a":1}})" << true << R"({"a":1})";
        QTest::newRow("no result") << R"({"ok":true})" << true << "{}";
        QTest::newRow("result is array") << R"({"ok":true,"result":[1,2]})" << true << "{}";
        QTest::newRow("result is null") << R"({"ok":true,"result":null})" << true << "{}";
        QTest::newRow("extra members ignored")
            << R"({"id":9,"ok":true,"result":{"b":"x"},"z":1})" << true << R"({"b":"x"})";
        QTest::newRow("error text") << R"({"ok":false,"error":"No such task."})" << false << "No such task.";
        QTest::newRow("false without error") << R"({"ok":false})" << false << "unknown error";
        QTest::newRow("error not a string") << R"({"ok":false,"error":42})" << false << "unknown error";
        QTest::newRow("empty object") << "{}" << false << "unknown error";
        QTest::newRow("ok is a string") << R"({"ok":"true","result":{"a":1}})" << false << "unknown error";
        QTest::newRow("ok is a string with error") << R"({"ok":"yes","error":"bad"})" << false << "bad";
        QTest::newRow("ok is 1") << R"({"ok":1,"result":{}})" << false << "unknown error";
        // An array is valid JSON but no reply, so it is quoted after the prefix just like text
        // that does not parse.
        QTest::newRow("array") << "[1,2]" << false << "Unreadable reply from the engine: [1,2]";
        QTest::newRow("not json") << "hello" << false << "Unreadable reply from the engine: hello";
        QTest::newRow("empty line") << "" << false << "Unreadable reply from the engine: ";
        // JSON counts a carriage return as white space, so the line parses with it, while the "x"
        // after the object in the next row makes its line unreadable.
        QTest::newRow("carriage return kept") << "{\"ok\":true}\r" << true << "{}";
        QTest::newRow("trailing garbage")
            << R"({"ok":true} x)" << false << R"(Unreadable reply from the engine: {"ok":true} x)";
    }
    void decodesReplies()
    {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        try {
            // The ok column says which way out is right: returning here fails the rows that expect
            // an error, and landing in the catch fails those that expect a result.
            const QJsonObject result = Engine::decodeReply(line);
            QVERIFY2(ok, "expected a failure");
            QCOMPARE(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)), expected);
        } catch (const EngineError& e) {
            QVERIFY2(!ok, qPrintable("unexpected failure: " + e.text()));
            QCOMPARE(e.text(), expected);
        }
    }

    // Long replies are decoded away from the main thread with the same outcome,
    // failures included.
    void longRepliesThroughTheLink_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        // Makes each line over 400,000 characters long, while the rows repeat the three outcomes
        // of the short ones: a result, a reported error and an unreadable line.
        const QString text(400000, QLatin1Char('x'));
        QTest::newRow("result") << QStringLiteral(R"({"ok":true,"result":{"text":"%1"}})").arg(text) << true;
        QTest::newRow("error") << QStringLiteral(R"({"ok":false,"error":"%1"})").arg(text) << false;
        // The last closing brace is left out, so the fault shows only after the whole text has
        // been read.
        QTest::newRow("unreadable") << QStringLiteral(R"({"ok":true,"result":{"text":"%1"})").arg(text) << false;
    }
    void longRepliesThroughTheLink()
    {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        ScriptedEngine s;
        s.transport->onLine("version", line);
        const auto out = settle(s.engine.call("version"));
        try {
            // Decoding the same line directly gives the expected outcome, so the test asks only
            // that the link agrees with it, down to the error text.
            const QJsonObject expected = Engine::decodeReply(line);
            // QVERIFY2 returns from the test when it fails, so the value is not read from a failed
            // call.
            QVERIFY2(!out.failed, qPrintable(out.error));
            QVERIFY(ok);
            QCOMPARE(*out.value, expected);
        } catch (const EngineError& e) {
            QVERIFY(!ok);
            QVERIFY(out.failed);
            QCOMPARE(out.error, e.text());
        }
    }

    void requestsCarryIdsFromOne()
    {
        ScriptedEngine s;
        s.transport->onResult(QStringLiteral("version"), {});
        s.transport->onResult(QStringLiteral("presets"), {});
        QVERIFY(!settle(s.engine.call(QStringLiteral("version"))).failed);
        QVERIFY(!settle(s.engine.call(QStringLiteral("presets"), {{"x", 1}})).failed);
        // Nothing is scripted for this method, so the call fails, but its request is recorded like
        // the others.
        QVERIFY(settle(s.engine.call(QStringLiteral("unscripted"))).failed);
        QCOMPARE(s.transport->requests.size(), 3);
        QCOMPARE(s.transport->requests[0].id, 1);
        QCOMPARE(s.transport->requests[1].id, 2);
        QCOMPARE(s.transport->requests[2].id, 3); // a failed call still spent its id
        QCOMPARE(s.transport->requests[1].params.value("x").toInt(), 1);
    }

    void requestLineShape()
    {
        // The line the transport receives: compact, one line, exactly id/method/params.
        QString seen;
        // Keeps the raw line through a pointer to the test's own string, because the Engine owns
        // the transport. The string is declared before the engine and so outlives it.
        struct Capture : Transport {
            QString* out;
            explicit Capture(QString* o) : out(o) {}
            QCoro::Task<QString> send(QString line) override
            {
                *out = line;
                co_return QStringLiteral(R"({"ok":true})");
            }
        };
        Engine engine([&]() -> std::unique_ptr<Transport> { return std::make_unique<Capture>(&seen); });
        QVERIFY(!settle(engine.call(QStringLiteral("m"), {{"text", "two\nlines"}})).failed);
        // The text parameter holds a line break, which must travel escaped to keep the request on
        // one line and come back as a real one after parsing.
        QVERIFY(!seen.contains('\n'));
        const QJsonObject req = QJsonDocument::fromJson(seen.toUtf8()).object();
        QCOMPARE(req.keys(), (QStringList{"id", "method", "params"}));
        QCOMPARE(req.value("params").toObject().value("text").toString(), QStringLiteral("two\nlines"));

        QVERIFY(!settle(engine.call(QStringLiteral("m"))).failed);
        const QJsonObject empty = QJsonDocument::fromJson(seen.toUtf8()).object();
        // Without parameters the key is still sent, as an empty object and not as null.
        QVERIFY(empty.value("params").isObject());
        QVERIFY(empty.value("params").toObject().isEmpty());
    }

    // A factory that returns null must end the call with an error, not a crash.
    void noTransportMeansNotRunning()
    {
        Engine engine([]() -> std::unique_ptr<Transport> { return nullptr; });
        const auto out = settle(engine.call(QStringLiteral("version")));
        QVERIFY(out.failed);
        QCOMPARE(out.error, QStringLiteral("The engine is not running."));
    }

    void concurrentCallsKeepTheirOrder()
    {
        ScriptedEngine s;
        s.transport->onResult(QStringLiteral("a"), {{"n", 1}});
        s.transport->onResult(QStringLiteral("b"), {{"n", 2}});
        QList<int> got;
        // The method name is taken by value, so each coroutine keeps its own copy while it is
        // suspended. The lambda and what it captures outlive both tasks.
        auto one = [&](QString m) -> QCoro::Task<> {
            const QJsonObject r = co_await s.engine.call(m);
            got.append(r.value("n").toInt());
        };
        auto both = [&]() -> QCoro::Task<> {
            // A QCoro task starts running when it is called, so both requests are under way before
            // the first co_await.
            auto first = one(QStringLiteral("a"));
            auto second = one(QStringLiteral("b"));
            co_await first;
            co_await second;
        };
        QVERIFY(!settle(both()).failed);
        QCOMPARE(got, (QList<int>{1, 2}));
        QCOMPARE(s.transport->methods(), (QStringList{"a", "b"}));
    }

    // A reply due after the scripted transport is gone answers as a gone engine
    // and leaves the transport and the test's own fallback alone.
    void scriptedReplyAfterItsTransportGoes()
    {
        int asked = 0;
        // Held by pointer so that the engine and its transport can be destroyed while the call is
        // still waiting.
        auto s = std::make_unique<ScriptedEngine>();
        // Counts into a variable of the test, so a late reply that still reached the fallback
        // would show up in asked.
        s->transport->fallback = [&asked](const ScriptedTransport::Request&) {
            ++asked;
            return replyLine({});
        };
        QCoro::Task<QJsonObject> pending = s->engine.call(QStringLiteral("status"));
        // The request has already gone out although nobody has awaited the task; only its reply is
        // still due.
        QCOMPARE(s->transport->methods(), QStringList{"status"});
        s.reset();
        const auto out = settle(std::move(pending));
        QVERIFY(out.failed);
        QVERIFY2(out.error.contains("gone"), qPrintable(out.error));
        QCOMPARE(asked, 0);
    }
};

// Supplies a main() with a QCoreApplication, so the tests have an event loop but need no display.
QTEST_GUILESS_MAIN(TestEngineLink)
#include "tst_enginelink.moc"
