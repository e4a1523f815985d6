#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace offthread {

// Runs its work on the global thread pool when awaited and resumes the awaiting
// coroutine on the awaiting thread's event loop.
template <typename Work> class Awaiter {
public:
    using Result = std::invoke_result_t<Work>;

    explicit Awaiter(Work work) : work_(std::move(work)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        waker_ = std::make_unique<QObject>();
        QThreadPool::globalInstance()->start([this, handle] {
            try {
                value_.emplace(work_());
            } catch (...) {
                error_ = std::current_exception();
            }
            QMetaObject::invokeMethod(
                waker_.get(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        });
    }
    Result await_resume()
    {
        if (error_)
            std::rethrow_exception(error_);
        return std::move(*value_);
    }

private:
    Work work_;
    std::optional<Result> value_;
    std::exception_ptr error_;
    std::unique_ptr<QObject> waker_; // made on the awaiting thread
};

} // namespace offthread

// `co_await offMainThread(work)`: the result of `work()`, computed on the thread
// pool; what it throws is thrown at the co_await. `work` must hold its own copies
// of what it reads. Pass a named callable: GCC 12 destroys a temporary argument
// of a coroutine awaited in the same expression too early.
template <typename Work> QCoro::Task<std::invoke_result_t<Work>> offMainThread(Work work)
{
    offthread::Awaiter<Work> awaiter(std::move(work));
    std::invoke_result_t<Work> result = co_await std::move(awaiter);
    co_return result;
}
