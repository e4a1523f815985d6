/*
 * Gives tests an in-memory secret store and builders for the JSON rows of a proposal. Tests fill
 * `values` beforehand and can look at `reads` and `migrations` afterwards.
 */
#pragma once

#include "CannedReplies.h"
#include "SecretSource.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QtTest>

// A secret store held in memory; records what was asked of it.
class FakeSecrets : public SecretSource {
public:
    QHash<QString, QString> values;
    QStringList reads;
    QStringList migrations;

    QCoro::Task<std::optional<QString>> read(QString account) override
    {
        // Logged before the lookup, so asking for an absent account counts too; `exists` logs
        // nothing.
        reads.append(account);
        if (!values.contains(account))
            co_return std::nullopt;
        co_return values.value(account);
    }
    QCoro::Task<bool> exists(QString account) override { co_return values.contains(account); }
    QCoro::Task<> migrateLegacy(Engine&, QString rpc, QString account) override
    {
        // Just logs the request as "rpc:account"; `values` stays unchanged.
        migrations.append(rpc + QLatin1Char(':') + account);
        co_return;
    }
};

inline QJsonObject row(const QString& name, bool review = false, const QString& date = QStringLiteral("2024-03-01"))
{
    QJsonObject r{{"original", name},
                  {"new_name", QStringLiteral("2024-03-01 ") + name},
                  {"source_path", QStringLiteral("/in/") + name},
                  {"key", QStringLiteral("k-") + name},
                  {"needs_review", review}};
    // An empty date leaves the key out altogether, which makes an undated row.
    if (!date.isEmpty())
        r.insert("date", date);
    return r;
}

inline QJsonArray rows(std::initializer_list<QJsonObject> list)
{
    QJsonArray a;
    for (const QJsonObject& o : list)
        a.append(o);
    return a;
}
