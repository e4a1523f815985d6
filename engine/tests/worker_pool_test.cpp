/*
 * Checks forEach() and Group from the caller's side: each index runs exactly once, an exception
 * comes back to the caller and cuts the job short, and a caller gets through its work even when no
 * pool thread is free. Two helpers serve the tests: Occupied parks pool threads for as long as it
 * lives, and expectEachOnce() checks one counter per index. The counters are atomic because
 * several threads add to them at once.
 */
#include "base/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace dw::engine {
namespace {

// Holds `count` of the pool's threads until released.
class Occupied {
public:
    // Members are built in declaration order, so the mutex and the counters exist before group_
    // hands task_ to the pool; hold() may already be running before this body starts.
    Occupied(WorkerPool& pool, unsigned count) : task_([this] { hold(); }), group_(pool, count, task_)
    {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so holders that arrived earlier are not missed.
        // A count above the number of free threads would wait here for ever.
        changed_.wait(lock, [&] { return held_ == count; });
    }
    ~Occupied()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    void hold()
    {
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned held_ = 0;
    bool released_ = false;
    std::function<void()> task_;
    WorkerPool::Group group_; // last: waits for the holders before the rest goes
};

void expectEachOnce(const std::vector<std::atomic<int>>& calls)
{
    for (std::size_t i = 0; i < calls.size(); ++i)
        ASSERT_EQ(calls[i].load(), 1) << "index " << i;
}

TEST(WorkerPool, ForEachCallsEveryIndexOnce)
{
    struct Case {
        std::size_t n, chunk;
        unsigned threads;
    };
    WorkerPool pool(4);
    // The sizes sit on the chunk edges: nothing, less than a chunk, exactly one, one index over,
    // and 10007 = 156 * 64 + 23, whose last chunk is short. That last case also asks for more
    // threads than the pool has.
    for (const Case c : {Case{0, 16, 4}, Case{1, 16, 4}, Case{16, 16, 4}, Case{17, 16, 4}, Case{1000, 16, 1},
                         Case{1000, 1, 4}, Case{10007, 64, 8}}) {
        SCOPED_TRACE(testing::Message() << c.n << " indices, chunk " << c.chunk << ", " << c.threads << " threads");
        std::vector<std::atomic<int>> calls(c.n);
        pool.forEach(c.n, c.chunk, c.threads, [&](std::size_t i) { ++calls[i]; });
        expectEachOnce(calls);
    }
}

TEST(WorkerPool, TheFirstFailureReachesTheCallerAndStopsTheRest)
{
    WorkerPool pool(4);
    constexpr std::size_t n = 1'000'000;
    std::atomic<std::size_t> calls{0};
    const auto job = [&](std::size_t i) {
        ++calls;
        if (i == 100)
            throw std::runtime_error("index 100");
        std::this_thread::yield();
    };
    try {
        pool.forEach(n, 16, 4, job);
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "index 100");
    }
    // Only an upper bound can be checked, as other threads may still be inside their own chunks
    // when index 100 throws.
    EXPECT_LT(calls.load(), n);

    // The pool still works afterwards.
    std::vector<std::atomic<int>> after(500);
    pool.forEach(after.size(), 16, 4, [&](std::size_t i) { ++after[i]; });
    expectEachOnce(after);
}

TEST(WorkerPool, CallersFinishWhenEveryThreadIsBusy)
{
    WorkerPool pool(2);
    // All threads held elsewhere: the caller does the work alone.
    {
        Occupied busy(pool, 2);
        std::vector<std::atomic<int>> calls(3000);
        pool.forEach(calls.size(), 16, 8, [&](std::size_t i) { ++calls[i]; });
        expectEachOnce(calls);

        // Turns no thread takes are dropped, not run after wait().
        std::atomic<int> ran{0};
        const std::function<void()> task = [&] { ++ran; };
        WorkerPool::Group group(pool, 3, task);
        group.wait();
        EXPECT_EQ(ran.load(), 0);
    }
    // Several callers at once, each also asking from inside its own work.
    constexpr std::size_t n = 2000;
    std::vector<std::vector<std::atomic<int>>> calls;
    for (int c = 0; c < 4; ++c)
        calls.emplace_back(n);
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c) {
        callers.emplace_back([&, c] {
            pool.forEach(n / 100, 1, 4, [&](std::size_t outer) {
                // The 20 outer indices of 100 inner ones cover 0 to 1999 without overlap: outer 3,
                // inner 7 counts at 307.
                pool.forEach(100, 8, 4, [&](std::size_t inner) { ++calls[c][outer * 100 + inner]; });
            });
        });
    }
    for (auto& t : callers)
        t.join();
    for (const auto& each : calls)
        expectEachOnce(each);
}

} // namespace
} // namespace dw::engine
