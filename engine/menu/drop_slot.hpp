#pragma once

#include "jobs/run_job.hpp"
#include "jobs/scan_job.hpp"
#include "protocol/json.hpp"
#include "runs/task_run.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dw::engine {
class Store;
}

namespace dw::engine::menu {

// The job slot of files dropped on the tray item: one drop at a time is read
// with its folder's task and then copied, renamed, into that folder. Used
// from the request thread only.
class DropSlot {
public:
    struct Plan {
        std::vector<std::string> paths;
        std::filesystem::path folder; // the receiving folder's real path
        std::string task;             // the task named in the journal; "" for none
        runs::TaskOutputs outputs;
        jobs::ScanSettings scan; // its naming, readers and cache; the paths are set here
    };

    DropSlot() = default;
    ~DropSlot();
    DropSlot(const DropSlot&) = delete;
    DropSlot& operator=(const DropSlot&) = delete;

    // Starts reading a drop and returns its job number. A source already in
    // the folder is left out (a line in `errors`), as is a dropped folder that
    // holds the receiving one. Throws MethodError while a drop is being read
    // or copied.
    std::int64_t plan(Plan plan);

    // phase ("idle", "scanning", "ready", "running", then "finished", or
    // "error" or "cancelled" at either stage), errors, done, total and job.
    // `job` 0 asks for whatever drop is in the slot; another number that is
    // not the slot's is refused, so that one drop never reads another's status.
    Json status(std::int64_t job = 0);

    // Copies the ready drop into `output`, which must be the folder it was
    // planned for. `written` is told of every file the run makes (the copies,
    // their PDFs, the report…) as it is placed, on the run's thread.
    void execute(std::int64_t job, const std::filesystem::path& output, std::unique_ptr<Store> connection,
                 std::function<void(const std::filesystem::path&)> written);

    // A drop is being read or copied.
    bool busy();

    // Stops what runs and waits (at exit).
    void stop();

private:
    void checkJob(std::int64_t job) const;
    void collect();

    std::int64_t job_ = 0;
    std::string phase_ = "idle";
    Plan plan_;
    std::vector<std::string> notes_; // sources left out, then the scan's errors
    std::vector<jobs::ScanRow> rows_;
    std::unique_ptr<jobs::ScanJob> scan_;
    std::unique_ptr<jobs::RunJob> run_;
    struct Filed;
    std::shared_ptr<Filed> filed_;
};

// The process's slot.
DropSlot& dropSlot();

} // namespace dw::engine::menu
