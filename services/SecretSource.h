#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;

// What the models need of the secret store (the Keychain helper satisfies it).
// None of these fails to the caller.
class SecretSource {
public:
    virtual ~SecretSource() = default;
    // The stored secret, or nothing when there is none or it cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString account) = 0;
    // Whether an item for the account exists.
    virtual QCoro::Task<bool> exists(QString account) = 0;
    // Moves a key the engine still holds (method `rpc`) into the store under `account`.
    virtual QCoro::Task<> migrateLegacy(Engine& engine, QString rpc, QString account) = 0;
    // Stores the secret under `account`; false when the store did not take it.
    // A source that cannot write takes nothing.
    virtual QCoro::Task<bool> save(QString, QString) { co_return false; }
    // Removes the account's item, if there is one.
    virtual QCoro::Task<> remove(QString) { co_return; }
};

// The account of a task's PDF password: one per task, named after it.
inline QString pdfPasswordAccount(const QString& task)
{
    return QStringLiteral("pdf_password:") + task;
}
