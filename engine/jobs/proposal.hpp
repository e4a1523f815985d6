#pragma once

#include "dating/reading.hpp"
#include "dating/evidence.hpp"
#include "documents/reader.hpp"
#include "naming/namer.hpp"
#include "protocol/json.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dw::engine::jobs {

// One file of a proposal.
struct ScanRow {
    documents::FileFacts facts;
    std::string relDir;
    std::string key; // stable for the same path
    std::string docClass;
    std::shared_ptr<const documents::DocumentReading> reading; // null when skipped
    bool skipped = false;
    std::vector<std::filesystem::path> sidecars; // follow the file to its new name
    // Tokens found over the network before naming, and what kept one out.
    naming::TokenValues lookedUp;
    std::vector<dating::Concern> lookupConcerns;
    std::string aiModel; // the AI model whose answer is among them, for the journal

    // Filled in by nameRows.
    std::optional<dating::DateReading> chosen;
    std::vector<dating::Concern> dateConcerns; // what the choice of the date left in doubt
    std::vector<std::string> triggered;        // review triggers met, but "undated"
    std::string contentHash;                   // once compared for duplicates
    struct ContentFlags {                      // found once, when a trigger first asks
        std::optional<bool> locked, nonEnglish, sensitive;
    } content;
    std::string newName;
    bool renumbered = false;
};

// The key of a file: the same path always gives the same key.
std::string rowKey(const std::string& sourcePath);

// Whether a name is already used in a folder by something other than the file
// itself; the default lists the folder once and remembers it. Naming asks from
// several threads at once, about one folder always from the same thread.
using ExistsInFolder = std::function<bool(const std::string& folder, const std::string& name)>;
ExistsInFolder folderListing();

// Dates and names every row: a manual date wins, then the strongest reading,
// then (with the undated mode "file_date") the file's own times. Names never
// collide with each other in one output folder (same rel_dir) or source
// folder, nor with a file already in the source folder.
void nameRows(std::vector<ScanRow>& rows, const naming::NamingOptions& options,
              const std::map<std::string, dating::CivilDate>& manualDates, const ExistsInFolder& exists);

// The weakest evidence: the earlier of the file's birth and modification times.
dating::DateReading fileTimeReading(const documents::FileFacts& facts);

// The row dictionary the application reads.
Json rowJson(const ScanRow& row);
// The same dictionary written as JSON text onto `out`, byte for byte as a
// compact dump of rowJson (keys in order, broken UTF-8 replaced).
void appendRowJson(std::string& out, const ScanRow& row);

} // namespace dw::engine::jobs
