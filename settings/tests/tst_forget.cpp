// Run by forget_test.sh inside a private session bus with a real gnome-keyring.
#include "CannedReplies.h"
#include "ForgetEverything.h"
#include "Keychain.h"
#include "LoginItem.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QtTest>

class TestForget : public QObject {
    Q_OBJECT
    const QStringList accounts{QStringLiteral("ai_key"), QStringLiteral("media_lookup_key")};

    void storeBoth()
    {
        for (const QString& a : accounts) {
            QVERIFY(*settle(Keychain::save(QStringLiteral("secret-") + a, a)).value);
            QVERIFY(*settle(Keychain::exists(a)).value);
        }
    }

private slots:
    void bothKeysAndTheLoginEntryAreGone()
    {
        storeBoth();
        LoginItem login(QStringLiteral("/usr/bin/datewright"));
        login.setEnabled(true);
        QVERIFY(QFile::exists(LoginItem::entryPath()));

        ScriptedEngine link;
        link.transport->onResult("reset", {{"message", "Datewright has forgotten everything."}});
        const auto outcome = settle(forgetEverything(link.engine, &login));
        QVERIFY2(!outcome.failed, qPrintable(outcome.error));
        QCOMPARE(link.transport->requests.first().params.value("what").toString(), QStringLiteral("everything"));
        for (const QString& a : accounts)
            QVERIFY2(!*settle(Keychain::exists(a)).value, qPrintable(a));
        QVERIFY(!QFile::exists(LoginItem::entryPath()));
        QCOMPARE(*outcome.value,
                 QStringLiteral("Datewright has forgotten everything. Datewright no longer opens at login."));
    }

    void anEngineFailureTouchesNothingElse()
    {
        storeBoth();
        ScriptedEngine link;
        link.transport->onError("reset", "A rename is still being finished.");
        const auto outcome = settle(forgetEverything(link.engine, nullptr));
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.error, QStringLiteral("A rename is still being finished."));
        for (const QString& a : accounts)
            QVERIFY(*settle(Keychain::exists(a)).value);
        for (const QString& a : accounts)
            settle(Keychain::remove(a));
    }
};

QTEST_GUILESS_MAIN(TestForget)
#include "tst_forget.moc"
