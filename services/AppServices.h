#pragma once

#include "SecretSource.h"
#include "TextSpelling.h"

// The application's own secret store and spelling adaptation behind the small
// interfaces the models are written against.
class KeychainSecrets : public SecretSource {
public:
    static KeychainSecrets& shared();
    QCoro::Task<std::optional<QString>> read(QString account) override;
    QCoro::Task<bool> exists(QString account) override;
    QCoro::Task<> migrateLegacy(Engine& engine, QString rpc, QString account) override;
    QCoro::Task<bool> save(QString value, QString account) override;
    QCoro::Task<> remove(QString account) override;
};

class AppSpelling : public TextSpelling {
public:
    static AppSpelling& shared();
    QCoro::Task<> ensureLoaded() override;
    QString spell(const QString& text) const override;
};
