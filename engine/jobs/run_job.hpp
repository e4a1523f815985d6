#pragma once

#include "files/run.hpp"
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

} // namespace dw::engine::jobs
