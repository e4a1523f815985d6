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

namespace {

// Flushes before reading, so that what was logged just before the call is in the text. A log that
// cannot be opened reads as empty, which lets a before-and-after comparison work when there is no
// log yet.
QByteArray logText() {
    AppLog::flush();
    QFile f(AppLog::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes every call to the Secret Service's objects and never answers.
class SilentService : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    // Returning true tells Qt D-Bus that the message is dealt with, so it sends no error reply of
    // its own and the caller is left to wait. The member name is kept as proof that a call
    // arrived.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override {
        calls.append(message.member());
        return true;
    }
    QStringList calls;
};

// The log lines expected below contain this name, as in "read:ai_key", so the two have to change
// together.
const QString account = QStringLiteral("ai_key");

} // namespace

// The cases need different surroundings: the first three a Secret Service that answers, the fourth
// no bus at all, the last a bus on which the service's name is still free. They therefore have to
// be chosen by name for each run.
class TestKeychain : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and undoes the 700 ms limit that the silent-service case sets
    // for the whole process.
    void init() {
        Keychain::setTimeoutMs(Keychain::defaultTimeoutMs);
    }

    void roundTrip() {
        // Clears what an earlier run or case may have left, so the check for absence starts from a
        // known state.
        Keychain::remove(account);
        QVERIFY(!Keychain::exists(account));

        QVERIFY(Keychain::save(QStringLiteral("sk-first"), account));
        QVERIFY(Keychain::exists(account));
        QCOMPARE(Keychain::read(account), std::optional<QString>(QStringLiteral("sk-first")));

        // A second save updates the one item.
        QVERIFY(Keychain::save(QStringLiteral("sk-second ünïcode"), account));
        QCOMPARE(Keychain::read(account), std::optional<QString>(QStringLiteral("sk-second ünïcode")));

        // Accounts are separate items.
        QVERIFY(!Keychain::exists(QStringLiteral("media_lookup_key")));

        Keychain::remove(account);
        QVERIFY(!Keychain::exists(account));
        // A removed item reads as no value, not as an empty string.
        QCOMPARE(Keychain::read(account), std::nullopt);
        Keychain::remove(account); // deleting nothing is fine
    }

    void neverSavedReadIsSilent() {
        const QByteArray before = logText();
        QCOMPARE(Keychain::read(QStringLiteral("media_lookup_key")), std::nullopt);
        QVERIFY(!Keychain::exists(QStringLiteral("media_lookup_key")));
        // The whole log is compared, so even one line about the missing item would fail here:
        // absence is a normal answer, not an error.
        QCOMPARE(logText(), before);
    }

    void migrateLegacy() {
        ScriptedEngine s;
        Keychain::remove(account);
        QVERIFY(Keychain::save(QStringLiteral("kept"), account));

        // An empty key leaves the stored one alone; so does a failed call.
        s.transport->onResult(QStringLiteral("ai_key_migrate"), {{QStringLiteral("key"), QString()}});
        // Two replies are now queued for one method. The transport hands out the first while more
        // than one is left, so the first migration gets the empty key and the next one gets
        // "sk-old".
        s.transport->onResult(QStringLiteral("ai_key_migrate"), {{QStringLiteral("key"), QStringLiteral("sk-old")}});
        settle(Keychain::migrateLegacy(s.engine, QStringLiteral("ai_key_migrate"), account));
        QCOMPARE(Keychain::read(account), std::optional<QString>(QStringLiteral("kept")));
        // Nothing is scripted for this method, so the transport's fallback answers with "ok"
        // false.
        settle(Keychain::migrateLegacy(s.engine, QStringLiteral("media_lookup_key_migrate"),
                                       QStringLiteral("media_lookup_key")));
        QVERIFY(!Keychain::exists(QStringLiteral("media_lookup_key")));

        settle(Keychain::migrateLegacy(s.engine, QStringLiteral("ai_key_migrate"), account));
        // A key that is not empty replaces the stored one, here "kept".
        QCOMPARE(Keychain::read(account), std::optional<QString>(QStringLiteral("sk-old")));
        // One request per call: a key already in the keychain does not stop the engine from being
        // asked.
        QCOMPARE(s.transport->methods(),
                 (QStringList{"ai_key_migrate", "media_lookup_key_migrate", "ai_key_migrate"}));
        Keychain::remove(account);
    }

    // Run with DBUS_SESSION_BUS_ADDRESS pointing nowhere.
    void noSecretServiceAnswersPromptly() {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!Keychain::exists(account));
        QCOMPARE(Keychain::read(account), std::nullopt);
        QVERIFY(!Keychain::save(QStringLiteral("secret-value"), account));
        Keychain::remove(account);
        // Four keychain calls were made, so the bound is four timeouts for all of them together.
        QVERIFY2(clock.elapsed() < 4 * Keychain::timeoutMs(), qPrintable(QString::number(clock.elapsed())));
        const QByteArray log = logText();
        QVERIFY(log.contains("Keychain: SecItemCopyMatching(read:ai_key) failed, "));
        QVERIFY(log.contains("Keychain: SecItemAdd failed, "));
        // The refused save had this value in hand; the failure may be logged, the value may not.
        QVERIFY(!log.contains("secret-value"));
    }

    // Run in a private session bus with no keyring: the test owns the
    // Secret Service's name and never answers.
    void silentSecretServiceTimesOut() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        SilentService silent;
        // SubPath sends calls for the paths below this one to the same object too. It is
        // registered before the name is claimed, so nobody can find the name without its handler.
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &silent,
                                          QDBusConnection::SubPath));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

        Keychain::setTimeoutMs(700);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(Keychain::read(account), std::nullopt);
        const qint64 took = clock.elapsed();
        // The lower bound shows that the read really waited instead of failing at once, with 100
        // ms of slack under the 700 ms limit; the upper one leaves room for a slow machine.
        QVERIFY2(took >= 600 && took < 3000, qPrintable(QString::number(took)));
        QVERIFY(!silent.calls.isEmpty());
        QVERIFY(logText().contains("Keychain: SecItemCopyMatching(read:ai_key) failed, the Secret Service did "
                                   "not answer within 700 ms"));

        // Later calls do not queue up behind the silent one.
        clock.restart();
        QVERIFY(!Keychain::save(QStringLiteral("secret-value"), account));
        QVERIFY(!Keychain::exists(account));
        // Both calls together get less than half of one 700 ms timeout, so neither can have waited
        // its full time.
        QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(logText().contains("Keychain: SecItemAdd failed, the Secret Service has not yet answered an "
                                   "earlier request"));
        QVERIFY(!logText().contains("secret-value"));
        // Name and object are withdrawn while `silent` still exists, because the shared bus
        // connection outlives this function.
        bus.unregisterService(QStringLiteral("org.freedesktop.secrets"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/secrets"), QDBusConnection::UnregisterTree);
    }
};

QTEST_MAIN(TestKeychain)
#include "tst_keychain.moc"
