#pragma once

#include <QTimer>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

// One poll's cancellation: set once, checked after every suspension; a running
// pause ends at once.
struct PollToken {
    bool cancelled = false;
    QTimer* sleeper = nullptr;

    void cancel()
    {
        cancelled = true;
        if (sleeper)
            sleeper->start(0);
    }
};

// Waits `interval` between two polls, or less when the poll is cancelled.
inline QCoro::Task<> pollPause(std::shared_ptr<PollToken> token, std::chrono::milliseconds interval)
{
    if (token->cancelled)
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    token->sleeper = &timer;
    timer.start(interval);
    co_await timer;
    token->sleeper = nullptr;
}
