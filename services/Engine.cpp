#include "Engine.h"

#include "EngineError.h"
#include "SubprocessTransport.h"

#include <QJsonDocument>
#include <QJsonParseError>

Engine &Engine::shared() {
    static Engine *instance = new Engine([]() -> std::unique_ptr<Transport> {
        return std::make_unique<SubprocessTransport>(SubprocessTransport::enginePath());
    });
    return *instance;
}

Engine::Engine(TransportFactory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory)) {}

void Engine::startBundled() {
    if (!m_transport && m_factory) m_transport = m_factory();
}

QCoro::Task<QJsonObject> Engine::call(QString method, QJsonObject params) {
    if (!m_transport) startBundled();
    if (!m_transport) throw EngineError(EngineError::Kind::NotRunning);

    const qint64 id = ++m_nextID;
    QJsonObject request;
    request.insert(QStringLiteral("id"), double(id));
    request.insert(QStringLiteral("method"), method);
    request.insert(QStringLiteral("params"), params);
    const QString line = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));

    const QString reply = co_await m_transport->send(line);
    co_return decodeReply(reply);
}

QJsonObject Engine::decodeReply(const QString &line) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw EngineError(EngineError::Kind::BadReply, line);
    const QJsonObject reply = doc.object();
    const QJsonValue ok = reply.value(QStringLiteral("ok"));
    if (ok.isBool() && ok.toBool()) {
        const QJsonValue result = reply.value(QStringLiteral("result"));
        return result.isObject() ? result.toObject() : QJsonObject{};
    }
    const QJsonValue text = reply.value(QStringLiteral("error"));
    throw EngineError(EngineError::Kind::Engine,
                      text.isString() ? text.toString() : QStringLiteral("unknown error"));
}
