/*
 * Holds a chosen action back while automatic set-up is due. run starts runTask, which asks
 * AutoSetupModel::isDue and either calls the continuation or stores it in request_ and announces
 * it; finish with the stored id releases it. attach sends a TaskChooser's choices down the same
 * path.
 */
#include "AutoSetupGate.h"

#include "AutoSetupModel.h"
#include "Engine.h"
#include "TaskChooser.h"

#include <QJSEngine>
#include <QPointer>
#include <QUuid>

AutoSetupGate::AutoSetupGate(Engine& engine, QObject* parent) : QObject(parent), engine_(&engine) {}

AutoSetupGate& AutoSetupGate::shared()
{
    static AutoSetupGate* instance = new AutoSetupGate(Engine::shared());
    return *instance;
}

AutoSetupGate* AutoSetupGate::create(QQmlEngine*, QJSEngine*)
{
    AutoSetupGate* gate = &shared();
    QJSEngine::setObjectOwnership(gate, QJSEngine::CppOwnership);
    return gate;
}

void AutoSetupGate::run(const QString& task, const QStringList& paths, std::function<void()> then)
{
    runTask(task, paths, std::move(then));
}

// Parameters are taken by value because they must survive the wait for isDue. The QPointer notices
// a gate deleted meanwhile, in which case the continuation is dropped.
QCoro::Task<> AutoSetupGate::runTask(QString task, QStringList paths, std::function<void()> then)
{
    QPointer<AutoSetupGate> self = this;
    const bool due = co_await AutoSetupModel::isDue(*engine_, task);
    if (!self)
        co_return;
    if (!due) {
        if (then)
            then();
        co_return;
    }
    // A newer request replaces one still held; the older continuation never runs.
    request_ = Request{QUuid::createUuid().toString(QUuid::WithoutBraces), task, paths, std::move(then)};
    emit requestChanged();
}

void AutoSetupGate::finish(const QString& id)
{
    if (!request_ || request_->id != id)
        return;
    // Taken out and cleared before the continuation runs, so a new request made from inside it is
    // not wiped.
    const Request taken = std::move(*request_);
    request_.reset();
    emit requestChanged();
    if (taken.then)
        taken.then();
}

void AutoSetupGate::attach(TaskChooser* chooser)
{
    if (!chooser)
        return;
    QPointer<AutoSetupGate> self = this;
    chooser->setGate([self](const QString& task, const QStringList& paths, std::function<void()> then) {
        if (self)
            self->run(task, paths, std::move(then));
        else if (then)
            then();
    });
}
