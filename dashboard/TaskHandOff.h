#pragma once

#include "DashboardModel.h"
#include "RenameModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class AutoSetupGate;

// Hands a task chosen on the home pane to Rename Files: the set-up gate, the
// task made active, the rename model refreshed, then the switch of pane.
class TaskHandOff : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool leaving READ leaving NOTIFY leavingChanged)
public:
    explicit TaskHandOff(QObject* parent = nullptr);

    // The gate used; the process-wide one unless a test sets another.
    void setGate(AutoSetupGate* gate) { gate_ = gate; }
    bool leaving() const { return leaving_; }

    // Passes the gate, then hands over. An empty name does nothing.
    Q_INVOKABLE void choose(DashboardModel* model, RenameModel* rename, const QString& name);
    // After the gate: the task is active before Rename Files plans anything;
    // a refused task stays on the home pane with its failure shown.
    QCoro::Task<> handOff(QPointer<DashboardModel> model, QPointer<RenameModel> rename, QString name);

signals:
    void leavingChanged();
    void openRename();

private:
    void setLeaving(bool on);

    AutoSetupGate* gate_ = nullptr;
    bool leaving_ = false;
};
