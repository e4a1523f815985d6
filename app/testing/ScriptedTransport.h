#pragma once

#include "Engine.h"
#include "Transport.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <functional>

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

    QList<Request> requests;
    std::function<QString(const Request &)> fallback = [](const Request &r) {
        return QStringLiteral(R"({"ok":false,"error":"no reply scripted for %1"})").arg(r.method);
    };

    // Queues a reply line for `method`; the last queued line keeps answering.
    void onLine(const QString &method, const QString &line) { m_lines[method].append(line); }
    void onResult(const QString &method, const QJsonObject &result) {
        QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("result"), result}};
        onLine(method, QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    }
    void onError(const QString &method, const QString &error) {
        QJsonObject reply{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
        onLine(method, QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    }

    QStringList methods() const {
        QStringList out;
        for (const Request &r : requests) out.append(r.method);
        return out;
    }

    QCoro::Task<QString> send(QString line) override {
        const QJsonObject obj = QJsonDocument::fromJson(line.toUtf8()).object();
        Request r{qint64(obj.value(QStringLiteral("id")).toDouble()),
                  obj.value(QStringLiteral("method")).toString(),
                  obj.value(QStringLiteral("params")).toObject()};
        requests.append(r);
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(0);
        co_await tick;
        auto it = m_lines.find(r.method);
        if (it == m_lines.end() || it->isEmpty()) co_return fallback(r);
        if (it->size() > 1) co_return it->takeFirst();
        co_return QString(it->first()); // a copy: the last line keeps answering
    }

private:
    QHash<QString, QList<QString>> m_lines;
};

// An engine link wired to a scripted transport it owns.
struct ScriptedEngine {
    ScriptedTransport *transport = nullptr;
    Engine engine{[this]() -> std::unique_ptr<Transport> {
        auto t = std::make_unique<ScriptedTransport>();
        transport = t.get();
        return t;
    }};
    ScriptedEngine() { engine.startBundled(); }
};
