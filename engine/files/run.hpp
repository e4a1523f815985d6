#pragma once

#include "files/journal.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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

// A file at its final place, handed to the output steps.
struct Placed {
    const RunItem& item;
    std::filesystem::path final;
    const Folder& folder; // the folder it is in, opened without following links
    Journal& journal;
    std::int64_t runId;
    int& seq;                                      // the journal's next sequence number
    std::function<void(std::string line)> report; // one line in the run's errors
};

// Further files a run makes from the files it placed (PDF outputs, e-mail
// parts...). Each journals what it writes through `Placed::journal`.
class OutputStep {
public:
    virtual ~OutputStep() = default;
    // After the file's placement was confirmed.
    virtual void placed(const Placed& file) = 0;
    // Once, after the last file (not when the run could not start).
    virtual void finished(Journal&, std::int64_t /*runId*/, int& /*seq*/,
                          const std::function<void(std::string)>& /*report*/) {}
};

struct RunOrder {
    std::string mode; // "copy" or "in_place"
    std::filesystem::path output;
    std::string task;
    std::vector<RunItem> items;
    std::vector<std::shared_ptr<OutputStep>> outputs; // in order
};

// Shared between the worker that runs and the request thread that reports.
struct RunState {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> stop{false};

    std::mutex mutex; // guards the fields below
    std::string phase = "running"; // then "finished", "cancelled" or "error"
    std::string stage;
    std::vector<std::string> errors;        // one line per file that failed
    std::vector<std::string> sidecarErrors; // one line per sidecar that failed
    std::int64_t runId = 0;

    // Runs before the item at `index` is placed (tests pause a run here).
    std::function<void(std::size_t index)> beforeItem;
};

// Copies or renames every item, journalling each change before it happens.
// Stops between files once `state.stop` is set. A file that fails is one line
// in `errors`, a sidecar one in `sidecarErrors`; a run that cannot start at
// all ends in "error". Every write goes through folders opened without
// following links below the dropped folder (`source` less `relDir`) or the
// output folder, and a file that is a link is never renamed in place.
void performRun(Store& store, const RunOrder& order, RunState& state);

} // namespace dw::engine::files
