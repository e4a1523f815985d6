#pragma once

#include "files/run.hpp"
#include "jobs/proposal.hpp"
#include "protocol/json.hpp"

#include <memory>
#include <thread>

namespace dw::engine {
class Store;
}

namespace dw::engine::jobs {

// One copy or rename in place on its own thread, with its own connection to
// the store for the journal.
class RunJob {
public:
    RunJob(std::unique_ptr<Store> connection, files::RunOrder order);
    ~RunJob(); // waits for the run to end
    RunJob(const RunJob&) = delete;
    RunJob& operator=(const RunJob&) = delete;

    // The run form of `status`: phase, stage, done, total, errors and
    // sidecar_errors.
    Json status() const;
    void stop();
    bool finished() const;

private:
    std::unique_ptr<Store> connection_;
    files::RunOrder order_;
    mutable files::RunState state_;
    std::thread thread_;
};

// The run item that carries out a proposal's row: its new name, the date and
// class it was named by, and its sidecars.
files::RunItem runItemFor(const ScanRow& row);

} // namespace dw::engine::jobs
