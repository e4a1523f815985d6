#pragma once

#include "documents/reader.hpp"
#include "documents/reader_pool.hpp"
#include "jobs/proposal.hpp"
#include "jobs/read_cache.hpp"
#include "naming/namer.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace dw::engine::jobs {

using BeforeNaming = std::function<void(std::vector<ScanRow>& rows, const std::atomic<bool>& cancelled,
                                        const std::function<void(std::string stage, std::string detail)>& progress)>;

struct ScanSettings {
    std::vector<std::string> paths;
    naming::NamingOptions naming;
    std::map<std::string, dating::CivilDate> manualDates;
    documents::ReaderList readers;    // empty: documents::standardReaders()
    std::shared_ptr<ReadCache> cache; // null: nothing is cached
    // Reads the standard readers' files in worker processes; null: read on
    // the scan's own threads. Not used with `readers` of the caller's.
    std::shared_ptr<documents::ReaderPool> pool;
    unsigned threads = 0;                       // 0: one per core
    std::chrono::seconds settle{0};             // see WalkOptions::settle
    std::vector<std::filesystem::path> keepOut; // see WalkOptions::keepOut
    // A file still being read after this long is given up as if skipped, so
    // a reader that hangs cannot hold the scan.
    std::chrono::milliseconds readTimeout{std::chrono::seconds(120)};
    // Runs once the files are read and before they are named (the tokens
    // looked up over the network); may be empty. It reports its progress
    // through `detail` and returns early once `cancelled` is set.
    BeforeNaming beforeNaming;
    // The last proposal's rows: emptied while the files are walked, and their
    // room taken by the new rows.
    std::vector<ScanRow> recycled;
};

// What a finished scan found.
struct ScanOutcome {
    std::string phase; // "ready" or "cancelled"
    std::vector<ScanRow> rows;
    std::vector<std::string> errors;
};

// One scan on its own threads: the walk, then the reading of every file on a
// worker pool, then the naming. Progress and the outcome are read from any
// thread; the job never touches the store.
class ScanJob {
public:
    explicit ScanJob(ScanSettings settings);
    ~ScanJob(); // stops the scan and waits for its coordinating thread
    ScanJob(const ScanJob&) = delete;
    ScanJob& operator=(const ScanJob&) = delete;

    struct Progress {
        bool finished = false;
        std::string stage;
        std::string detail; // "312 of 4,000"
    };
    Progress progress() const;

    // Ends the scan with the rows read so far.
    void cancel();

    // Gives up the file that has been reading longest; the scan goes on with a
    // fresh worker. False when no file is being read.
    bool skip();

    // The outcome once finished, taken once; null before.
    std::unique_ptr<ScanOutcome> takeOutcome();

    // Blocks until the scan has finished (for tests and tools).
    void wait() const;

    // Stops the scan and waits at most `limit` for its workers to return; a
    // worker stuck in a skipped file may outlast it.
    void stopWorkers(std::chrono::milliseconds limit);

    struct State; // shared with the worker threads

private:
    std::shared_ptr<State> state_;
    std::thread coordinator_;
};

// "4,000"
std::string groupedNumber(std::size_t n);

} // namespace dw::engine::jobs
