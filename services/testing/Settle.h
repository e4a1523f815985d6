#pragma once

#include "EngineError.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

// Runs a task to its end in a nested event loop and keeps its value or its
// failure text (QCoro::waitFor would lose the exception and hang).
template <typename T> struct Outcome {
    std::optional<T> value;
    QString error;
    bool failed = false;
};

template <> struct Outcome<void> {
    QString error;
    bool failed = false;
};

template <typename T> Outcome<T> settle(QCoro::Task<T> task, int timeoutMs = 15000)
{
    Outcome<T> out;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
            } else {
                out.value = co_await task;
            }
        } catch (const EngineError& e) {
            out.failed = true;
            out.error = e.text();
        } catch (const std::exception& e) {
            out.failed = true;
            out.error = QString::fromUtf8(e.what());
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, [&] {
            if (!done)
                qFatal("settle: the task did not finish within %d ms", timeoutMs);
        });
        loop.exec();
    }
    return out;
}
