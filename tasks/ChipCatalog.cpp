#include "ChipCatalog.h"

#include "Engine.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QPointer>

ChipCatalog::ChipCatalog(Engine &engine, QObject *parent) : QObject(parent), m_engine(engine) {}

ChipCatalog &ChipCatalog::shared() {
    static ChipCatalog *instance = new ChipCatalog(Engine::shared());
    return *instance;
}

ChipCatalog *ChipCatalog::create(QQmlEngine *, QJSEngine *) {
    ChipCatalog *c = &shared();
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

QCoro::Task<> ChipCatalog::ensureLoaded() {
    if (!m_help.isEmpty() || m_loading) co_return;
    m_loading = true;
    QPointer<ChipCatalog> self(this);
    try {
        m_engine.startBundled();
        const QJsonObject reply = co_await m_engine.call(QStringLiteral("chip_help"));
        if (!self) co_return;
        const QJsonValue value = reply.value(QStringLiteral("help"));
        QHash<QString, QString> help;
        if (value.isObject()) {
            const QJsonObject dict = value.toObject();
            for (auto it = dict.begin(); it != dict.end(); ++it) {
                if (!it.value().isString()) {
                    help.clear();
                    break;
                }
                help.insert(it.key(), it.value().toString());
            }
        }
        m_help = help;
        if (!m_help.isEmpty()) emit changed();
    } catch (...) {
        // Silent: the next call asks again.
    }
    if (self) m_loading = false;
}

QVariantMap ChipCatalog::helpMap() const {
    QVariantMap m;
    for (auto it = m_help.begin(); it != m_help.end(); ++it) m.insert(it.key(), it.value());
    return m;
}
