/*
 * Fetches the version text and beta flag from the engine and falls back to the build's own version
 * until a text has arrived.
 */
#include "Updates.h"

#include "AppConfig.h"
#include "Engine.h"
#include "EngineError.h"

// Created on first use and not deleted, so the reference stays valid until the process ends.
Updates &Updates::shared() {
    static Updates *instance = new Updates(Engine::shared(), QStringLiteral(DATEWRIGHT_VERSION));
    return *instance;
}

Updates::Updates(Engine &engine, QString bundleVersion, QObject *parent)
    : QObject(parent), m_engine(engine), m_bundleVersion(std::move(bundleVersion)) {}

QString Updates::version() const {
    if (!m_displayVersion.isEmpty()) return m_displayVersion;
    if (!m_bundleVersion.isEmpty()) return m_bundleVersion;
    return QStringLiteral("unknown");
}

QCoro::Task<> Updates::loadDisplayVersion() {
    // A text already received ends the call here. After a failure or an empty text the member is
    // still empty, so the next call asks again.
    if (!m_displayVersion.isEmpty()) co_return;
    QJsonObject reply;
    try {
        reply = co_await m_engine.call(QStringLiteral("version"));
    } catch (const EngineError &) {
        co_return;
    }
    const QJsonValue beta = reply.value(QStringLiteral("beta"));
    m_beta = beta.isBool() && beta.toBool();
    const QJsonValue text = reply.value(QStringLiteral("display_version"));
    if (text.isString() && !text.toString().isEmpty()) m_displayVersion = text.toString();
    // Emitted even without a usable text, since the beta flag may have changed.
    emit versionChanged();
}
