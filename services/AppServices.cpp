/*
 * Forwards secret and spelling calls to Keychain and Spelling through two shared objects, each
 * built on first use.
 */
#include "AppServices.h"

#include "Keychain.h"
#include "Spelling.h"

KeychainSecrets& KeychainSecrets::shared()
{
    static KeychainSecrets instance;
    return instance;
}

QCoro::Task<std::optional<QString>> KeychainSecrets::read(QString account)
{
    co_return co_await Keychain::read(account);
}

QCoro::Task<bool> KeychainSecrets::exists(QString account)
{
    co_return co_await Keychain::exists(account);
}

// The strings are taken by value, so the coroutine holds its own copies while suspended. The
// engine is only a reference and must outlive the task.
QCoro::Task<> KeychainSecrets::migrateLegacy(Engine& engine, QString rpc, QString account)
{
    co_await Keychain::migrateLegacy(engine, rpc, account);
}

QCoro::Task<bool> KeychainSecrets::save(QString value, QString account)
{
    co_return co_await Keychain::save(value, account);
}

QCoro::Task<> KeychainSecrets::remove(QString account)
{
    co_await Keychain::remove(account);
}

AppSpelling& AppSpelling::shared()
{
    static AppSpelling instance;
    return instance;
}

QCoro::Task<> AppSpelling::ensureLoaded()
{
    co_await Spelling::shared().ensureLoaded();
}

// Runs synchronously, unlike ensureLoaded, which has to be awaited.
QString AppSpelling::spell(const QString& text) const
{
    return Spelling::shared().spell(text);
}
