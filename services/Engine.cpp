/*
 * Sends JSON requests over a transport and turns the reply lines into results or an EngineError. A
 * call creates the transport if there is none yet, numbers the request, waits for the reply and
 * passes it to decodeReply, off the main thread when it is long. The transport is then kept for
 * later calls.
 */
#include "Engine.h"

#include "EngineError.h"
#include "OffThread.h"
#include "SubprocessTransport.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// A reply this long (a proposal of many files) is decoded off the main thread.
constexpr qsizetype longReply = 256 * 1024;

} // namespace

Engine& Engine::shared()
{
    static Engine* instance = new Engine([]() -> std::unique_ptr<Transport> {
        return std::make_unique<SubprocessTransport>(SubprocessTransport::enginePath());
    });
    return *instance;
}

Engine::Engine(TransportFactory factory, QObject* parent) : QObject(parent), factory_(std::move(factory)) {}

void Engine::startBundled()
{
    if (!transport_ && factory_)
        transport_ = factory_();
}

QCoro::Task<QJsonObject> Engine::call(QString method, QJsonObject params)
{
    if (!transport_)
        startBundled();
    // Checked before an id is taken, so a call that fails here leaves lastID unchanged.
    if (!transport_)
        throw EngineError(EngineError::Kind::NotRunning);

    const qint64 id = ++nextID_;
    QJsonObject request;
    request.insert(QStringLiteral("id"), double(id));
    request.insert(QStringLiteral("method"), method);
    request.insert(QStringLiteral("params"), params);
    const QString line = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));

    const QString reply = co_await transport_->send(line);
    // The size counts UTF-16 units, so a reply of 262144 or more takes the slower route below.
    if (reply.size() < longReply)
        co_return decodeReply(reply);
    const auto decode = [reply] { return decodeReply(reply); };
    QJsonObject result = co_await offMainThread(decode);
    co_return result;
}

QJsonObject Engine::decodeReply(const QString& line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw EngineError(EngineError::Kind::BadReply, line);
    const QJsonObject reply = doc.object();
    const QJsonValue ok = reply.value(QStringLiteral("ok"));
    // Only a boolean true counts as success; a missing ok or the string "true" ends in the error
    // below. A result that is not an object becomes an empty one, so {"ok":true,"result":3} gives
    // {}.
    if (ok.isBool() && ok.toBool()) {
        const QJsonValue result = reply.value(QStringLiteral("result"));
        return result.isObject() ? result.toObject() : QJsonObject{};
    }
    const QJsonValue text = reply.value(QStringLiteral("error"));
    throw EngineError(EngineError::Kind::Engine, text.isString() ? text.toString() : QStringLiteral("unknown error"));
}
