#pragma once

#include "SecretSource.h"

#include <QHash>

// A keyring in memory for model tests: what was saved under which account; with
// `refuse` set it takes nothing, as a locked or missing keyring.
class MemorySecrets : public SecretSource {
public:
    QHash<QString, QString> items;
    bool refuse = false;

    QCoro::Task<std::optional<QString>> read(QString account) override
    {
        if (!items.contains(account))
            co_return std::nullopt;
        co_return items.value(account);
    }
    QCoro::Task<bool> exists(QString account) override { co_return items.contains(account); }
    QCoro::Task<> migrateLegacy(Engine&, QString, QString) override { co_return; }
    QCoro::Task<bool> save(QString value, QString account) override
    {
        if (refuse)
            co_return false;
        items.insert(account, value);
        co_return true;
    }
    QCoro::Task<> remove(QString account) override
    {
        items.remove(account);
        co_return;
    }
};
