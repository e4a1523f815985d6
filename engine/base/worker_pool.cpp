/*
 * Runs indexed jobs on the calling thread plus pool threads that take turns from one queue. A
 * group queues its state once per helper; a thread pops a turn, runs the task unlocked, then
 * records its end and any failure. One mutex guards the queue, the quit flag and each group's
 * running count and failure. Waiting on a group withdraws its untaken turns first, then blocks
 * until the taken ones end, so the borrowed task isn't used afterwards.
 */
#include "base/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace dw::engine {

struct WorkerPool::Group::State {
    const std::function<void()>* task = nullptr;
    unsigned running = 0; // turns taken and not yet ended
    std::exception_ptr failure;
};

struct WorkerPool::Impl {
    // At least one thread is allowed, since hardware_concurrency may report 0.
    explicit Impl(unsigned n) : capacity(std::max(1u, n)) {}

    // Starts threads until there are `wanted` (at most the capacity);
    // called with the lock held.
    void grow(unsigned wanted)
    {
        while (threads.size() < std::min(wanted, capacity)) {
            try {
                threads.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                return; // fewer threads do the same work
            }
        }
    }

    void serve()
    {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [&] { return quit || !turns.empty(); });
            if (quit)
                return;
            const std::shared_ptr<Group::State> group = std::move(turns.front());
            turns.pop_front();
            // Counted under the same lock as the pop, so wait() finds a turn either queued or
            // running and can't return while the task is about to start.
            ++group->running;
            lock.unlock();
            try {
                (*group->task)();
            } catch (...) {
                std::lock_guard failed(mutex);
                if (!group->failure)
                    group->failure = std::current_exception();
            }
            lock.lock();
            if (--group->running == 0)
                ended.notify_all();
        }
    }

    const unsigned capacity;
    std::mutex mutex;
    std::condition_variable wake, ended;
    std::deque<std::shared_ptr<Group::State>> turns;
    std::vector<std::thread> threads;
    bool quit = false;
};

WorkerPool& WorkerPool::shared()
{
    // Never destroyed: detached work may still use it while the process exits.
    static auto* pool = new WorkerPool(std::thread::hardware_concurrency());
    return *pool;
}

WorkerPool::WorkerPool(unsigned threads) : impl_(std::make_unique<Impl>(threads)) {}

WorkerPool::~WorkerPool()
{
    {
        // Turns still queued are not run, because serve() checks quit before the queue.
        std::lock_guard lock(impl_->mutex);
        impl_->quit = true;
    }
    impl_->wake.notify_all();
    for (auto& t : impl_->threads)
        t.join();
}

unsigned WorkerPool::size() const
{
    return impl_->capacity;
}

WorkerPool::Group::Group(WorkerPool& pool, unsigned helpers, const std::function<void()>& task)
    : pool_(pool), state_(std::make_shared<State>())
{
    state_->task = &task;
    Impl& impl = *pool_.impl_;
    std::lock_guard lock(impl.mutex);
    helpers = std::min(helpers, impl.capacity);
    // Turns already queued by other groups count too: 3 waiting plus 2 helpers asks for 5 threads.
    impl.grow(static_cast<unsigned>(impl.turns.size()) + helpers);
    for (unsigned i = 0; i < helpers; ++i)
        impl.turns.push_back(state_);
    impl.wake.notify_all();
}

WorkerPool::Group::~Group()
{
    try {
        wait();
    } catch (...) {
        // the owner did not ask for the failure
    }
}

void WorkerPool::Group::wait()
{
    Impl& impl = *pool_.impl_;
    std::unique_lock lock(impl.mutex);
    // With the untaken turns gone, the caller doesn't depend on a busy thread coming free.
    std::erase(impl.turns, state_);
    impl.ended.wait(lock, [&] { return state_->running == 0; });
    // Cleared as it is taken, so the destructor's own wait() doesn't throw it again.
    if (auto failure = std::exchange(state_->failure, nullptr))
        std::rethrow_exception(failure);
}

void WorkerPool::forEach(std::size_t n, std::size_t chunk, unsigned threads,
                         const std::function<void(std::size_t)>& job)
{
    chunk = std::max<std::size_t>(1, chunk);
    if (threads <= 1 || n <= chunk) {
        for (std::size_t i = 0; i < n; ++i)
            job(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    const std::function<void()> drain = [&] {
        try {
            // With n = 10 and chunk = 4, threads claim 0, 4 and 8; the last runs 8 and 9, and a
            // claim of 12 ends the loop.
            for (std::size_t begin; (begin = next.fetch_add(chunk)) < n;) {
                for (std::size_t i = begin; i < std::min(n, begin + chunk); ++i)
                    job(i);
            }
        } catch (...) {
            next = n; // the others stop at their next chunk
            throw;
        }
    };
    Group helpers(*this, threads - 1, drain);
    std::exception_ptr own;
    try {
        drain();
    } catch (...) {
        // Held back until the helpers end, since they use next and drain from this stack frame.
        own = std::current_exception();
    }
    helpers.wait();
    if (own)
        std::rethrow_exception(own);
}

void forEachIndex(std::size_t n, std::size_t chunk, const std::function<void(std::size_t)>& job)
{
    auto& pool = WorkerPool::shared();
    chunk = std::max<std::size_t>(1, chunk);
    // 100 indices in chunks of 10 give at most 5 threads; 15 give 0, and forEach runs them inline.
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(pool.size(), n / (2 * chunk)));
    pool.forEach(n, chunk, threads, job);
}

} // namespace dw::engine
