#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// What the engine link talks through: one request line out, one reply line back.
class Transport {
public:
    virtual ~Transport() = default;
    // Fails with EngineError.
    virtual QCoro::Task<QString> send(QString line) = 0;
};
