#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace dw::engine {

// The engine's threads for parallel work, one per core, started when first
// needed and shared by every caller. A caller always takes part in its own
// work, so it finishes even when every pool thread is busy elsewhere.
class WorkerPool {
public:
    static WorkerPool& shared();

    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned size() const;

    // Up to `helpers` pool threads each run `task` once, as they come free.
    // wait() (or the destructor) drops the turns no thread has taken yet and
    // returns once the taken ones have ended; it rethrows the first exception
    // a task threw. `task` must outlive the group.
    struct Impl;
    class Group {
    public:
        Group(WorkerPool& pool, unsigned helpers, const std::function<void()>& task);
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        void wait();

    private:
        friend struct WorkerPool::Impl;
        struct State;
        WorkerPool& pool_;
        std::shared_ptr<State> state_;
    };

    // Calls job(i) for every i < n, in chunks of `chunk` indices, on this
    // thread and up to `threads - 1` pool threads; returns when all calls
    // have returned. The first exception stops the rest and is rethrown here.
    void forEach(std::size_t n, std::size_t chunk, unsigned threads, const std::function<void(std::size_t)>& job);

private:
    std::unique_ptr<Impl> impl_;
};

// Calls job(i) for every i < n on the shared pool, in chunks of `chunk`, on
// as many threads as there are pairs of chunks, at most one per core.
void forEachIndex(std::size_t n, std::size_t chunk, const std::function<void(std::size_t)>& job);

} // namespace dw::engine
