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
        explicit Turn(SerialQueue *q) : m_q(q) {}
        Turn(Turn &&o) noexcept : m_q(o.m_q) { o.m_q = nullptr; }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn() { if (m_q) m_q->release(); }
    private:
        SerialQueue *m_q;
    };

    struct Awaiter {
        SerialQueue *q;
        bool await_ready() noexcept {
            if (!q->m_busy) { q->m_busy = true; return true; }
            return false;
        }
        void await_suspend(std::coroutine_handle<> h) { q->m_waiters.push_back(h); }
        Turn await_resume() noexcept { return Turn(q); }
    };

    Awaiter turn() { return Awaiter{this}; }
    bool busy() const { return m_busy; }

private:
    void release() {
        if (m_waiters.empty()) { m_busy = false; return; }
        auto next = m_waiters.front();
        m_waiters.pop_front();
        // The turn passes straight to the next waiter; resume it from the event
        // loop so a long queue never deepens the stack.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); },
                                  Qt::QueuedConnection);
    }

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};
