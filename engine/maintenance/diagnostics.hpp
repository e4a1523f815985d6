#pragma once

#include "protocol/json.hpp"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace dw::engine {
class Context;
}

// What the engine tells about itself for a problem report or a diagnostics
// archive. Built only from named facts (versions, setting values, counts),
// never from file names, paths, document text, task names or keys.
namespace dw::engine::maintenance {

struct DiagnosticsFacts {
    Json version; // the `version` method's reply
    bool hasKey = false;
};

std::string diagnosticsText(Context& context, const DiagnosticsFacts& facts);

// The archive's files by name: the summary, the settings, the run counts.
std::vector<std::pair<std::string, std::string>> diagnosticsFiles(Context& context, const DiagnosticsFacts& facts);

// The facts of a problem report for one pane ("rename", "presets", "history",
// "insights", "dashboard", "ai_model", "privacy", "settings"): versions, the
// last run's operation, failure class and counts, the active task's category
// and which of its options differ from the defaults (names only). Throws
// MethodError for any other pane.
Json reportDraft(Context& context, const DiagnosticsFacts& facts, const std::string& pane);

// Writes the archive to `path` with an atomic save. Throws MethodError with a
// text that names no path when the folder does not exist or the write fails.
void writeDiagnosticsArchive(Context& context, const std::filesystem::path& path, const DiagnosticsFacts& facts);

} // namespace dw::engine::maintenance
