/*
 * Carries a finished proposal out as a copy or rename job and reports on it. The last job and the
 * outputs chosen at planning live in two function statics that the handlers share. Planning stores
 * the outputs, execute builds an order from them and the slot's rows and starts the job, and
 * status polls read the job. The slot is marked as running when a job starts and released by a
 * later status poll or by forgetting the run, so beginRun and endRun have to stay paired.
 */
#include "methods/methods.hpp"
#include "methods/run.hpp"

#include "jobs/rename_slot.hpp"
#include "jobs/run_job.hpp"
#include "dating/civil_date.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "outputs/run_outputs.hpp"
#include "runs/task_run.hpp"
#include "tasks/store.hpp"

#include <set>

namespace fs = std::filesystem;

namespace dw::engine {

namespace {

// The last run of the rename workflow; its status stands until the next plan.
std::unique_ptr<jobs::RunJob>& lastRun()
{
    // Handed out by reference so that callers can replace or clear the job; null means there is no
    // run to report.
    static std::unique_ptr<jobs::RunJob> run;
    return run;
}

// What the last plan's task asks a run to write besides the new names.
outputs::OutputOptions& plannedOutputs()
{
    static outputs::OutputOptions options;
    return options;
}

// Checks the request and builds the whole order before execute changes any state, so a bad request
// leaves the previous run's status standing.
files::RunOrder runOrder(const Json& params, Context& context)
{
    files::RunOrder order;
    order.mode = requireString(params, "mode");
    if (order.mode != "copy" && order.mode != "in_place")
        throw MethodError("The mode must be \"copy\" or \"in_place\".");
    const std::string output = optString(params, "output");
    if (order.mode == "copy") {
        if (output.empty())
            throw MethodError("Choose an output folder for the copies.");
        // Normalised before the test, but not resolved against a working folder: "out/x" is
        // refused. In the in_place mode the output is not looked at.
        order.output = fs::path(output).lexically_normal();
        if (!order.output.is_absolute())
            throw MethodError("The output folder must be a full path.");
    }
    std::set<std::string> excluded;
    // Entries that are not text are skipped rather than refused, unlike those of 'paths' in a
    // plan.
    for (const Json& path : optArray(params, "exclude"))
        if (path.is_string())
            excluded.insert(path.get<std::string>());
    try {
        order.task = tasks::activeTaskName(context);
    } catch (const std::exception&) {
        // The run is recorded without a task name.
    }
    // The outputs are those kept at planning time; the task's options are read now, and stay unset
    // when there is no task name.
    runs::TaskOutputs task{std::nullopt, plannedOutputs()};
    if (!order.task.empty())
        task.taskOptions = tasks::taskOptions(context, order.task);
    // The PDF password comes with the request alone.
    runs::addRows(order, jobs::renameSlot().rows(), excluded, task, optString(params, "pdf_user_password"));
    return order;
}

} // namespace

std::optional<Json> runStatus()
{
    if (!lastRun())
        return std::nullopt;
    // Taken before the finished test, so a run that ends in between may be reported as running
    // once more; the next poll shows its end.
    const Json status = lastRun()->status();
    if (lastRun()->finished() && jobs::renameSlot().runActive())
        jobs::renameSlot().endRun();
    return status;
}

bool stopRun()
{
    // True means that the stop was asked for, not that the run has ended.
    if (!lastRun() || lastRun()->finished())
        return false;
    lastRun()->stop();
    return true;
}

void forgetRun()
{
    if (lastRun() && !lastRun()->finished())
        return; // planning is refused by the slot while this runs
    if (jobs::renameSlot().runActive())
        jobs::renameSlot().endRun();
    // With the job gone, runStatus gives nullopt and status answers from the slot again.
    lastRun().reset();
}

void keepRunOutputs(const Json& config, const naming::NamingOptions& naming)
{
    plannedOutputs() = outputs::OutputOptions::from(config, naming.reviewTriggers, naming.separator, naming.dateFormat);
}

void endRunAtExit()
{
    stopRun();
    lastRun().reset();
}

void registerRunMethods(Registry& registry)
{
    registry.add("execute", [](const Json& params, Context& context) -> Json {
        if (lastRun() && !lastRun()->finished())
            throw MethodError("Files are already being copied or renamed.");
        if (!jobs::renameSlot().proposalReady())
            throw MethodError("There is no finished proposal to carry out. Plan the files first.");
        files::RunOrder order = runOrder(params, context);
        // The job gets a store connection of its own. It is opened before the old run is dropped,
        // so a failure here leaves that run and the slot as they were.
        auto connection = context.store().connect();
        lastRun().reset();
        jobs::renameSlot().beginRun();
        lastRun() = std::make_unique<jobs::RunJob>(std::move(connection), std::move(order));
        return Json::object();
    });
}

} // namespace dw::engine
