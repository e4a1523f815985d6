#include "jobs/scan_job.hpp"

#include "base/worker_pool.hpp"
#include "documents/file_classes.hpp"
#include "jobs/walk.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace dw::engine::jobs {

namespace {

// Damaged: read, but a worker failed on it; it has a row and an error line.
struct Sidecars {
    std::vector<std::filesystem::path> paths;
    std::int64_t stamp = 0; // 0: none
};

enum class Outcome { Pending, Read, Skipped, Failed, Damaged };

struct InFlight {
    std::chrono::steady_clock::time_point started;
    std::shared_ptr<std::atomic<bool>> abandon;
    bool skipped = false;
};

} // namespace

struct ScanJob::State {
    ScanSettings settings;
    documents::ReaderList readers;
    std::shared_ptr<documents::ReaderPool> pool; // null: read in process

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::string stage = "Finding files";
    std::string detail; // of a stage other than finding and reading
    std::size_t found = 0;
    std::size_t total = 0;
    std::size_t accounted = 0; // files read, failed or skipped
    bool finished = false;
    std::unique_ptr<ScanOutcome> outcome;
    std::unordered_map<std::size_t, InFlight> inFlight;
    std::atomic<unsigned> liveWorkers{0};

    std::atomic<bool> cancelled{false};
    std::atomic<bool> over{false}; // workers take no more files
    std::atomic<std::size_t> next{0};
    std::size_t chunk = 1;

    std::vector<WalkedFile> files;
    std::vector<Sidecars> sidecars; // by file
    std::vector<Outcome> outcomes;
    std::vector<std::shared_ptr<const documents::DocumentReading>> readings;
    std::vector<std::string> failures;
};

namespace {

using StatePtr = std::shared_ptr<ScanJob::State>;

std::string failureLine(const std::string& name, int error)
{
    return name + ": cannot be read (" + std::strerror(error) + ").";
}

struct Done {
    std::size_t index;
    std::optional<std::string> failure;
    std::shared_ptr<const documents::DocumentReading> reading;
};

// Waits until `facts`'s file has not changed for a moment and takes its new
// size and times; false when it is gone or the scan gives the file up first.
bool waitUntilStill(ScanJob::State& st, documents::FileFacts& facts, const std::atomic<bool>& abandon, int& error)
{
    constexpr auto kLook = std::chrono::milliseconds(100);
    documents::FileFacts last = facts;
    while (!abandon.load() && !st.cancelled.load()) {
        std::this_thread::sleep_for(kLook);
        documents::FileFacts now;
        if (!examine(facts.path.string(), now, error))
            return false;
        if (now.size == last.size && now.mtimeNs == last.mtimeNs) {
            facts.size = now.size;
            facts.mtimeNs = now.mtimeNs;
            facts.btimeNs = now.btimeNs;
            return true;
        }
        last = std::move(now);
    }
    return false;
}

// Reads one file; false when it was skipped while being read. `beforeReading`
// runs before a file is read for real (not from the cache). A file that
// changes while it is read is read again once it has stopped changing.
template <class F> bool readOne(ScanJob::State& st, std::size_t i, Done& done, F&& beforeReading)
{
    const documents::FileFacts* facts = &st.files[i].facts;
    done.index = i;
    // Readable now, also when the reading comes from the cache; checked by
    // path, as opening every file contends for the descriptor table.
    if (::access(facts->path.c_str(), R_OK) != 0) {
        done.failure = failureLine(facts->name, errno);
        return true;
    }

    auto id = ReadCache::identityOf(*facts);
    id.sidecars = st.sidecars[i].stamp;
    if (st.settings.cache) {
        if (auto hit = st.settings.cache->find(id)) {
            done.reading = std::move(hit);
            return true;
        }
    }
    beforeReading();
    // Only files that are really read can be skipped.
    auto abandon = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(st.mutex);
        st.inFlight[i] = {std::chrono::steady_clock::now(), abandon, false};
    }
    std::optional<documents::FileFacts> grown; // the facts once the file changed
    std::shared_ptr<documents::DocumentReading> reading;
    for (;;) {
        reading.reset();
        try {
            if (st.pool) {
                auto result = st.pool->read(*facts, *abandon);
                if (result.kind == documents::ReaderPool::Result::Kind::Damaged) {
                    // Not cached: the next plan tries the file again.
                    result.reading.notes.push_back(result.failure);
                    done.failure = std::move(result.failure);
                    done.reading = std::make_shared<documents::DocumentReading>(std::move(result.reading));
                } else {
                    reading = std::make_shared<documents::DocumentReading>(std::move(result.reading));
                }
            } else {
                reading = std::make_shared<documents::DocumentReading>(
                    documents::readDocument(*facts, st.readers, *abandon));
            }
        } catch (const std::exception&) {
            done.failure = facts->name + ": cannot be read.";
        }
        if (done.failure || abandon->load())
            break;
        documents::FileFacts after;
        int error = 0;
        if (!examine(facts->path.string(), after, error)) {
            done.failure = failureLine(facts->name, error);
            break;
        }
        if (after.size == facts->size && after.mtimeNs == facts->mtimeNs)
            break;
        // Still being written: read it again when it stops.
        if (!grown)
            grown = *facts;
        if (!waitUntilStill(st, *grown, *abandon, error)) {
            done.failure = error ? failureLine(facts->name, error)
                                 : facts->name + ": left out, it is still being written.";
            break;
        }
        facts = &*grown;
    }
    {
        std::lock_guard lock(st.mutex);
        const bool skipped = st.inFlight[i].skipped;
        st.inFlight.erase(i);
        // Given up or cut short by a stop: what came back is not the file's
        // reading, and must never reach the cache.
        if (skipped || abandon->load())
            return false;
        if (grown)
            st.files[i].facts = std::move(*grown);
    }
    if (done.failure)
        return true;
    if (st.settings.cache) {
        id = ReadCache::identityOf(st.files[i].facts);
        id.sidecars = st.sidecars[i].stamp;
        st.settings.cache->put(id, reading);
    }
    done.reading = std::move(reading);
    return true;
}

// Files are taken a chunk at a time; small folders in single files, so that
// one slow file does not hold back the others behind it.
std::size_t chunkFor(std::size_t files, unsigned threads)
{
    return std::clamp<std::size_t>(files / (std::size_t(threads) * 8), 1, 16);
}

// Results go to the shared state in chunks, and always before a file is read
// for real, so a slow file never holds back the ones read before it.
void workerLoop(StatePtr st)
{
    const std::size_t n = st->files.size();
    const std::size_t chunk = st->chunk;
    std::vector<Done> finished;
    bool over = false;
    const auto flush = [&] {
        std::lock_guard lock(st->mutex);
        // Once the scan is over the coordinator owns the results.
        if (st->over.load()) {
            over = true;
            return;
        }
        for (auto& d : finished) {
            if (d.failure) {
                st->outcomes[d.index] = d.reading ? Outcome::Damaged : Outcome::Failed;
                st->failures[d.index] = std::move(*d.failure);
                st->readings[d.index] = std::move(d.reading);
            } else {
                st->outcomes[d.index] = Outcome::Read;
                st->readings[d.index] = std::move(d.reading);
            }
        }
        st->accounted += finished.size();
        finished.clear();
        if (st->accounted >= n)
            st->changed.notify_all();
    };
    while (!over && !st->over.load()) {
        const std::size_t begin = st->next.fetch_add(chunk);
        if (begin >= n)
            break;
        const std::size_t end = std::min(n, begin + chunk);
        for (std::size_t i = begin; i < end && !over && !st->over.load(); ++i) {
            Done done;
            if (readOne(*st, i, done, [&] {
                    if (!finished.empty())
                        flush();
                }))
                finished.push_back(std::move(done));
        }
        flush();
    }
    std::lock_guard lock(st->mutex);
    --st->liveWorkers;
    st->changed.notify_all();
}

void startWorker(const StatePtr& st)
{
    // Workers are detached: one stuck in a file that was skipped must not
    // hold up the scan; it owns a share of the state until it returns.
    ++st->liveWorkers;
    std::thread(workerLoop, st).detach();
}

// Gives up the file being read at `index` (the lock held): it counts as
// skipped, and a fresh worker takes the place of the one still inside it.
void giveUp(const StatePtr& st, std::size_t index)
{
    auto& flight = st->inFlight[index];
    flight.skipped = true;
    flight.abandon->store(true);
    st->outcomes[index] = Outcome::Skipped;
    ++st->accounted;
    startWorker(st);
    st->changed.notify_all();
}

bool isRawPhoto(const std::string& ext)
{
    static const std::unordered_set<std::string> raw = {".dng", ".cr2", ".cr3", ".nef", ".arw",
                                                        ".raf", ".orf", ".rw2", ".srw", ".pef"};
    return raw.count(ext) > 0;
}

// Takes the XMP sidecars out of the files to read and gives each to the file
// it describes: "IMG_1.jpg.xmp" to "IMG_1.jpg", "IMG_1.xmp" to the one file
// named "IMG_1" with another extension, or of several to the one raw photo.
// A sidecar without a file of its own keeps its row.
std::vector<Sidecars> takeSidecars(std::vector<WalkedFile>& files)
{
    std::vector<Sidecars> sidecars(files.size());
    if (std::none_of(files.begin(), files.end(), [](const WalkedFile& f) { return f.facts.ext == ".xmp"; }))
        return sidecars; // the common case: nothing to index
    std::unordered_map<std::string, std::size_t> byPath;
    std::unordered_map<std::string, std::vector<std::size_t>> byStem;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& f = files[i].facts;
        if (f.ext == ".xmp")
            continue;
        byPath.emplace(f.path.native(), i);
        if (!f.ext.empty())
            byStem[f.path.native().substr(0, f.path.native().size() - f.ext.size())].push_back(i);
    }
    std::vector<bool> taken(files.size(), false);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& f = files[i].facts;
        if (f.ext != ".xmp")
            continue;
        const std::string base = f.path.native().substr(0, f.path.native().size() - f.ext.size());
        std::optional<std::size_t> owner;
        if (auto it = byPath.find(base); it != byPath.end()) {
            owner = it->second;
        } else if (auto st = byStem.find(base); st != byStem.end()) {
            if (st->second.size() == 1) {
                owner = st->second.front();
            } else {
                std::vector<std::size_t> raw;
                for (std::size_t j : st->second)
                    if (isRawPhoto(files[j].facts.ext))
                        raw.push_back(j);
                if (raw.size() == 1)
                    owner = raw.front();
            }
        }
        if (!owner)
            continue;
        // A changed sidecar changes what the file reads as.
        auto& mine = sidecars[*owner];
        mine.paths.push_back(f.path);
        mine.stamp = mine.stamp * 1000003 + f.mtimeNs * 31 + static_cast<std::int64_t>(f.size) + 1;
        taken[i] = true;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (taken[i])
            continue;
        if (kept != i) {
            files[kept] = std::move(files[i]);
            sidecars[kept] = std::move(sidecars[i]);
        }
        ++kept;
    }
    files.resize(kept);
    sidecars.resize(kept);
    return sidecars;
}

void coordinate(StatePtr st)
{
    WalkOptions walkOptions;
    walkOptions.settle = st->settings.settle;
    walkOptions.keepOut = st->settings.keepOut;
    walkOptions.stop = &st->cancelled;
    walkOptions.progress = [&](std::size_t found) {
        std::lock_guard lock(st->mutex);
        st->found = found;
    };
    std::vector<ScanRow> rows = std::move(st->settings.recycled);
    WalkResult walked;
    {
        const std::function<void()> empty = [&rows] { rows.clear(); };
        WorkerPool::Group emptying(WorkerPool::shared(), rows.empty() ? 0 : 1, empty);
        walked = walk(st->settings.paths, walkOptions);
        emptying.wait();
    }
    rows.clear(); // when no helper was free
    auto sidecars = takeSidecars(walked.files);

    const std::size_t n = walked.files.size();
    {
        std::lock_guard lock(st->mutex);
        st->files = std::move(walked.files);
        st->sidecars = std::move(sidecars);
        st->outcomes.assign(n, Outcome::Pending);
        st->readings.assign(n, nullptr);
        st->failures.assign(n, {});
        st->total = n;
        st->stage = "Reading documents";
    }
    if (!st->cancelled.load() && n > 0) {
        unsigned threads = st->settings.threads ? st->settings.threads : std::thread::hardware_concurrency();
        threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(n)));
        st->chunk = chunkFor(n, threads);
        for (unsigned t = 0; t < threads; ++t)
            startWorker(st);
    }
    {
        std::unique_lock lock(st->mutex);
        const auto done = [&] { return st->accounted >= n || st->cancelled.load(); };
        const auto limit = st->settings.readTimeout;
        while (!done()) {
            st->changed.wait_for(lock, std::min<std::chrono::milliseconds>(limit, std::chrono::seconds(1)));
            const auto now = std::chrono::steady_clock::now();
            std::vector<std::size_t> overdue;
            for (const auto& [index, flight] : st->inFlight)
                if (!flight.skipped && now - flight.started >= limit)
                    overdue.push_back(index);
            for (std::size_t index : overdue)
                giveUp(st, index);
        }
        st->over = true;
        for (auto& [index, flight] : st->inFlight)
            flight.abandon->store(true);
        st->stage = "Naming files";
    }

    // No worker writes a result once `over` is set, so the results are read
    // without the lock and `status` stays quick meanwhile.
    auto outcome = std::make_unique<ScanOutcome>();
    outcome->phase = st->cancelled.load() ? "cancelled" : "ready";
    outcome->errors = std::move(walked.errors);
    // Rows keep the files' order; the failed and unread ones have none.
    constexpr std::size_t kNoRow = ~std::size_t(0);
    std::vector<std::size_t> rowOf(n, kNoRow);
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Outcome o = st->outcomes[i];
        if (o == Outcome::Failed || o == Outcome::Damaged)
            outcome->errors.push_back(std::move(st->failures[i]));
        if (o != Outcome::Failed && o != Outcome::Pending)
            rowOf[i] = count++;
    }
    std::vector<std::string>().swap(st->failures);
    outcome->rows = std::move(rows);
    outcome->rows.resize(count);
    const auto makeRow = [&](std::size_t i) {
        if (rowOf[i] == kNoRow)
            return;
        const Outcome o = st->outcomes[i];
        ScanRow& row = outcome->rows[rowOf[i]];
        // Moved, but copied for a skipped file: a worker stuck in it may
        // still read its entry.
        if (o == Outcome::Skipped) {
            row.facts = st->files[i].facts;
            row.relDir = st->files[i].relDir;
        } else {
            row.facts = std::move(st->files[i].facts);
            row.relDir = std::move(st->files[i].relDir);
        }
        row.key = rowKey(row.facts.path.native());
        row.sidecars = std::move(st->sidecars[i].paths);
        row.reading = std::move(st->readings[i]);
        row.skipped = o == Outcome::Skipped;
        row.docClass = row.reading && !row.reading->docClass.empty() ? row.reading->docClass
                                                                     : documents::classForExtension(row.facts.ext);
    };
    forEachIndex(n, 256, makeRow);
    {
        // Once no worker is left, nobody reads the walk's entries any more.
        std::lock_guard lock(st->mutex);
        if (st->liveWorkers.load() == 0)
            std::vector<WalkedFile>().swap(st->files);
    }
    if (st->settings.beforeNaming && !st->cancelled) {
        const auto progress = [&st](std::string stage, std::string detail) {
            std::lock_guard lock(st->mutex);
            st->stage = std::move(stage);
            st->detail = std::move(detail);
        };
        st->settings.beforeNaming(outcome->rows, st->cancelled, progress);
        progress("Naming files", "");
    }
    nameRows(outcome->rows, st->settings.naming, st->settings.manualDates, folderListing());
    // The walk and the reading leave much freed memory in the threads' heaps;
    // handing it back keeps the engine small while the proposal is shown.
    ::malloc_trim(0);

    std::lock_guard lock(st->mutex);
    st->outcome = std::move(outcome);
    st->finished = true;
    st->changed.notify_all();
}

} // namespace

std::string groupedNumber(std::size_t n)
{
    std::string digits = std::to_string(n);
    std::string out;
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (i + 3 - lead) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

ScanJob::ScanJob(ScanSettings settings) : state_(std::make_shared<State>())
{
    state_->settings = std::move(settings);
    // With a pool the readers run in its workers and are not needed here.
    if (!state_->settings.readers.empty())
        state_->readers = state_->settings.readers;
    else if (!(state_->pool = state_->settings.pool))
        state_->readers = documents::standardReaders();
    coordinator_ = std::thread(coordinate, state_);
}

ScanJob::~ScanJob()
{
    cancel();
    if (coordinator_.joinable())
        coordinator_.join();
}

ScanJob::Progress ScanJob::progress() const
{
    std::lock_guard lock(state_->mutex);
    Progress p;
    p.finished = state_->finished;
    p.stage = state_->stage;
    if (state_->stage == "Finding files")
        p.detail = groupedNumber(state_->found) + (state_->found == 1 ? " file found" : " files found");
    else if (state_->stage == "Reading documents")
        p.detail = groupedNumber(state_->accounted) + " of " + groupedNumber(state_->total);
    else
        p.detail = state_->detail;
    return p;
}

void ScanJob::cancel()
{
    std::lock_guard lock(state_->mutex);
    state_->cancelled = true;
    state_->changed.notify_all();
}

bool ScanJob::skip()
{
    std::lock_guard lock(state_->mutex);
    if (state_->finished || state_->over.load())
        return false;
    std::optional<std::size_t> oldest;
    for (const auto& [index, flight] : state_->inFlight) {
        if (flight.skipped)
            continue;
        if (!oldest || flight.started < state_->inFlight[*oldest].started)
            oldest = index;
    }
    if (!oldest)
        return false;
    giveUp(state_, *oldest);
    return true;
}

std::unique_ptr<ScanOutcome> ScanJob::takeOutcome()
{
    std::lock_guard lock(state_->mutex);
    return state_->finished ? std::move(state_->outcome) : nullptr;
}

void ScanJob::stopWorkers(std::chrono::milliseconds limit)
{
    cancel();
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, limit, [&] { return state_->liveWorkers.load() == 0; });
}

void ScanJob::wait() const
{
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->finished; });
}

} // namespace dw::engine::jobs
