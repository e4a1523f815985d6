#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QCoreApplication>
#include <coroutine>
#include <deque>

// A first-in, first-out turn for coroutines on one thread: `co_await queue.turn()`
// suspends until every earlier holder has released its turn.
class SerialQueue {
public:
    class Turn {
    public:
        explicit Turn(SerialQueue* q) : q_(q) {}
        Turn(Turn&& o) noexcept : q_(o.q_) { o.q_ = nullptr; }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn()
        {
            if (q_)
                q_->release();
        }

    private:
        SerialQueue* q_;
    };

    struct Awaiter {
        SerialQueue* q;
        bool await_ready() noexcept
        {
            if (!q->busy_) {
                q->busy_ = true;
                return true;
            }
            return false;
        }
        void await_suspend(std::coroutine_handle<> h) { q->waiters_.push_back(h); }
        Turn await_resume() noexcept { return Turn(q); }
    };

    Awaiter turn() { return Awaiter{this}; }
    bool busy() const { return busy_; }

private:
    void release()
    {
        if (waiters_.empty()) {
            busy_ = false;
            return;
        }
        auto next = waiters_.front();
        waiters_.pop_front();
        // The turn passes straight to the next waiter; resume it from the event
        // loop so a long queue never deepens the stack.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
    }

    bool busy_ = false;
    std::deque<std::coroutine_handle<>> waiters_;
};
