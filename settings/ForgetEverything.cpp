/*
 * Erases what the program remembers in a fixed order: the engine's own data, open folder accesses,
 * keyring entries, then the login entry, adding to one message on the way. An exception from the
 * engine call leaves the coroutine at once, so the later steps run only after the engine has
 * answered. The caller keeps engine and login alive until the task ends; login may be null.
 */
#include "ForgetEverything.h"

#include "Bookmarks.h"
#include "Engine.h"
#include "Keychain.h"
#include "LoginItem.h"

#include <QJsonObject>
#include <QStringList>

QCoro::Task<QString> forgetEverything(Engine& engine, LoginItem* login)
{
    QJsonObject params;
    params.insert(QStringLiteral("what"), QStringLiteral("everything"));
    const QJsonObject reply = co_await engine.call(QStringLiteral("reset"), params);
    const QJsonValue said = reply.value(QStringLiteral("message"));
    QString message = said.isString() ? said.toString() : QStringLiteral("Done.");

    Bookmarks::stopAll();
    bool keysLeft = false;
    const QStringList accounts{QStringLiteral("ai_key"), QStringLiteral("media_lookup_key")};
    for (const QString& account : accounts) {
        co_await Keychain::remove(account);
        // The await stands left of ||, so the second account is still checked when the first one
        // was left behind.
        keysLeft = (co_await Keychain::exists(account)) || keysLeft;
    }
    if (keysLeft)
        message += QStringLiteral(" The API keys could not be removed from the keyring; remove the Datewright "
                                  "entries in the system's passwords app.");

    if (login) {
        login->refresh();
        if (login->enabled()) {
            login->setEnabled(false);
            login->refresh();
            message += login->enabled()
                           ? QStringLiteral(" Datewright still opens at login; turn it off in the system settings.")
                           : QStringLiteral(" Datewright no longer opens at login.");
        }
    }
    co_return message;
}
