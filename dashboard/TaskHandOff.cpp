/*
 * Takes a chosen task through the set-up gate, applies it, refreshes the rename model, pauses 180
 * ms and emits openRename. The leaving flag goes up when handOff starts and comes down after a
 * refused apply or after openRename. Since the object can die at a co_await, handOff checks self
 * before it goes on.
 */
#include "TaskHandOff.h"

#include "AutoSetupGate.h"
#include "DashboardModel.h"
#include "RenameModel.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

TaskHandOff::TaskHandOff(QObject* parent) : QObject(parent) {}

void TaskHandOff::setLeaving(bool on)
{
    if (leaving_ == on)
        return;
    leaving_ = on;
    emit leavingChanged();
}

void TaskHandOff::choose(DashboardModel* model, RenameModel* rename, const QString& name)
{
    if (name.isEmpty() || !model)
        return;
    AutoSetupGate& gate = gate_ ? *gate_ : AutoSetupGate::shared();
    // The callback can run after these objects are gone; a QPointer is then null instead of
    // dangling.
    QPointer<TaskHandOff> self(this);
    QPointer<DashboardModel> m(model);
    QPointer<RenameModel> r(rename);
    gate.run(name, {}, [self, m, r, name] {
        if (self)
            self->handOff(m, r, name);
    });
}

QCoro::Task<> TaskHandOff::handOff(QPointer<DashboardModel> model, QPointer<RenameModel> rename, QString name)
{
    QPointer<TaskHandOff> self(this);
    setLeaving(true);
    const bool applied = model && co_await model->apply(name);
    if (!self)
        co_return;
    if (!applied) {
        setLeaving(false);
        co_return;
    }
    if (rename)
        co_await rename->refreshPresets();
    if (!self)
        co_return;
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(180);
    co_await pause;
    if (!self)
        co_return;
    emit openRename();
    setLeaving(false);
}
