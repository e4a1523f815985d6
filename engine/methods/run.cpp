#include "methods/methods.hpp"
#include "methods/run.hpp"

#include "jobs/rename_slot.hpp"
#include "jobs/pdf_outputs.hpp"
#include "jobs/run_job.hpp"
#include "dating/civil_date.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "documents/file_classes.hpp"
#include "naming/tokens.hpp"
#include "outputs/run_outputs.hpp"
#include "tasks/store.hpp"

#include <set>

namespace fs = std::filesystem;

namespace dw::engine {

namespace {

// The last run of the rename workflow; its status stands until the next plan.
std::unique_ptr<jobs::RunJob>& lastRun()
{
    static std::unique_ptr<jobs::RunJob> run;
    return run;
}

// What the last plan's task asks a run to write besides the new names.
outputs::OutputOptions& plannedOutputs()
{
    static outputs::OutputOptions options;
    return options;
}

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
        order.output = fs::path(output).lexically_normal();
        if (!order.output.is_absolute())
            throw MethodError("The output folder must be a full path.");
    }
    std::vector<outputs::ItemFacts> itemFacts;
    std::set<std::string> excluded;
    for (const Json& path : optArray(params, "exclude"))
        if (path.is_string())
            excluded.insert(path.get<std::string>());
    try {
        order.task = tasks::activeTaskName(context);
    } catch (const std::exception&) {
        // The run is recorded without a task name.
    }
    // The task's PDF outputs; the PDF password comes with the request alone.
    if (!order.task.empty())
        if (const auto options = tasks::taskOptions(context, order.task))
            if (auto step = jobs::pdfOutputs(*options, optString(params, "pdf_user_password")))
                order.outputs.push_back(std::move(step));

    for (const jobs::ScanRow& row : jobs::renameSlot().rows()) {
        const std::string source = row.facts.path.string();
        if (excluded.count(source))
            continue;
        order.items.push_back(jobs::runItemFor(row));
        outputs::ItemFacts item;
        if (!row.chosen)
            item.reasons.push_back("undated");
        item.reasons.insert(item.reasons.end(), row.triggered.begin(), row.triggered.end());
        naming::TokenSource tokens;
        tokens.stem = fs::path(row.facts.name).stem().string();
        tokens.folder = row.facts.path.parent_path().filename().string();
        tokens.docClass = row.docClass;
        tokens.fileClass = documents::classForExtension(row.facts.ext);
        tokens.reading = row.reading.get();
        tokens.date = row.chosen;
        tokens.dateFormat = plannedOutputs().mail.dateFormat;
        item.tokens = naming::tokenValues(tokens);
        itemFacts.push_back(std::move(item));
    }
    if (plannedOutputs().any())
        outputs::RunOutputs::attach(std::make_shared<outputs::RunOutputs>(plannedOutputs(), std::move(itemFacts)),
                                    order);
    return order;
}

} // namespace

std::optional<Json> runStatus()
{
    if (!lastRun())
        return std::nullopt;
    const Json status = lastRun()->status();
    if (lastRun()->finished() && jobs::renameSlot().runActive())
        jobs::renameSlot().endRun();
    return status;
}

bool stopRun()
{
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
        auto connection = context.store().connect();
        lastRun().reset();
        jobs::renameSlot().beginRun();
        lastRun() = std::make_unique<jobs::RunJob>(std::move(connection), std::move(order));
        return Json::object();
    });
}

} // namespace dw::engine
