#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// What the settings need of the rename workflow: its phase and its files, and
// planning them again after a setting that changes plans.
class PlanLink {
public:
    virtual ~PlanLink() = default;
    virtual QString phase() const = 0; // "idle", "ready", "running", …
    virtual bool hasPaths() const = 0;
    virtual QCoro::Task<> plan() = 0;
};

// Adapts a rename model (phaseName(), paths(), plan()) without linking it here.
template <class Model> class RenamePlanLink : public PlanLink {
public:
    explicit RenamePlanLink(Model& model) : model_(model) {}
    QString phase() const override { return model_.phaseName(); }
    bool hasPaths() const override { return !model_.paths().isEmpty(); }
    QCoro::Task<> plan() override { co_await model_.plan(); }

private:
    Model& model_;
};
