#pragma once

#include "files/journal.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dw::engine {
class Store;
}

namespace dw::engine::files {

struct RunItem {
    std::filesystem::path source;
    std::string relDir;  // below the dropped folder; kept below the output folder
    std::string newName; // a bare file name
    ChangeFacts facts;
    // Sidecars ("IMG_1.xmp", "IMG_1.jpg.xmp") that follow the file to the
    // name it ends up with.
    std::vector<std::filesystem::path> sidecars;
    // The file the proposal examined (its device as major << 32 | minor); a
    // rename in place touches no other. 0: not checked.
    std::uint64_t dev = 0, ino = 0;
};

class Folder;
struct RunOrder;

// A file at its final place, handed to the output steps.
struct Placed {
    const RunItem& item;
    std::size_t index; // of `item` in the order
    std::filesystem::path final;
    const Folder& folder; // the folder it is in, opened without following links
    Journal& journal;
    std::int64_t runId;
    int& seq;                                     // the journal's next sequence number
    std::function<void(std::string line)> report; // one line in the run's errors
};

// The end of a run, handed to the output steps.
struct RunEnd {
    const RunOrder& order;
    // Where the run's own files go (the output folder, or the dropped one);
    // none when no file was given.
    std::optional<std::filesystem::path> folder;
    std::vector<std::string> errors; // the run's so far
    Journal& journal;
    std::int64_t runId;
    int& seq;
    std::function<void(std::string line)> report;
};

// Further files a run makes from the files it placed (PDF outputs, e-mail
// parts, the report...). Each journals what it writes through the journal
// it is handed; a StoreError it throws ends the run in "error", any other
// exception is one line in the run's errors.
class OutputStep {
public:
    virtual ~OutputStep() = default;
    // After the file's placement was confirmed.
    virtual void placed(const Placed& file) = 0;
    // Once, after the last file (not when the run could not start).
    virtual void finished(const RunEnd&) {}
};

struct RunOrder {
    std::string mode; // "copy" or "in_place"
    std::filesystem::path output;
    std::string task;
    std::vector<RunItem> items;
    // What the run writes besides its files, in order: each step is told
    // of every file once the batch it is in is confirmed, and once after the
    // last file.
    std::vector<std::shared_ptr<OutputStep>> outputs = {};
};

// Shared between the worker that runs and the request thread that reports.
struct RunState {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> stop{false};

    std::mutex mutex;              // guards the fields below
    std::string phase = "running"; // then "finished", "cancelled" or "error"
    std::string stage;
    std::vector<std::string> errors;        // one line per file that failed
    std::vector<std::string> sidecarErrors; // one line per sidecar that failed
    std::int64_t runId = 0;

    // Runs as the item at `index` joins a batch, before anything of it is
    // journalled or touched (tests pause a run here).
    std::function<void(std::size_t index)> beforeItem;
};

// Copies or renames every item, journalling each change before it happens.
// Works in batches: the intents of a batch are journalled in one transaction,
// its files copied on several threads (or renamed) and flushed, each folder it
// touched flushed once, and the outcomes confirmed in one transaction; while
// one batch of copies is flushed the next is written. `done` counts a file once
// it was handled. Stops between files once `state.stop` is set. A file that fails is one line
// in `errors`, a sidecar one in `sidecarErrors`; a run that cannot start at
// all ends in "error". Every write goes through folders opened without
// following links below the dropped folder (`source` less `relDir`) or the
// output folder, and a file that is a link is never renamed in place.
void performRun(Store& store, const RunOrder& order, RunState& state);

} // namespace dw::engine::files
