#pragma once

#include <QStringList>
#include <qcoro/qcorotask.h>

// What the window shell needs of the rename workflow's model.
class RenameWorkflow {
public:
    virtual ~RenameWorkflow() = default;
    // Prepares the engine link; awaited before the shell asks about the walkthrough.
    virtual QCoro::Task<> start() = 0;
    // Appends the paths not listed yet and plans the batch.
    virtual void add(const QStringList& paths) = 0;
    // A scan or a copy or rename is under way.
    virtual bool busy() const = 0;
    // Drops the batch and whatever was shown of it.
    virtual void clear() = 0;
};
