#pragma once

#include "CannedReplies.h"
#include "Engine.h"
#include "Transport.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <functional>
#include <memory>

// An in-process engine for model tests: canned reply lines per method, every
// request recorded. Replies arrive on a later turn of the event loop, as a
// real child's would.
class ScriptedTransport : public Transport {
public:
    struct Request {
        qint64 id = 0;
        QString method;
        QJsonObject params;
    };

private:
    struct Script;
    // Shared with the requests in flight.
    std::shared_ptr<Script> script_ = std::make_shared<Script>();

public:
    QList<Request> requests;
    // Answers a method with no line queued.
    std::function<QString(const Request&)>& fallback = script_->fallback;

    // Queues a reply line for `method`; the last queued line keeps answering.
    void onLine(const QString& method, const QString& line) { script_->lines[method].append(line); }
    void onResult(const QString& method, const QJsonObject& result) { onLine(method, replyLine(result)); }
    void onError(const QString& method, const QString& error) { onLine(method, errorLine(error)); }
    // Drops the replies still queued for `method`.
    void forget(const QString& method) { script_->lines.remove(method); }

    // Requests still in flight are answered as by an engine that has gone; the
    // fallback, which may hold the test's own state, is not asked again.
    ~ScriptedTransport() override { script_->gone = true; }

    QStringList methods() const
    {
        QStringList out;
        for (const Request& r : requests)
            out.append(r.method);
        return out;
    }

    QCoro::Task<QString> send(QString line) override
    {
        const QJsonObject obj = QJsonDocument::fromJson(line.toUtf8()).object();
        Request r{qint64(obj.value(QStringLiteral("id")).toDouble()), obj.value(QStringLiteral("method")).toString(),
                  obj.value(QStringLiteral("params")).toObject()};
        requests.append(r);
        // The transport may be gone when the reply is due: after the wait only
        // the script this request holds is touched.
        const std::shared_ptr<Script> script = script_;
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(0);
        co_await tick;
        co_return script->take(r);
    }

private:
    struct Script {
        QHash<QString, QList<QString>> lines;
        std::function<QString(const Request&)> fallback = [](const Request& r) {
            return QStringLiteral(R"({"ok":false,"error":"no reply scripted for %1"})").arg(r.method);
        };

        bool gone = false;

        QString take(const Request& r)
        {
            if (gone)
                return errorLine(QStringLiteral("the scripted engine has gone"));
            auto it = lines.find(r.method);
            if (it == lines.end() || it->isEmpty())
                return fallback(r);
            if (it->size() > 1)
                return it->takeFirst();
            return QString(it->first()); // a copy: the last line keeps answering
        }
    };
};

// An engine link wired to a scripted transport it owns.
struct ScriptedEngine {
    ScriptedTransport* transport = nullptr;
    Engine engine{[this]() -> std::unique_ptr<Transport> {
        auto t = std::make_unique<ScriptedTransport>();
        transport = t.get();
        return t;
    }};
    ScriptedEngine() { engine.startBundled(); }
};
