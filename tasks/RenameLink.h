#pragma once

#include <QJsonObject>
#include <qcoro/qcorotask.h>

// What the task library needs of the rename workflow: every change to the library
// reaches the rename model's task list; after a task is activated or saved, the
// rename model re-reads its task list and plans its batch again.
class RenameLink {
public:
    virtual ~RenameLink() = default;
    // Re-reads the task list and the active task.
    virtual QCoro::Task<> refreshTasks() = 0;
    // Takes the task list from the engine's reply to a change of the library.
    virtual void takeTasks(const QJsonObject& library) = 0;
    // Plans the listed files again under the chosen task.
    virtual QCoro::Task<> plan() = 0;
    // Whether any files are listed.
    virtual bool hasPaths() const = 0;
};

// Adapts a rename model (refreshPresets(), takeTaskList(), plan(), paths()) without this folder
// linking the rename workflow's library.
template <class Model> class RenameModelLink : public RenameLink {
public:
    explicit RenameModelLink(Model& model) : model_(model) {}
    QCoro::Task<> refreshTasks() override { co_await model_.refreshPresets(); }
    void takeTasks(const QJsonObject& library) override { model_.takeTaskList(library); }
    QCoro::Task<> plan() override { co_await model_.plan(); }
    bool hasPaths() const override { return !model_.paths().isEmpty(); }

private:
    Model& model_;
};
