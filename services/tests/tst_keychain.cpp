// Run by keyring_test.sh: the keyring cases inside a private D-Bus session
// with a real gnome-keyring, the others with no or a silent Secret Service.
#include "AppLog.h"
#include "Keychain.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QtTest>

namespace K {

QByteArray logText()
{
    AppLog::flush();
    QFile f(AppLog::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes every call to the Secret Service's objects and never answers.
class SilentService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        calls.append(message.member());
        return true;
    }
    QStringList calls;
};

const QString account = QStringLiteral("ai_key");

// The calls awaited to their end, for the checks below.
bool exists(const QString& a)
{
    return *settle(Keychain::exists(a)).value;
}
bool save(const QString& v, const QString& a)
{
    return *settle(Keychain::save(v, a)).value;
}
std::optional<QString> read(const QString& a)
{
    return *settle(Keychain::read(a)).value;
}
void remove(const QString& a)
{
    settle(Keychain::remove(a));
}

} // namespace K
using K::account;
using K::logText;
using K::SilentService;

class TestKeychain : public QObject {
    Q_OBJECT
private slots:
    void init() { Keychain::setTimeoutMs(Keychain::defaultTimeoutMs); }

    void roundTrip()
    {
        K::remove(account);
        QVERIFY(!K::exists(account));

        QVERIFY(K::save(QStringLiteral("sk-first"), account));
        QVERIFY(K::exists(account));
        QCOMPARE(K::read(account), std::optional<QString>(QStringLiteral("sk-first")));

        // A second save updates the one item.
        QVERIFY(K::save(QStringLiteral("sk-second ünïcode"), account));
        QCOMPARE(K::read(account), std::optional<QString>(QStringLiteral("sk-second ünïcode")));

        // Accounts are separate items.
        QVERIFY(!K::exists(QStringLiteral("media_lookup_key")));

        K::remove(account);
        QVERIFY(!K::exists(account));
        QCOMPARE(K::read(account), std::nullopt);
        K::remove(account); // deleting nothing is fine
    }

    void neverSavedReadIsSilent()
    {
        const QByteArray before = logText();
        QCOMPARE(K::read(QStringLiteral("media_lookup_key")), std::nullopt);
        QVERIFY(!K::exists(QStringLiteral("media_lookup_key")));
        QCOMPARE(logText(), before);
    }

    void migrateLegacy()
    {
        ScriptedEngine s;
        K::remove(account);
        QVERIFY(K::save(QStringLiteral("kept"), account));

        // An empty key leaves the stored one alone; so does a failed call.
        s.transport->onResult(QStringLiteral("ai_key_migrate"), {{QStringLiteral("key"), QString()}});
        s.transport->onResult(QStringLiteral("ai_key_migrate"), {{QStringLiteral("key"), QStringLiteral("sk-old")}});
        settle(Keychain::migrateLegacy(s.engine, QStringLiteral("ai_key_migrate"), account));
        QCOMPARE(K::read(account), std::optional<QString>(QStringLiteral("kept")));
        settle(Keychain::migrateLegacy(s.engine, QStringLiteral("media_lookup_key_migrate"),
                                       QStringLiteral("media_lookup_key")));
        QVERIFY(!K::exists(QStringLiteral("media_lookup_key")));

        settle(Keychain::migrateLegacy(s.engine, QStringLiteral("ai_key_migrate"), account));
        QCOMPARE(K::read(account), std::optional<QString>(QStringLiteral("sk-old")));
        // Only a key that was stored is let go by the engine.
        QCOMPARE(s.transport->methods(),
                 (QStringList{"ai_key_migrate", "media_lookup_key_migrate", "ai_key_migrate", "ai_key_migrate"}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(s.transport->requests[i].params, QJsonObject());
        QCOMPARE(s.transport->requests[3].params, (QJsonObject{{QStringLiteral("stored"), true}}));
        K::remove(account);
    }

    // Run with DBUS_SESSION_BUS_ADDRESS pointing nowhere.
    void noSecretServiceAnswersPromptly()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!K::exists(account));
        QCOMPARE(K::read(account), std::nullopt);
        QVERIFY(!K::save(QStringLiteral("secret-value"), account));
        K::remove(account);
        QVERIFY2(clock.elapsed() < 4 * Keychain::timeoutMs(), qPrintable(QString::number(clock.elapsed())));

        // A key that could not be saved stays with the engine: it is never told it was stored.
        ScriptedEngine s;
        s.transport->onResult(QStringLiteral("ai_key_migrate"),
                              {{QStringLiteral("key"), QStringLiteral("secret-value")}});
        settle(Keychain::migrateLegacy(s.engine, QStringLiteral("ai_key_migrate"), account));
        QCOMPARE(s.transport->methods(), QStringList{"ai_key_migrate"});
        const QByteArray log = logText();
        QVERIFY(log.contains("Keychain: SecItemCopyMatching(read:ai_key) failed, "));
        QVERIFY(log.contains("Keychain: SecItemAdd failed, "));
        QVERIFY(!log.contains("secret-value"));
    }

    // Run in a private session bus with no keyring: the test owns the
    // Secret Service's name and never answers.
    void silentSecretServiceTimesOut()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        SilentService silent;
        QVERIFY(
            bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &silent, QDBusConnection::SubPath));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

        Keychain::setTimeoutMs(700);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(K::read(account), std::nullopt);
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= 600 && took < 3000, qPrintable(QString::number(took)));
        QVERIFY(!silent.calls.isEmpty());
        QVERIFY(logText().contains("Keychain: SecItemCopyMatching(read:ai_key) failed, the Secret Service did "
                                   "not answer within 700 ms"));

        // Later calls do not queue up behind the silent one.
        clock.restart();
        QVERIFY(!K::save(QStringLiteral("secret-value"), account));
        QVERIFY(!K::exists(account));
        QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(logText().contains("Keychain: SecItemAdd failed, the Secret Service has not yet answered an "
                                   "earlier request"));
        QVERIFY(!logText().contains("secret-value"));
        bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/secrets"), QDBusConnection::UnregisterTree);
    }
};

QTEST_MAIN(TestKeychain)
#include "tst_keychain.moc"
