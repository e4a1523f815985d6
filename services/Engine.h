#pragma once

#include "Transport.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The application's single route to the document engine.
class Engine : public QObject {
    Q_OBJECT
public:
    using TransportFactory = std::function<std::unique_ptr<Transport>()>;

    // The process-wide link; its transport runs the engine installed beside the application.
    static Engine& shared();

    explicit Engine(TransportFactory factory, QObject* parent = nullptr);

    // Creates the transport when there is none; the child starts with the first request.
    void startBundled();

    // Sends one request and returns the reply's result, or fails with EngineError.
    QCoro::Task<QJsonObject> call(QString method, QJsonObject params = {});

    // The reply line's result, or EngineError (BadReply, Engine).
    static QJsonObject decodeReply(const QString& line);

    qint64 lastID() const { return nextID_; }

private:
    TransportFactory factory_;
    std::unique_ptr<Transport> transport_;
    qint64 nextID_ = 0;
};
