#include "files/run.hpp"

#include "files/operations.hpp"
#include "store/store.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;

namespace dw::engine::files {

namespace {

bool isBareName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A relative folder that stays below its root.
bool staysBelow(const std::string& relDir)
{
    const fs::path rel(relDir);
    if (rel.is_absolute())
        return false;
    for (const auto& part : rel)
        if (part == "..")
            return false;
    return true;
}

// The name of a sidecar of `source` once the file is called `final`:
// "IMG_1.jpg.xmp" becomes the new name plus ".xmp", "IMG_1.xmp" the new stem
// plus ".xmp".
std::string sidecarName(const fs::path& sidecar, const fs::path& source, const fs::path& final)
{
    const std::string side = sidecar.filename().string();
    const std::string original = source.filename().string();
    if (side.size() > original.size() && side.compare(0, original.size(), original) == 0)
        return final.filename().string() + side.substr(original.size());
    return final.stem().string() + sidecar.extension().string();
}

void addError(RunState& state, std::string line, bool sidecar = false)
{
    std::lock_guard lock(state.mutex);
    (sidecar ? state.sidecarErrors : state.errors).push_back(std::move(line));
}

// The dropped folder `folder` was found in: `folder` less the parts of
// `relDir`; none when they do not end it.
std::optional<fs::path> rootOf(const fs::path& folder, const std::string& relDir)
{
    std::vector<fs::path> parts;
    for (const auto& part : fs::path(relDir))
        if (!part.empty() && part != ".")
            parts.push_back(part);
    fs::path root = folder;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (root.filename() != *it)
            return std::nullopt;
        root = root.parent_path();
    }
    return root;
}

// The folders a run writes into, each opened once.
class Folders {
public:
    // The output folder, opened before the first copy.
    explicit Folders(std::optional<Folder> output) : output_(std::move(output)) {}

    const Folder& forItem(const RunItem& item)
    {
        const std::string key = output_ ? item.relDir : item.source.parent_path().string();
        if (auto it = open_.find(key); it != open_.end())
            return it->second;
        if (output_)
            return open_.emplace(key, output_->below(item.relDir, true)).first->second;
        const auto root = rootOf(item.source.parent_path(), item.relDir);
        if (!root)
            throw FileError("It is no longer where the proposal found it.");
        return open_.emplace(key, Folder::open(*root, item.relDir)).first->second;
    }

private:
    std::optional<Folder> output_;
    std::map<std::string, Folder> open_;
};

void finish(RunState& state, const char* phase)
{
    std::lock_guard lock(state.mutex);
    state.phase = phase;
}

// A batch holds at most this many files and bytes (its copies stay open until
// they are flushed). A batch of renames never holds more files than the run
// has handled so far: the first are small, so a failing journal or disk shows
// before many of the user's files are renamed. Copies leave the originals
// alone and start at full size.
constexpr std::size_t kBatchFiles = 256;
constexpr std::uintmax_t kBatchBytes = std::uintmax_t{2} << 30;

// Threads that write the copies of a batch, and that wait for them to be on
// disk (waiting costs no processor, and each wait lets the next one start).
const std::size_t kFillers = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
constexpr std::size_t kFlushers = 16;
// From this many copies, and up to these bytes in all, a batch's copies are
// flushed with their file system.
constexpr std::size_t kFlushTogether = 16;
constexpr std::uintmax_t kFlushTogetherBytes = std::uintmax_t{64} << 20;

// One file or sidecar of a batch, from its intent to its confirmation.
struct Step {
    const RunItem* item = nullptr;
    const Folder* folder = nullptr;
    fs::path source;
    std::string name;
    bool sidecar = false;
    std::int64_t changeId = 0;
    bool skipped = false; // the run stopped before it was touched
    TemporaryCopy copy;
    std::optional<fs::path> final;
    std::string error;
};

// Runs `work(i)` for every i below `count` on up to `most` threads.
template <class Work> void inParallel(std::size_t count, std::size_t most, const Work& work)
{
    const std::size_t threads = std::min(count, most);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::jthread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < count;)
                work(i);
        });
}

// Waits until the copies of `steps` are on disk. Many small copies are
// flushed with their file system, once for each; where that reports a failed
// write, and for large copies, each copy is flushed by itself. The writes were
// started as the copies were made, so these waits mostly overlap.
void flush(std::vector<Step>& steps)
{
    std::map<dev_t, std::vector<Step*>> byDevice;
    std::uintmax_t bytes = 0;
    for (Step& s : steps) {
        struct stat st {};
        if (!s.copy.empty() && ::fstat(s.folder->fd(), &st) == 0) {
            byDevice[st.st_dev].push_back(&s);
            bytes += s.copy.size();
        }
    }
    std::vector<Step*> each;
    for (auto& [device, copies] : byDevice) {
        if (copies.size() >= kFlushTogether && bytes < kFlushTogetherBytes &&
            flushFileSystem(*copies.front()->folder)) {
            for (Step* s : copies) {
                try {
                    s->copy.flushed();
                } catch (const FileError& e) {
                    s->copy.discard();
                    s->error = e.what();
                }
            }
        } else {
            each.insert(each.end(), copies.begin(), copies.end());
        }
    }
    inParallel(each.size(), kFlushers, [&](std::size_t i) {
        Step& s = *each[i];
        try {
            s.copy.flush();
        } catch (const FileError& e) {
            s.copy.discard();
            s.error = e.what();
        }
    });
}

// The steps of one batch; while its copies are being flushed the next batch
// is prepared.
struct Flight {
    std::vector<Step> steps;
    // The hashes of the copies written, journalled before any gets its name.
    std::vector<std::pair<std::int64_t, std::string>> hashes;
    bool hashesJournalled = false;
    std::jthread flushing; // declared last: joined before the steps go
};

// Carries out batches of steps: their intents in one transaction, the files
// touched (copies written on several threads and flushed, their hashes
// journalled in one transaction before any gets its name), each folder
// touched flushed once, then the outcomes confirmed in one transaction.
// Throws StoreError when the journal fails; what is done by then is settled by
// the recovery at the next start.
class Batch {
public:
    Batch(Store& store, Journal& journal, RunState& state, std::int64_t runId, bool copying, int& seq)
        : store_(store), journal_(journal), state_(state), runId_(runId), copying_(copying), seq_(seq)
    {}

    // Journals the intents, together with the hashes of the `previous` batch
    // still in flight; copies are written and left flushing.
    void start(Flight& flight, Flight* previous = nullptr)
    {
        std::vector<Step>& steps = flight.steps;
        if (steps.empty())
            return;
        {
            Transaction tx(store_);
            for (Step& s : steps)
                s.changeId = journal_.intend(runId_, seq_++, s.source, s.folder->path() / s.name, s.item->facts);
            if (previous)
                journalHashes(*previous);
            tx.commit();
        }
        if (!copying_)
            return;
        // The entries are made from here: threads making entries in one
        // folder only wait for each other.
        for (Step& s : steps) {
            if (stopsBefore(s))
                continue;
            try {
                s.copy = TemporaryCopy::create(s.source, *s.folder);
            } catch (const FileError& e) {
                s.error = e.what();
            }
        }
        inParallel(steps.size(), kFillers, [&](std::size_t i) {
            Step& s = steps[i];
            if (s.copy.empty())
                return;
            try {
                s.copy.fill();
            } catch (const FileError& e) {
                s.copy.discard();
                s.error = e.what();
            }
        });
        for (const Step& s : steps)
            if (!s.copy.empty())
                flight.hashes.emplace_back(s.changeId, s.copy.hash());
        flight.flushing = std::jthread([&steps] { flush(steps); });
    }

    // Names the flushed copies (or renames the files), flushes the folders
    // and confirms the outcomes.
    void finish(Flight& flight)
    {
        std::vector<Step>& steps = flight.steps;
        if (steps.empty())
            return;
        if (flight.flushing.joinable())
            flight.flushing.join();
        if (copying_)
            publish(flight);
        else
            rename(steps);

        std::set<const Folder*> touched;
        for (const Step& s : steps)
            if (s.final && *s.final != s.source)
                touched.insert(s.folder);
        for (const Folder* folder : touched)
            ::fsync(folder->fd());

        Transaction tx(store_);
        for (Step& s : steps) {
            // A file that already had its new name was not renamed: it leaves no change.
            if (s.skipped || (!copying_ && s.final && s.final->filename() == s.source.filename()))
                journal_.withdraw(s.changeId);
            else if (s.final)
                journal_.confirm(s.changeId, *s.final);
            else
                journal_.fail(s.changeId, s.error);
        }
        tx.commit();
    }

    void run(Flight& flight)
    {
        start(flight);
        finish(flight);
    }

private:
    // A file counts as done once it was handled, whatever the journal says
    // afterwards.
    void handled(Step& s)
    {
        if (!s.final)
            addError(state_, s.source.filename().string() + ": " + s.error, s.sidecar);
        if (!s.sidecar)
            ++state_.done;
    }

    // A sidecar follows its file even when the run is stopping.
    bool stopsBefore(Step& s)
    {
        s.skipped = !s.sidecar && state_.stop;
        return s.skipped;
    }

    void journalHashes(Flight& flight)
    {
        for (const auto& [changeId, hash] : flight.hashes)
            journal_.recordHash(changeId, hash);
        flight.hashesJournalled = true;
    }

    void publish(Flight& flight)
    {
        if (!flight.hashesJournalled) {
            Transaction tx(store_);
            journalHashes(flight);
            tx.commit();
        }
        std::vector<Step>& steps = flight.steps;
        // Named one after the other, so numbered names follow the order.
        for (Step& s : steps) {
            if (s.skipped)
                continue;
            if (!s.copy.empty()) {
                try {
                    s.final = renameInto(*s.folder, s.copy.name(), s.name, false);
                    s.copy.release();
                } catch (const FileError& e) {
                    s.copy.discard();
                    s.error = e.what();
                }
            }
            handled(s);
        }
    }

    void rename(std::vector<Step>& steps)
    {
        for (Step& s : steps) {
            if (stopsBefore(s))
                continue;
            try {
                const RunItem& item = *s.item;
                if (s.source.parent_path() != item.source.parent_path())
                    throw FileError("It is not in the folder of its file.");
                if (!s.sidecar && item.ino != 0) {
                    struct stat st {};
                    if (::fstatat(s.folder->fd(), s.source.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        (major(st.st_dev) != item.dev >> 32 || minor(st.st_dev) != (item.dev & 0xffffffffu) ||
                         st.st_ino != item.ino) &&
                        !S_ISLNK(st.st_mode))
                        throw FileError("It is not the file that was planned; it is left alone.");
                }
                s.final = renameInto(*s.folder, s.source.filename().string(), s.name, false);
            } catch (const FileError& e) {
                s.error = e.what();
            }
            handled(s);
        }
    }

    Store& store_;
    Journal& journal_;
    RunState& state_;
    std::int64_t runId_;
    bool copying_;
    int& seq_;
};

} // namespace

void performRun(Store& store, const RunOrder& order, RunState& state)
{
    const bool copying = order.mode == "copy";
    state.total = static_cast<int>(order.items.size());
    {
        std::lock_guard lock(state.mutex);
        state.stage = copying ? "Copying" : "Renaming";
    }

    bool createdOutput = false;
    if (copying) {
        if (order.output.empty() || !order.output.is_absolute()) {
            addError(state, "Choose an output folder for the copies.");
            finish(state, "error");
            return;
        }
        std::error_code ec;
        createdOutput = fs::create_directories(order.output, ec);
        if (ec || !fs::is_directory(order.output)) {
            addError(state, "Cannot create the output folder " + order.output.string() + ": " + ec.message() + ".");
            finish(state, "error");
            return;
        }
    }

    std::optional<Folder> output;
    if (copying) {
        try {
            output = Folder::open(order.output);
        } catch (const FileError& e) {
            addError(state, e.what());
            finish(state, "error");
            return;
        }
    }
    Folders folders(std::move(output));

    Journal journal(store);
    std::int64_t runId = 0;
    try {
        runId = journal.beginRun(order.mode, order.task, copying ? order.output.string() : std::string(),
                                 createdOutput);
    } catch (const StoreError& e) {
        addError(state, std::string("Cannot record the run: ") + e.what());
        finish(state, "error");
        return;
    }
    {
        std::lock_guard lock(state.mutex);
        state.runId = runId;
    }

    int seq = 0;
    bool stopped = false;
    Batch batch(store, journal, state, runId, copying, seq);
    const std::function<void(std::string)> report = [&state](std::string line) { addError(state, std::move(line)); };
    // Names its copies, then takes the sidecars to the names their files got.
    const auto settle = [&](Flight& flight) {
        batch.finish(flight);
        Flight sidecars;
        for (const Step& file : flight.steps) {
            if (!file.final)
                continue;
            for (const fs::path& sidecar : file.item->sidecars) {
                Step step;
                step.item = file.item;
                step.folder = file.folder;
                step.source = sidecar;
                step.name = sidecarName(sidecar, file.item->source, *file.final);
                step.sidecar = true;
                sidecars.steps.push_back(std::move(step));
            }
        }
        batch.run(sidecars);
        for (const Step& file : flight.steps) {
            if (!file.final)
                continue;
            const Placed placed{*file.item,  static_cast<std::size_t>(file.item - order.items.data()),
                                *file.final, *file.folder,
                                journal,     runId,
                                seq,         report};
            for (const auto& step : order.outputs) {
                try {
                    step->placed(placed);
                } catch (const StoreError&) {
                    throw;
                } catch (const std::exception& e) {
                    addError(state, file.final->filename().string() + ": " + e.what());
                }
            }
        }
        if (std::any_of(flight.steps.begin(), flight.steps.end(), [](const Step& s) { return s.skipped; }))
            stopped = true;
    };
    try {
        // Copies: while one batch is flushed the next is written.
        std::unique_ptr<Flight> inFlight;
        std::size_t index = 0;
        while (index < order.items.size() && !stopped) {
            if (state.stop) {
                stopped = true;
                break;
            }
            const std::size_t limit = copying ? kBatchFiles : std::clamp<std::size_t>(index, 1, kBatchFiles);
            auto next = std::make_unique<Flight>();
            std::uintmax_t bytes = 0;
            for (; index < order.items.size() && next->steps.size() < limit && bytes < kBatchBytes; ++index) {
                const RunItem& item = order.items[index];
                if (state.beforeItem)
                    state.beforeItem(index);
                const std::string shown = item.source.filename().string();
                if (!isBareName(item.newName) || (copying && !staysBelow(item.relDir))) {
                    addError(state, shown + ": the new name is not a plain file name.");
                    ++state.done;
                    continue;
                }
                const Folder* folder = nullptr;
                try {
                    folder = &folders.forItem(item);
                } catch (const FileError& e) {
                    addError(state, shown + ": " + e.what());
                    ++state.done;
                    continue;
                }
                if (copying) {
                    std::error_code ec;
                    const auto size = fs::file_size(item.source, ec);
                    bytes += ec ? 0 : size;
                }
                Step step;
                step.item = &item;
                step.folder = folder;
                step.source = item.source;
                step.name = item.newName;
                next->steps.push_back(std::move(step));
            }
            batch.start(*next, inFlight.get());
            if (inFlight)
                settle(*inFlight);
            inFlight = std::move(next);
            if (!copying) {
                settle(*inFlight);
                inFlight.reset();
            }
        }
        if (inFlight)
            settle(*inFlight);
    } catch (const StoreError& e) {
        // Without the journal no further file is touched; what was done is
        // settled by the recovery at the next start.
        addError(state, std::string("Cannot record the run: ") + e.what());
        finish(state, "error");
        return;
    }

    if (!order.outputs.empty()) {
        std::optional<fs::path> folder;
        if (copying)
            folder = order.output;
        else if (!order.items.empty())
            folder = rootOf(order.items.front().source.parent_path(), order.items.front().relDir);
        std::vector<std::string> errors;
        {
            std::lock_guard lock(state.mutex);
            errors = state.errors;
        }
        const RunEnd end{order, folder, std::move(errors), journal, runId, seq, report};
        for (const auto& step : order.outputs) {
            try {
                step->finished(end);
            } catch (const StoreError& e) {
                addError(state, std::string("Cannot record the run: ") + e.what());
                finish(state, "error");
                return;
            } catch (const std::exception& e) {
                addError(state, e.what());
            }
        }
    }

    const char* phase = stopped ? "cancelled" : "finished";
    journal.endRun(runId, phase);
    finish(state, phase);
}

} // namespace dw::engine::files
