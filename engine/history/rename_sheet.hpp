#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dw::engine {
class Store;
}

namespace dw::engine::history {

// A rename sheet: a spreadsheet (comma-separated text, UTF-8) of what one
// run's files are called now, with a column to correct by hand. Its columns:
inline constexpr const char* kSheetHeader = "run,change,original_name,current_name,new_name";

struct SheetOutcome {
    bool ok = false;
    std::string message;
    std::int64_t run = 0; // the run the import journalled, when it renamed anything
};

// Writes the rename sheet of `runId` to `path` in one atomic write (written
// aside, then put in place).
SheetOutcome exportRenameSheet(Store& store, std::int64_t runId, const std::filesystem::path& path);

// Applies a corrected rename sheet: renames, in their own folder, the files
// of the sheet's run whose new name differs, as a new run of the journal
// (undoable like any other). The whole sheet is refused, and nothing renamed,
// when it is of another run than `expectedRun` (when given), names a change
// that is not one of that run's, a file that is not what the journal says it
// is, a name that is not a plain safe file name, or two files under one name
// or a name another file has. Nothing is ever overwritten.
SheetOutcome importRenameSheet(Store& store, const std::filesystem::path& path, std::int64_t expectedRun = 0);

// One cell of a spreadsheet line: quoted where it holds a comma, a quote, a
// line feed or a carriage return; a text a spreadsheet would run as a
// formula (a leading "=", "+", "-", "@", tab or carriage return) is
// neutralised with a leading apostrophe.
std::string csvCell(const std::string& text);
// The cell's text as written before csvCell neutralised it.
std::string csvCellText(const std::string& cell);
// The rows of comma-separated text, quotes and line breaks in quotes read;
// false when a quote is left open.
bool parseCsv(const std::string& text, std::vector<std::vector<std::string>>& rows);

} // namespace dw::engine::history
