/*
 * Turns scanned rows into the items and output steps of a run order. The task's PDF step goes in
 * first, then one item for each row kept, and last the remaining outputs, which need the facts
 * gathered from those rows.
 */
#include "runs/task_run.hpp"

#include "documents/file_classes.hpp"
#include "jobs/pdf_outputs.hpp"
#include "jobs/run_job.hpp"
#include "naming/tokens.hpp"

namespace dw::engine::runs {

namespace fs = std::filesystem;

void addRows(files::RunOrder& order, const std::vector<jobs::ScanRow>& rows, const std::set<std::string>& excluded,
             const TaskOutputs& task, std::string pdfPassword)
{
    // A task without stored options, or whose options yield no step, adds no PDF output.
    if (task.taskOptions)
        if (auto step = jobs::pdfOutputs(*task.taskOptions, std::move(pdfPassword)))
            order.outputs.push_back(std::move(step));

    std::vector<outputs::ItemFacts> itemFacts;
    for (const jobs::ScanRow& row : rows) {
        // Skipping here, before either list grows, keeps itemFacts in step with the items this
        // call adds to the order.
        if (excluded.count(row.facts.path.string()))
            continue;
        order.items.push_back(jobs::runItemFor(row));
        outputs::ItemFacts item;
        if (!row.chosen)
            item.reasons.push_back("undated");
        item.reasons.insert(item.reasons.end(), row.triggered.begin(), row.triggered.end());
        naming::TokenSource tokens;
        // Only the last extension is dropped: "scan.tar.gz" gives "scan.tar".
        tokens.stem = fs::path(row.facts.name).stem().string();
        tokens.folder = row.facts.path.parent_path().filename().string();
        tokens.docClass = row.docClass;
        tokens.fileClass = documents::classForExtension(row.facts.ext);
        tokens.reading = row.reading.get();
        tokens.date = row.chosen;
        tokens.dateFormat = task.outputs.mail.dateFormat;
        item.tokens = naming::tokenValues(tokens);
        itemFacts.push_back(std::move(item));
    }
    if (task.outputs.any())
        outputs::RunOutputs::attach(std::make_shared<outputs::RunOutputs>(task.outputs, std::move(itemFacts)), order);
}

} // namespace dw::engine::runs
