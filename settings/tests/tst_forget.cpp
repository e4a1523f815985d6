// Run by forget_test.sh inside a private session bus with a real gnome-keyring.
#include "CannedReplies.h"
#include "ForgetEverything.h"
#include "Keychain.h"
#include "LoginItem.h"
#include "ScriptedTransport.h"
#include "SettingsModel.h"
#include "SettingsPane.h"
#include "Settle.h"

#include <QJsonArray>
#include <QtTest>

// Checks that stored secrets and the login entry really go away, using a live keyring and a
// scripted engine. TestForget calls forgetEverything() directly, while TestMediaKey goes through
// the tasks of a SettingsPane. settle() runs each coroutine to its end and hands back its value or
// its error, so the steps read in plain order. The keyring is shared by all the tests in the
// process, so a secret left by one is visible to the next.
class TestForget : public QObject {
    Q_OBJECT
    const QStringList accounts{QStringLiteral("ai_key"), QStringLiteral("media_lookup_key")};

    // Each save is confirmed through exists(), so a later check that a key is gone cannot pass
    // merely because it was never stored. A failing QVERIFY returns from this helper only; the
    // calling slot carries on, already marked as failed.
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
        // The entry must be on disk before the reset, or its absence afterwards would prove
        // nothing.
        QVERIFY(QFile::exists(LoginItem::entryPath()));

        ScriptedEngine link;
        link.transport->onResult("reset", {{"message", "Datewright has forgotten everything."}});
        const auto outcome = settle(forgetEverything(link.engine, &login));
        QVERIFY2(!outcome.failed, qPrintable(outcome.error));
        QCOMPARE(link.transport->requests.first().params.value("what").toString(), QStringLiteral("everything"));
        for (const QString& a : accounts)
            QVERIFY2(!*settle(Keychain::exists(a)).value, qPrintable(a));
        QVERIFY(!QFile::exists(LoginItem::entryPath()));
        // The engine's message comes first, then a space and the sentence about the login entry.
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
        // Both keys must survive a refused reset, so forgetEverything() may touch the keyring only
        // after the engine has agreed.
        for (const QString& a : accounts)
            QVERIFY(*settle(Keychain::exists(a)).value);
        // The refused reset left both secrets in place, so they are removed here to keep them out
        // of other tests.
        for (const QString& a : accounts)
            settle(Keychain::remove(a));
    }
};

// The catalogue key typed in Settings: kept trimmed in the keyring, never in
// the pane or the engine; spaces alone forget it.
class TestMediaKey : public QObject {
    Q_OBJECT
private slots:
    void typedKeyIsStoredTrimmedAndForgottenByBlanks()
    {
        ScriptedEngine link;
        SettingsPane pane(link.engine, nullptr, nullptr);
        // Blanks are cut at both ends: "  abc123\n" is stored as "abc123".
        settle(pane.setMediaLookupKeyTask(QStringLiteral("  abc123\n")));
        QVERIFY(pane.mediaLookupKeyStored());
        QCOMPARE(settle(Keychain::read(QStringLiteral("media_lookup_key"))).value->value_or(QString()),
                 QStringLiteral("abc123"));
        // A second key replaces the first under the same account.
        settle(pane.setMediaLookupKeyTask(QStringLiteral("other")));
        QCOMPARE(settle(Keychain::read(QStringLiteral("media_lookup_key"))).value->value_or(QString()),
                 QStringLiteral("other"));
        // Once trimmed nothing is left, and that removes the entry instead of storing an empty
        // secret.
        settle(pane.setMediaLookupKeyTask(QStringLiteral(" \t\n ")));
        QVERIFY(!pane.mediaLookupKeyStored());
        QVERIFY(!*settle(Keychain::exists(QStringLiteral("media_lookup_key"))).value);
        QVERIFY(link.transport->requests.isEmpty()); // the engine never hears of it
    }

    // Forget Everything from the pane: the keys go, the text says so, everything is read again.
    void forgetEverythingFromThePane()
    {
        QVERIFY(*settle(Keychain::save(QStringLiteral("k"), QStringLiteral("ai_key"))).value);
        ScriptedEngine link;
        link.transport->onResult("reset", {{"message", "Forgotten."}});
        // The empty replies here and below feed the reading that follows the reset.
        link.transport->onResult("settings_state", {{"values", QJsonObject()}});
        link.transport->onResult("settings_copy", {{"groups", QJsonArray()}});
        link.transport->onResult("task_copy", {{"groups", QJsonArray()}});
        SettingsPane pane(link.engine, nullptr, nullptr);
        settle(pane.resetTask(QStringLiteral("everything")));
        QCOMPARE(pane.model()->message(), QStringLiteral("Forgotten."));
        QVERIFY(!*settle(Keychain::exists(QStringLiteral("ai_key"))).value);
        QVERIFY(link.transport->methods().contains(QStringLiteral("settings_state")));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestForget forget;
    TestMediaKey mediaKey;
    // A single | runs both test objects even when one fails, where || would skip the second. The
    // failure counts merge into a nonzero exit code, for example 2 | 1 gives 3.
    return QTest::qExec(&forget, argc, argv) | QTest::qExec(&mediaKey, argc, argv);
}
#include "tst_forget.moc"
