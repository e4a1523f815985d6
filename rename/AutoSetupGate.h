#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;
class QJSEngine;
class QQmlEngine;
#include "RenameModel.h"
#include "ReviewModel.h"
#include "TaskChooser.h"

// The one place that decides whether the automatic set-up comes before a
// chosen task's plan, and that holds the chosen action back while it shows.
class AutoSetupGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasRequest READ hasRequest NOTIFY requestChanged)
    Q_PROPERTY(QString requestId READ requestId NOTIFY requestChanged)
    Q_PROPERTY(QString requestTask READ requestTask NOTIFY requestChanged)
    Q_PROPERTY(QStringList requestPaths READ requestPaths NOTIFY requestChanged)
public:
    struct Request {
        QString id; // fresh for every request
        QString task;
        QStringList paths;
        std::function<void()> then;
    };

    explicit AutoSetupGate(Engine& engine, QObject* parent = nullptr);

    static AutoSetupGate& shared();
    static AutoSetupGate* create(QQmlEngine*, QJSEngine*);

    // Asks the engine and either runs `then` at once or publishes a request;
    // returns at once.
    void run(const QString& task, const QStringList& paths, std::function<void()> then);
    QCoro::Task<> runTask(QString task, QStringList paths, std::function<void()> then);

    // Ends the set-up of request `id`: clears the request, then runs its
    // continuation. A finish for a request that is no longer held does nothing.
    Q_INVOKABLE void finish(const QString& id);

    // Routes a chooser's choices through this gate.
    Q_INVOKABLE void attach(TaskChooser* chooser);

    // The engine link the gate and each set-up model use (tests swap it).
    Engine& engine() const { return *engine_; }
    void setEngine(Engine* engine) { engine_ = engine; }

    const std::optional<Request>& request() const { return request_; }
    bool hasRequest() const { return request_.has_value(); }
    QString requestId() const { return request_ ? request_->id : QString(); }
    QString requestTask() const { return request_ ? request_->task : QString(); }
    QStringList requestPaths() const { return request_ ? request_->paths : QStringList(); }

signals:
    void requestChanged();

private:
    Engine* engine_;
    std::optional<Request> request_;
};
