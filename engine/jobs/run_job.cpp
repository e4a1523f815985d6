/*
 * Runs a file order on a thread of its own and lets other threads poll or stop it through one
 * shared state, whose mutex guards the phase and the error lists.
 */
#include "jobs/run_job.hpp"

#include "dating/civil_date.hpp"
#include "store/store.hpp"

namespace dw::engine::jobs {

RunJob::RunJob(std::unique_ptr<Store> connection, files::RunOrder order)
    : connection_(std::move(connection)), order_(std::move(order))
{
    // Set before the thread starts, so an early `status` already has the count.
    state_.total = static_cast<int>(order_.items.size());
    thread_ = std::thread([this] { files::performRun(*connection_, order_, state_); });
}

RunJob::~RunJob()
{
    // The thread uses this object's members, so they must outlive it.
    if (thread_.joinable())
        thread_.join();
}

Json RunJob::status() const
{
    std::lock_guard lock(state_.mutex);
    Json reply = {
        {"phase", state_.phase}, {"stage", state_.stage}, {"done", state_.done.load()}, {"total", state_.total.load()}};
    // The error lists are left out of the reply while the phase is "running".
    if (state_.phase != "running") {
        // One line per file in `errors`, as the summary counts them; the
        // sidecars that did not follow their file are told apart.
        reply["errors"] = state_.errors;
        reply["sidecar_errors"] = state_.sidecarErrors;
    }
    return reply;
}

void RunJob::stop()
{
    state_.stop = true;
}

bool RunJob::finished() const
{
    std::lock_guard lock(state_.mutex);
    return state_.phase != "running";
}

files::RunItem runItemFor(const ScanRow& row)
{
    files::ChangeFacts facts;
    if (row.chosen) {
        facts.date = dating::toIso(row.chosen->date);
        facts.dateSource = row.chosen->source;
        facts.confidence = row.chosen->confidence;
    }
    facts.docClass = row.docClass;
    facts.aiModel = row.aiModel;
    // Matched by position, so the order must follow `RunItem`.
    return {row.facts.path, row.relDir, row.newName, facts, row.sidecars, row.facts.dev, row.facts.ino};
}

} // namespace dw::engine::jobs
