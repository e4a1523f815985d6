/*
 * Writes a run's placed files out as comma-separated text and, when the corrected text comes back,
 * renames the files whose new name differs. Both directions start from placedFiles, so a row is
 * matched by its change id against what the journal holds now. Import works in strict order:
 * parse, check each row, look for names already on disk, and only then open a journal run and
 * rename file by file. A refusal therefore leaves both disk and journal as they were, while a
 * failure during the renames costs only the file concerned.
 */
#include "history/rename_sheet.hpp"

#include "files/journal.hpp"
#include "files/operations.hpp"
#include "naming/safe_name.hpp"
#include "store/store.hpp"

#include <sodium.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dw::engine::history {

namespace {

// A sheet larger than this is not one of ours.
constexpr std::uintmax_t kMaxSheetBytes = 64u << 20;

// One row of changes, with the facts carried along so that the sheet's run can record them again.
// dev, ino and hash may be absent in the journal; stillTheFile then answers false instead of
// guessing.
struct SheetChange {
    std::int64_t id = 0;
    fs::path source, target;
    std::optional<std::int64_t> dev, ino;
    std::optional<std::string> hash;
    files::ChangeFacts facts;
};

// The empty string stands for "no such run"; export and import both test for it before going on.
std::string modeOf(Store& store, std::int64_t runId)
{
    auto s = store.query("SELECT mode FROM runs WHERE id = ?", runId);
    return s.step() ? s.getText(0) : std::string();
}

// The run's own files (not the files it made or the tags it set) that are
// under their new names now.
std::vector<SheetChange> placedFiles(Store& store, std::int64_t runId)
{
    std::vector<SheetChange> out;
    auto s = store.query("SELECT id, source, target, src_dev, src_ino, content_hash, date, date_source, confidence,"
                         " doc_class, ai_model FROM changes WHERE run_id = ? AND state = 'done'"
                         " AND kind NOT IN ('created', 'output', 'tag') ORDER BY seq, id",
                         runId);
    // The braces fill SheetChange by position, so the SELECT's columns must stay in the order of
    // its fields; the last five go into facts.
    while (s.step())
        out.push_back({s.getInt(0),
                       s.getText(1),
                       s.getText(2),
                       s.getOptionalInt(3),
                       s.getOptionalInt(4),
                       s.getOptionalText(5),
                       {s.getText(6), s.getText(7), s.getText(8), s.getText(9), s.getText(10)}});
    return out;
}

// Whether the file under the change's name is still the one the journal
// recorded: the renamed file itself, or the copy with its bytes.
bool stillTheFile(const SheetChange& c, bool copy)
{
    // lstat looks at the name itself, so a symbolic link now standing there is not a regular file
    // and fails, even if it leads to the right one.
    struct stat st {};
    if (::lstat(c.target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // A copy has an inode of its own, so the source's recorded identity says nothing about it; its
    // bytes are hashed instead. Without a recorded hash it counts as changed.
    if (copy)
        return c.hash && !c.hash->empty() && files::contentHash(c.target) == *c.hash;
    // A rename keeps device and inode, so a file edited since the run still matches here, while
    // another file put under the same name does not.
    return c.dev && c.ino && static_cast<std::int64_t>(st.st_dev) == *c.dev &&
           static_cast<std::int64_t>(st.st_ino) == *c.ino;
}

bool writeAtomically(const fs::path& path, const std::string& bytes, std::string& error)
{
    // The temporary file must lie in the target's own folder: rename works only within one file
    // system. A bare file name has no parent path, hence ".".
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    unsigned char random[8];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    const fs::path aside = folder / (std::string(files::kTemporaryPrefix) + hex);
    // O_EXCL makes an existing file of that name an error, so nothing is written into a file
    // somebody else made.
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool ok = files::writeAllAndFlush(fd, bytes);
    if (ok && ::rename(aside.c_str(), path.c_str()) == 0)
        return true;
    // Read before unlink, which may set errno itself and hide the real cause.
    error = std::strerror(errno);
    ::unlink(aside.c_str());
    return false;
}

std::string csvLine(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? "," : "") + csvCell(cells[i]);
    return line + "\r\n";
}

// Takes the whole cell or nothing: "12" gives 12, while "12x", " 12", "-3", an empty cell and a
// number too large for 64 bits all give 0. Zero is thus free to mean "no id".
std::int64_t idOf(const std::string& text)
{
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() && id > 0 ? id : 0;
}

// Why `name` cannot be given to a file, or empty when it can.
std::string unfitName(const std::string& name)
{
    if (name.empty())
        return "a name is empty";
    // The separator check keeps the rename in the file's own folder: joining a path with "/x"
    // would drop the folder altogether, and "a/b" would lead below it.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return "\"" + naming::safeText(name) + "\" holds a folder separator or a NUL";
    if (name == "." || name == "..")
        return "\"" + name + "\" is not a file name";
    // A name that finishName would alter is refused, not quietly corrected, so a file gets exactly
    // the name typed in the sheet or none.
    const auto [stem, ext] = naming::splitExtension(name);
    if (naming::finishName(stem, ext, "", false) != name)
        return "\"" + naming::safeText(name) +
               "\" is not a plain file name (control characters, leading dots or blanks, "
               "or more than 255 bytes)";
    return {};
}

// Its text promises that nothing was renamed, so it may be used only before the rename loop. `why`
// is a clause without a full stop.
SheetOutcome refused(std::string why)
{
    return {false, "The sheet was not applied: " + why + ". Nothing was renamed.", 0};
}

} // namespace

std::string csvCell(const std::string& text)
{
    // The apostrophe goes on before the quoting, so it ends up inside the quotes: =a,b becomes
    // "'=a,b".
    std::string cell = text;
    if (!cell.empty() &&
        (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' || cell[0] == '\t' || cell[0] == '\r'))
        cell = "'" + cell;
    if (cell.find_first_of(",\"\n\r") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (const char c : cell)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string csvCellText(const std::string& cell)
{
    // An apostrophe goes only when one of csvCell's six guarded characters follows: '-a.jpg reads
    // as -a.jpg, but 'tis.jpg stays whole. The size test keeps cell[1] in range.
    if (cell.size() >= 2 && cell[0] == '\'' && std::string_view("=+-@\t\r").find(cell[1]) != std::string_view::npos)
        return cell.substr(1);
    return cell;
}

bool parseCsv(const std::string& text, std::vector<std::vector<std::string>>& rows)
{
    rows.clear();
    // Spreadsheets may put a UTF-8 byte order mark first; left in, it would become part of the
    // first header cell and the header would not match.
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::vector<std::string> row;
    std::string cell;
    // `any` tells whether the current line has begun. It keeps a last line without a line break,
    // even one ending in an empty cell, and adds no extra row after a final line break.
    bool quoted = false, any = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            // Inside quotes a doubled quote is one quote character and must be tested before the
            // closing one: "b""c" reads as b"c.
            if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                cell += '"';
                ++at;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(std::move(cell));
            cell.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // CR LF is one line break; taken as two, it would add a blank row after each line.
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    if (quoted)
        return false;
    if (any || !cell.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return true;
}

SheetOutcome exportRenameSheet(Store& store, std::int64_t runId, const fs::path& path)
{
    const std::string mode = modeOf(store, runId);
    if (mode.empty())
        return {false, "There is no such run in the journal.", 0};
    if (path.empty() || !path.has_filename())
        return {false, "Choose a file to write the rename sheet to.", 0};
    std::string text = std::string(kSheetHeader) + "\r\n";
    int rows = 0;
    for (const SheetChange& c : placedFiles(store, runId)) {
        const std::string name = c.target.filename().string();
        // The name goes in twice, so a row left untouched asks for the name the file already has
        // and is passed over on import.
        text += csvLine({std::to_string(runId), std::to_string(c.id), c.source.filename().string(), name, name});
        ++rows;
    }
    if (rows == 0)
        return {false, "This run has no file left to correct.", 0};
    std::string error;
    if (!writeAtomically(path, text, error))
        return {false, "Could not write " + path.filename().string() + ": " + error + ".", 0};
    return {true,
            std::to_string(rows) + (rows == 1 ? " file" : " files") + " in the rename sheet " +
                path.filename().string() + ". Correct the new_name column and drop the sheet on this run.",
            runId};
}

SheetOutcome importRenameSheet(Store& store, const fs::path& path, std::int64_t expectedRun)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // The size is checked before the file is read, since the whole text is held in memory.
    if (ec || size > kMaxSheetBytes || !fs::is_regular_file(path, ec))
        return refused("it could not be read as a rename sheet");
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    std::vector<std::vector<std::string>> rows;
    if (!parseCsv(text, rows) || rows.empty())
        return refused("it is not a rename sheet");
    std::string header;
    // Rebuilt from the parsed cells, so a header whose cells a spreadsheet has put in quotes still
    // matches.
    for (std::size_t i = 0; i < rows[0].size(); ++i)
        header += (i ? "," : "") + rows[0][i];
    if (header != kSheetHeader)
        return refused("it is not a rename sheet exported by Datewright");

    // Every row checked before anything is renamed.
    std::int64_t runId = 0;
    struct Wanted {
        SheetChange change;
        std::string name;
    };
    std::vector<Wanted> wanted;
    std::set<std::int64_t> seen;
    std::map<std::string, std::int64_t> takenBy; // new path -> change
    std::vector<SheetChange> placed;
    // Points into `placed`, which is filled once, at the first data row, and must not change
    // afterwards.
    std::map<std::int64_t, const SheetChange*> byId;
    std::string mode;
    int unmatched = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (row.size() == 1 && row[0].empty())
            continue; // a blank line
        if (row.size() != 5)
            return refused("line " + std::to_string(r + 1) + " does not have the sheet's five columns");
        const std::int64_t rowRun = idOf(row[0]), changeId = idOf(row[1]);
        if (rowRun == 0 || changeId == 0)
            return refused("line " + std::to_string(r + 1) + " names no run or change");
        // The first data row settles the run for the whole sheet; idOf's 0 was refused above, so 0
        // here can only mean "not settled yet".
        if (runId == 0) {
            runId = rowRun;
            if (expectedRun != 0 && runId != expectedRun)
                return refused("it is the rename sheet of another run");
            mode = modeOf(store, runId);
            if (mode.empty())
                return refused("its run is no longer in the journal");
            placed = placedFiles(store, runId);
            for (const SheetChange& c : placed)
                byId[c.id] = &c;
        } else if (rowRun != runId) {
            return refused("it mixes the files of several runs");
        }
        // Only the two ids and new_name are read back; edits to the original_name and current_name
        // columns have no effect.
        const auto found = byId.find(changeId);
        if (found == byId.end())
            return refused("line " + std::to_string(r + 1) + " names a file that is not one of this run's");
        if (!seen.insert(changeId).second)
            return refused("line " + std::to_string(r + 1) + " names a file a second time");
        const SheetChange& c = *found->second;
        const std::string name = csvCellText(row[4]);
        if (const std::string why = unfitName(name); !why.empty())
            return refused(why);
        const fs::path next = c.target.parent_path() / name;
        // Claimed before the unchanged rows are skipped, so a kept name counts too: with a.jpg
        // kept, a row turning b.jpg into a.jpg is refused. The key is the full path, so equal
        // names in different folders do not clash.
        if (const auto [at, fresh] = takenBy.emplace(next.string(), changeId); !fresh)
            return refused("two files would be called \"" + name + "\"");
        if (name == c.target.filename().string())
            continue;
        // A file that no longer matches is counted and left out; the other rows still go ahead.
        if (!stillTheFile(c, mode == "copy")) {
            ++unmatched;
            continue;
        }
        wanted.push_back({c, name});
    }
    if (runId == 0)
        return refused("it lists no file");
    // A name another file has is never taken; the sheet's own files keep
    // theirs until they are renamed, so a name one of them has now is taken
    // too (no chains or swaps).
    for (const Wanted& w : wanted) {
        struct stat st {};
        if (::lstat((w.change.target.parent_path() / w.name).c_str(), &st) == 0)
            return refused("\"" + w.name + "\" is the name of a file that is already there");
    }
    if (wanted.empty()) {
        std::string message = "Nothing to rename: the sheet gives every file the name it has.";
        if (unmatched > 0)
            message = std::to_string(unmatched) + (unmatched == 1 ? " file has" : " files have") +
                      " changed or gone since the run, so the sheet leaves " + (unmatched == 1 ? "it" : "them") +
                      " alone; nothing was renamed.";
        return {false, message, 0};
    }

    // Renamed as a run of its own, journalled like every run.
    files::Journal journal(store);
    const std::int64_t sheetRun = journal.beginRun("in_place", "Rename sheet", "", false);
    int renamed = 0, seq = 0;
    std::vector<std::string> errors;
    for (const Wanted& w : wanted) {
        const fs::path next = w.change.target.parent_path() / w.name;
        // The intent is journalled before the disk is touched, so a rename cut short leaves a
        // record; confirm or fail then settles it.
        const std::int64_t change = journal.intend(sheetRun, seq++, w.change.target, next, w.change.facts);
        try {
            const files::Folder folder = files::Folder::open(w.change.target.parent_path());
            // The names were free when checked, but one may have been taken since; this call
            // reports that instead of replacing the file.
            if (!files::renameNoReplace(folder, w.change.target.filename().string(), w.name)) {
                journal.fail(change, "\"" + w.name + "\" was taken meanwhile.");
                errors.push_back("\"" + w.name + "\" was taken meanwhile, so " + w.change.target.filename().string() +
                                 " keeps its name.");
                continue;
            }
            ::fsync(folder.fd());
        } catch (const files::FileError& e) {
            journal.fail(change, e.what());
            errors.push_back(w.change.target.filename().string() + ": " + e.what());
            continue;
        }
        // Both records change in one transaction, so the sheet's run and the earlier run agree on
        // the file's name. With the old target left in place, the earlier run's next sheet would
        // list a name that is gone.
        Transaction t(store);
        journal.confirm(change, next);
        // The run's own record follows its file.
        store.exec("UPDATE changes SET target = ? WHERE id = ?", next.string(), w.change.id);
        t.commit();
        ++renamed;
    }
    journal.endRun(sheetRun, "finished");
    std::string message = std::to_string(renamed) + (renamed == 1 ? " file" : " files") + " renamed from the sheet.";
    if (unmatched > 0)
        message += " " + std::to_string(unmatched) + (unmatched == 1 ? " file has" : " files have") +
                   " changed or gone since the run and " + (unmatched == 1 ? "was" : "were") + " left alone.";
    if (!errors.empty())
        message += " " + errors.front();
    // One renamed file is enough for success. The run's id is given even when each rename failed,
    // since the run is in the journal by then.
    return {renamed > 0, message, sheetRun};
}

} // namespace dw::engine::history
