/*
 * Sends lines to a child process and checks the reply lines, the error texts and the environment
 * the child sees. Most tests start the fake program with one argument that picks its behaviour and
 * push each line through sendOne, which waits for the outcome before the next line goes out. The
 * last two work a level higher: one queues calls on an Engine, the other asks the configured
 * engine or is skipped.
 */
#include "Engine.h"
#include "EngineError.h"
#include "EngineSession.h"
#include "Settle.h"
#include "SubprocessTransport.h"

#include <QtTest>

// The transport against a real child process: the scripted fake engine.
class TestTransport : public QObject {
    Q_OBJECT

    static QString fake() { return QStringLiteral(FAKE_ENGINE); }

    // Returns the reply or the error text through the same string, so a caller that must tell them
    // apart passes failed. The value is read only when the send succeeded.
    static QString sendOne(SubprocessTransport& t, const QString& line, bool* failed = nullptr)
    {
        const auto out = settle(t.send(line));
        if (failed)
            *failed = out.failed;
        return out.failed ? out.error : *out.value;
    }

private slots:
    void twoRepliesInOneRead()
    {
        SubprocessTransport t(fake(), {QStringLiteral("two")});
        QCOMPARE(sendOne(t, R"({"id":1})"), QStringLiteral(R"({"ok":true,"result":{"id":1}})"));
        // This answer carries no id, which tells it from an echo of the request. A line lost or
        // glued to the first would break one of the three comparisons.
        QCOMPARE(sendOne(t, R"({"id":2})"), QStringLiteral(R"({"ok":true,"result":{"second":true}})"));
        QCOMPARE(sendOne(t, R"({"id":3})"), QStringLiteral(R"({"ok":true,"result":{"id":3}})"));
    }

    void replySplitAcrossReads()
    {
        SubprocessTransport t(fake(), {QStringLiteral("split")});
        // Three rounds show that no fragment of one reply is left over for the next.
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(sendOne(t, QStringLiteral(R"({"id":%1})").arg(i)),
                     QStringLiteral(R"({"ok":true,"result":{"id":%1}})").arg(i));
    }

    // A reply far longer than one read, its characters cut across reads, ends
    // where its line ends, and the next one follows whole.
    void longReplyOverManyReads()
    {
        SubprocessTransport t(fake(), {QStringLiteral("long")});
        for (int i = 1; i <= 2; ++i) {
            const QString reply = sendOne(t, QStringLiteral(R"({"id":%1})").arg(i));
            const QJsonObject result = Engine::decodeReply(reply);
            QCOMPARE(result.value("id").toInt(), i);
            // é is two bytes in UTF-8, so this text fills about a million bytes and a read can end
            // between the halves of a character. Decoding each chunk by itself would damage it
            // there.
            QCOMPARE(result.value("text").toString(), QString(500000, QChar(0xe9)));
        }
    }

    void childThatExitsAfterThreeReplies()
    {
        SubprocessTransport t(fake(), {QStringLiteral("exit3")});
        for (int i = 1; i <= 3; ++i) {
            bool failed = true;
            sendOne(t, QStringLiteral(R"({"id":%1})").arg(i), &failed);
            QVERIFY(!failed);
        }
        // Both texts are right for the fourth send: the child may be gone before the line is sent,
        // or its exit may be noticed while the reply is awaited.
        const QStringList acceptable{QStringLiteral("The engine is not running."),
                                     QStringLiteral("The engine stopped.")};
        bool failed = false;
        const QString fourth = sendOne(t, R"({"id":4})", &failed);
        QVERIFY(failed);
        QVERIFY2(acceptable.contains(fourth), qPrintable(fourth));
        // Never restarted: every later send fails too, now knowing the child is gone.
        QCOMPARE(sendOne(t, R"({"id":5})", &failed), QStringLiteral("The engine is not running."));
        QVERIFY(failed);
    }

    void childThatStopsWhileAReplyIsAwaited()
    {
        SubprocessTransport t(fake(), {QStringLiteral("silentexit")});
        bool failed = false;
        // The waiting call must end with an error, not hang, when the child goes away without a
        // reply.
        QCOMPARE(sendOne(t, R"({"id":1})", &failed), QStringLiteral("The engine stopped."));
        QVERIFY(failed);
    }

    void missingEngineThenRetry()
    {
        // Declared before the transport, so the directory is removed only after the transport is
        // destroyed.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("datewright-engine"));
        SubprocessTransport t(path, {QStringLiteral("echo")});
        bool failed = false;
        QCOMPARE(sendOne(t, R"({"id":1})", &failed), QStringLiteral("The engine is missing from the app bundle."));
        QVERIFY(failed);
        // A start that failed leaves this false, so a later send tries again. A child that ran and
        // exited is never restarted.
        QVERIFY(!t.launched());

        // A file that is not executable is missing too.
        QVERIFY(QFile::copy(fake(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        sendOne(t, R"({"id":2})", &failed);
        QVERIFY(failed);

        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(sendOne(t, R"({"id":3})", &failed), QStringLiteral(R"({"ok":true,"result":{"id":3}})"));
        QVERIFY(!failed);
    }

    void settingsOverrideReachesTheChild()
    {
        // A value from the shell that runs the tests would otherwise reach the child and break the
        // first case.
        qunsetenv("DATEWRIGHT_SETTINGS_DIR");
        {
            SubprocessTransport t(fake(), {QStringLiteral("env")}, SubprocessTransport::childEnvironment(QString()));
            QCOMPARE(sendOne(t, "{}"), QStringLiteral(R"({"ok":true,"result":{"set":false,"dir":""}})"));
        }
        {
            SubprocessTransport t(fake(), {QStringLiteral("env")},
                                  SubprocessTransport::childEnvironment(QStringLiteral("/tmp/dw-settings")));
            QCOMPARE(sendOne(t, "{}"), QStringLiteral(R"({"ok":true,"result":{"set":true,"dir":"/tmp/dw-settings"}})"));
        }
        // Without an override an inherited value passes through.
        qputenv("DATEWRIGHT_SETTINGS_DIR", "/tmp/inherited");
        {
            SubprocessTransport t(fake(), {QStringLiteral("env")}, SubprocessTransport::childEnvironment(QString()));
            QCOMPARE(sendOne(t, "{}"), QStringLiteral(R"({"ok":true,"result":{"set":true,"dir":"/tmp/inherited"}})"));
        }
        // Later tests start children from this same environment.
        qunsetenv("DATEWRIGHT_SETTINGS_DIR");
    }

    void queuedCallsThroughTheLinkPairRepliesWithRequests()
    {
        Engine engine([] { return std::make_unique<SubprocessTransport>(fake(), QStringList{"split"}); });
        QList<int> ids;
        auto one = [&]() -> QCoro::Task<> {
            const QJsonObject r = co_await engine.call(QStringLiteral("echo"));
            ids.append(r.value("id").toInt());
        };
        auto many = [&]() -> QCoro::Task<> {
            // QCoro tasks start when called, so all three calls are made before the first is
            // awaited. ids fills in the order of completion, so {1, 2, 3} proves that the replies
            // came back in the order of the calls.
            auto a = one();
            auto b = one();
            auto c = one();
            co_await a;
            co_await b;
            co_await c;
        };
        QVERIFY(!settle(many()).failed);
        QCOMPARE(ids, (QList<int>{1, 2, 3}));
    }

    void realEngineAnswersVersion()
    {
        if (!EngineSession::available())
            QSKIP("DATEWRIGHT_ENGINE not set");
        EngineSession session;
        Engine& engine = session.engine();
        const auto out = settle(engine.call(QStringLiteral("version")));
        QVERIFY2(!out.failed, qPrintable(out.error));
        QVERIFY(!out.value->value("display_version").toString().isEmpty());
        QVERIFY(out.value->value("beta").isBool());
        // An unknown method must come back as an error that names it, over the same session that
        // has just answered.
        const auto bad = settle(engine.call(QStringLiteral("no_such_method")));
        QVERIFY(bad.failed);
        QVERIFY2(bad.error.contains("no_such_method"), qPrintable(bad.error));
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
