#pragma once

#include "documents/reader.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dw::engine::documents {

// Reads documents in separate worker processes, so that a reader that
// crashes, hangs or runs out of memory on a malformed file costs that file
// and one worker, never the engine. A worker reads one file at a time and is
// used again for the next; one that fails is replaced by a fresh one.
class ReaderPool {
public:
    struct Options {
        std::string program; // the engine's own executable
        std::chrono::milliseconds timeLimit{std::chrono::seconds(60)};
        std::uint64_t memoryLimit = std::uint64_t(3) << 30; // address space per worker
        // A worker left idle this long ends, so the reader libraries and their
        // memory do not stay behind long after a scan, while the next plan
        // soon after finds its workers warm.
        std::chrono::milliseconds keepWarm{std::chrono::seconds(20)};
    };

    struct Result {
        enum class Kind {
            Read,      // `reading` holds what the readers found
            Damaged,   // the worker crashed or ran out of time; `failure` says so
            Abandoned, // given up by the caller
        };
        Kind kind = Kind::Read;
        DocumentReading reading;
        std::string failure;
    };

    explicit ReaderPool(Options options);
    ~ReaderPool();
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    // Reads `file` in a worker; safe to call from several threads at once,
    // each call taking a worker of its own. Returns within a poll interval of
    // `abandon` being set.
    Result read(const FileFacts& file, const std::atomic<bool>& abandon);

    // Ends the workers that are not reading now; later reads start afresh.
    void releaseIdle();

    // Workers started since the pool was made, and workers idle now (for
    // tests and tools).
    unsigned started() const { return started_.load(); }
    std::size_t idle() const;

    // The pool the engine's scans use; null until configured (unit tests
    // read in process).
    static void configureShared(Options options);
    static std::shared_ptr<ReaderPool> shared();

private:
    struct Worker {
        int pid = -1;
        int fd = -1;
        std::chrono::steady_clock::time_point idleSince{};
    };
    bool spawn(Worker& out);
    void retire(Worker& worker, bool kill);
    void putIdle(Worker worker);
    void endColdWorkers();

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable idleChanged_;
    std::vector<Worker> idle_; // the longest idle first
    bool closing_ = false;
    std::thread reaper_; // ends the workers idle for keepWarm; started with the first idle one
    std::atomic<unsigned> started_{0};
};

// What one reading may hold, whatever the file claims: a value (a subject, a
// title…) up to kMaxReadingValue bytes, the text up to kMaxReadingText, and so
// many dates, fields and notes. Longer values are cut at a character boundary
// and one note says what was cut. Every reading the pool hands out is bounded.
inline constexpr std::size_t kMaxReadingValue = 4 * 1024;
inline constexpr std::size_t kMaxReadingText = 1024 * 1024;
void boundReading(const FileFacts& file, DocumentReading& reading);

// Reads `file` through the shared pool when there is one, in process
// otherwise; a worker's failure becomes a note of the reading.
DocumentReading readIsolated(const FileFacts& file, const std::atomic<bool>& abandon);

// The entry point of a worker process: serves requests on `fd` until it
// closes. `argv` as given to main.
int runReaderWorker(int argc, char** argv);
inline constexpr const char* kReaderWorkerFlag = "--reader-worker";

} // namespace dw::engine::documents
