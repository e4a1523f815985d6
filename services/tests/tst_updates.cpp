/*
 * Checks how Updates fetches a feed, judges the newest release in it and reports the outcome. The
 * table rows build feed bodies, most of them signed with a fresh key pair; FeedServer serves one
 * over local HTTP, and Updates gets that server's address and the test's public key. Results come
 * back through the checked signal and the getters, while the server's hit count shows how many
 * requests were really made. The engine is scripted, with replies queued only for the display
 * version.
 */
#include "ScriptedTransport.h"
#include "Settle.h"
#include "Updates.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <sodium.h>

namespace {

// Serves one fixed body over HTTP on 127.0.0.1.
class FeedServer : public QObject {
public:
    // Read when a request arrives, so a test may set body and status after construction but before
    // it starts a check.
    QByteArray body;
    int status = 200;
    int hits = 0;

    FeedServer()
    {
        // No port is given, so the system picks a free one and url() reads it back; parallel runs
        // do not collide.
        if (!server.listen(QHostAddress::LocalHost))
            qFatal("cannot listen");
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    ++hits;
                    s->write("HTTP/1.1 " + QByteArray::number(status) +
                             " X\r\nContent-Type: application/json\r\n"
                             "Connection: close\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Pending bytes are written before the socket closes, and the disconnected
                    // signal then deletes it.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/feed.json").arg(server.serverPort()); }

private:
    QTcpServer server;
};

// Holds a new random Ed25519 pair per object, so a signature made by one does not verify with the
// public key of another.
struct Keys {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    Keys()
    {
        // The test object builds its keys before initTestCase runs, so the library must be started
        // here. A repeated sodium_init returns 1, and only a negative value is a failure.
        if (sodium_init() < 0)
            qFatal("libsodium");
        crypto_sign_keypair(pk, sk);
    }
    QString publicKey() const
    {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64());
    }
    // Makes a detached signature: 64 bytes without the message, 88 characters in Base64. Its
    // length is fixed, so none is asked for.
    QString sign(const QByteArray& message) const
    {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.constData()),
                             qulonglong(message.size()), sk);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toBase64());
    }
};

// Signs the same three values it puts in the object, in the layout that Updates::signedMessage
// gives. A field changed afterwards therefore no longer fits the signature.
QJsonObject release(const Keys& keys, const QString& version, const QString& url, const QString& notes = {})
{
    return {{"version", version},
            {"url", url},
            {"notes", notes},
            {"signature", keys.sign(Updates::signedMessage(version, url, notes))}};
}

QByteArray feed(const QJsonArray& releases)
{
    return QJsonDocument(QJsonObject{{"releases", releases}}).toJson(QJsonDocument::Compact);
}

} // namespace

class TestUpdates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void configurationAndWhyNot_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("whyNot");
        QTest::newRow("neither") << ""
                                 << "" << false
                                 << "This build has no update feed and no signing key, so it cannot check for updates.";
        QTest::newRow("key only") << ""
                                  << "a2V5" << false << "This build has no update feed set.";
        QTest::newRow("feed only") << "https://example.org/feed.json"
                                   << "" << false
                                   << "This build has no update signing key, so the updater would refuse any "
                                      "update it found.";
        // The reason is left empty because the test does not compare it for a configured build.
        QTest::newRow("both") << "https://example.org/feed.json"
                              << "a2V5" << true << QString();
    }
    void configurationAndWhyNot()
    {
        QFETCH(QString, feed);
        QFETCH(QString, key);
        QFETCH(bool, configured);
        QFETCH(QString, whyNot);
        ScriptedEngine s;
        Updates updates(s.engine, QStringLiteral("0.1.0"), feed, key);
        QCOMPARE(updates.configured(), configured);
        if (!configured) {
            QCOMPARE(updates.whyNot(), whyNot);
            // Without both a feed and a key, start has no effect and checkNow reports the reason
            // at once, with no wait for an event. The configured row is not started, as that would
            // send a request to its address.
            updates.start();
            QVERIFY(!updates.started());
            updates.checkNow();
            QCOMPARE(updates.lastResult(), whyNot);
        }
    }

    void thisBuildHasNoFeed()
    {
        ScriptedEngine s;
        Updates updates(s.engine, QStringLiteral("0.1.0"));
        QVERIFY(!updates.configured()); // the build options are empty by default
    }

    void feedIsJudged_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("result");
        // A second pair: its signatures are well formed but do not fit the key Updates is given.
        const Keys stranger;
        const QString page = QStringLiteral("https://example.org/datewright/0.3.0");
        const QString badSignature = QStringLiteral(
            "The newest release in the update feed is not correctly signed, so it is not offered.");
        // Both releases beat 0.1.0, and the higher must win although it is listed second.
        QTest::newRow("newer and signed") << feed({release(keys, "0.2.0", "https://example.org/datewright/0.2.0"),
                                                   release(keys, "0.3.0", page, "Faster reading.")})
                                          << 200 << true << "Datewright 0.3.0 is available.";
        QJsonObject forged = release(keys, "0.3.0", page);
        forged["url"] = "https://evil.example/datewright";
        QTest::newRow("url changed after signing") << feed({forged}) << 200 << false << badSignature;
        QJsonObject notes = release(keys, "0.3.0", page, "Fixes.");
        notes["notes"] = "Run this script first.";
        QTest::newRow("notes changed after signing") << feed({notes}) << 200 << false << badSignature;
        QTest::newRow("signed by another key")
            << feed({release(stranger, "0.3.0", page)}) << 200 << false << badSignature;
        QTest::newRow("signature not Base64")
            << feed({QJsonObject{{"version", "0.3.0"}, {"url", page}, {"signature", "!!"}}}) << 200 << false
            << badSignature;
        // The newest release alone is judged: 0.4.0 has no signature, and the signed 0.2.0 is not
        // offered in its place.
        QTest::newRow("newest unsigned, older signed")
            << feed({release(keys, "0.2.0", page), QJsonObject{{"version", "0.4.0"}, {"url", page}}}) << 200 << false
            << badSignature;
        QTest::newRow("older than this build")
            << feed({release(keys, "0.0.9", page)}) << 200 << false << "Datewright is up to date.";
        QTest::newRow("same as this build")
            << feed({release(keys, "0.1.0", page)}) << 200 << false << "Datewright is up to date.";
        // A signed, newer release whose page cannot be opened is not passed off as "up to date".
        const QList<std::pair<const char*, QString>> unusablePages = {
            {"page with no address", QString()},
            {"page that is not a web address", QStringLiteral("file:///etc/passwd")},
            {"page with no host", QStringLiteral("https://")},
            {"page address malformed", QStringLiteral("https://exa mple.org/x")},
        };
        // release signs the bad address itself, so these signatures are valid and only the check
        // of the page can turn the release down. The message still names version 0.3.0.
        for (const auto& [row, url] : unusablePages)
            QTest::newRow(row) << feed({release(keys, "0.3.0", url)}) << 200 << false
                               << QStringLiteral("Datewright 0.3.0 was released, but it is not offered: its download "
                                                 "page address \u201C%1\u201D cannot be opened in a web browser.")
                                      .arg(url);
        // A body that is not JSON counts as a feed without releases, not as a failed read.
        QTest::newRow("not a feed") << QByteArray("<html></html>") << 200 << false
                                    << "The update feed lists no release.";
        // The expected text stops before the detail that follows, which is why the test compares
        // with startsWith.
        QTest::newRow("server error") << QByteArray("{}") << 500 << false << "The update feed could not be read: ";
    }
    void feedIsJudged()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, offered);
        QFETCH(QString, result);
        FeedServer server;
        server.body = body;
        server.status = status;
        ScriptedEngine s;
        Updates updates(s.engine, QStringLiteral("0.1.0"), server.url(), keys.publicKey());
        QVERIFY(updates.configured());
        // Must exist before start, or a signal could be missed.
        QSignalSpy checked(&updates, &Updates::checked);
        updates.start(); // one background check at launch
        QTRY_VERIFY_WITH_TIMEOUT(checked.count() >= 1, 10000);
        QCOMPARE(server.hits, 1);
        QCOMPARE(updates.available(), offered);
        QVERIFY2(updates.lastResult().startsWith(result), qPrintable(updates.lastResult()));
        if (offered) {
            QCOMPARE(updates.availableVersion(), QStringLiteral("0.3.0"));
            QCOMPARE(updates.availableUrl(), QUrl(QStringLiteral("https://example.org/datewright/0.3.0")));
            QCOMPARE(updates.availableNotes(), QStringLiteral("Faster reading."));
        } else {
            QCOMPARE(updates.availableVersion(), QString());
        }

        // "Check now" asks again.
        checked.clear();
        updates.checkNow();
        // Waiting for a single signal could end before the second request has reached the server,
        // and the hit count would still be 1.
        QTRY_VERIFY_WITH_TIMEOUT(checked.count() >= 2, 10000); // cleared, then the outcome
        QCOMPARE(server.hits, 2);
    }

    void automaticOffSkipsTheLaunchCheck()
    {
        FeedServer server;
        server.body = feed({});
        ScriptedEngine s;
        Updates updates(s.engine, QStringLiteral("0.1.0"), server.url(), keys.publicKey());
        updates.setAutomatic(false);
        updates.start();
        QVERIFY(updates.started());
        // A request that must not happen gives no signal to wait for, so it gets 200 ms to turn
        // up.
        QTest::qWait(200);
        QCOMPARE(server.hits, 0);
    }

    void displayVersionFromTheEngine()
    {
        ScriptedEngine s;
        // The first reply has no display_version, so version() keeps the 0.1.0 from the
        // constructor while beta is taken over, and the next call asks again. Once "0.1.0 (7)" is
        // known, the third call sends nothing and the count stays at 2.
        s.transport->onResult(QStringLiteral("version"), {{"beta", true}});
        s.transport->onResult(QStringLiteral("version"), {{"beta", false}, {"display_version", "0.1.0 (7)"}});
        Updates updates(s.engine, QStringLiteral("0.1.0"), QString(), QString());
        settle(updates.loadDisplayVersion());
        QVERIFY(updates.beta());
        QCOMPARE(updates.version(), QStringLiteral("0.1.0"));
        settle(updates.loadDisplayVersion());
        QCOMPARE(updates.version(), QStringLiteral("0.1.0 (7)"));
        QVERIFY(!updates.beta());
        settle(updates.loadDisplayVersion());
        QCOMPARE(s.transport->requests.size(), 2);
    }

private:
    // Made once for the whole run: the data rows are signed with it and Updates verifies with its
    // public half, so both must use the same pair.
    Keys keys;
};

QTEST_GUILESS_MAIN(TestUpdates)
#include "tst_updates.moc"
