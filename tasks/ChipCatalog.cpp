/*
 * Fetches the chip explanations from the engine and hands them to C++ as a hash and to QML as a
 * map. A reply is checked in full before it replaces `help_`, and `changed` is emitted only when
 * that leaves something to show. An empty `help_` counts as not loaded, so an empty reply is asked
 * for again.
 */
#include "ChipCatalog.h"

#include "Engine.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QPointer>

ChipCatalog::ChipCatalog(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

ChipCatalog& ChipCatalog::shared()
{
    static ChipCatalog* instance = new ChipCatalog(Engine::shared());
    return *instance;
}

ChipCatalog* ChipCatalog::create(QQmlEngine*, QJSEngine*)
{
    ChipCatalog* c = &shared();
    // Otherwise the QML engine would own the singleton and could delete the shared instance.
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

QCoro::Task<> ChipCatalog::ensureLoaded()
{
    if (!help_.isEmpty() || loading_)
        co_return;
    loading_ = true;
    QPointer<ChipCatalog> self(this);
    try {
        engine_.startBundled();
        const QJsonObject reply = co_await engine_.call(QStringLiteral("chip_help"));
        if (!self)
            co_return;
        const QJsonValue value = reply.value(QStringLiteral("help"));
        QHash<QString, QString> help;
        if (value.isObject()) {
            const QJsonObject dict = value.toObject();
            for (auto it = dict.begin(); it != dict.end(); ++it) {
                // One non-string value discards the whole reply, so no partial help is kept.
                if (!it.value().isString()) {
                    help.clear();
                    break;
                }
                help.insert(it.key(), it.value().toString());
            }
        }
        help_ = help;
        if (!help_.isEmpty())
            emit changed();
    } catch (...) {
        // Silent: the next call asks again.
    }
    if (self)
        loading_ = false;
}

QVariantMap ChipCatalog::helpMap() const
{
    QVariantMap m;
    for (auto it = help_.begin(); it != help_.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}
