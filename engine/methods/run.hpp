#pragma once

#include "naming/namer.hpp"
#include "protocol/json.hpp"

#include <optional>

namespace dw::engine {

// The run form of `status` while a copy or rename runs, and after it until
// the next plan; nullopt when the last job was a scan.
std::optional<Json> runStatus();
// Asks a running copy or rename to stop after the current file; false when none runs.
bool stopRun();
// Drops a finished run's status before a new plan.
void forgetRun();
// The planned task's outputs (attachments, tags, report, catalogue), kept
// for the run that carries the plan out.
void keepRunOutputs(const Json& config, const naming::NamingOptions& naming);
// At exit: stops a running copy or rename after its current file and waits.
void endRunAtExit();

} // namespace dw::engine
