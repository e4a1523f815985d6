#pragma once

#include "files/run.hpp"
#include "jobs/proposal.hpp"
#include "outputs/run_outputs.hpp"
#include "protocol/json.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dw::engine::runs {

// What a run of a task writes besides the new names.
struct TaskOutputs {
    std::optional<Json> taskOptions; // the task's stored options: its PDF outputs
    outputs::OutputOptions outputs;  // report, catalogue, e-mail parts, tags
};

// The steps that carry out `rows` (less the sources in `excluded`) with the
// task's outputs: its PDFs, made with `pdfPassword` (kept in memory only), then
// the report, catalogue, e-mail parts and tags when the task asks for any.
void addRows(files::RunOrder& order, const std::vector<jobs::ScanRow>& rows, const std::set<std::string>& excluded,
             const TaskOutputs& task, std::string pdfPassword);

} // namespace dw::engine::runs
