/*
 * Exercises the journalled history against real files in a temporary folder: undoing and removing
 * runs, finishing an undo that was killed, counting by period, and sending rename sheets out and
 * back. The fixture makes a run through performRun, and the tests read the resulting names from
 * the journal, alter files or records, then check the disk and the journal against each other.
 * In-place runs rename within docs, while copy runs leave docs alone and write to out. The store
 * lives in a settings folder beside both and admits one process at a time, so the kill test closes
 * it before it forks.
 */
#include "files/journal.hpp"
#include "files/operations.hpp"
#include "files/run.hpp"
#include "history/history.hpp"
#include "history/rename_sheet.hpp"
#include "history/undo.hpp"
#include "store/store.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace dw::engine;
using dw::engine::test::contentsOf;
using dw::engine::test::readFile;
using dw::engine::test::TempDir;
using dw::engine::test::writeFile;

namespace {

class HistoryTest : public ::testing::Test {
protected:
    // Declared first because the members below are built from it. They are destroyed in reverse
    // order, so the store is closed before the temporary folder goes.
    TempDir dir;
    fs::path docs = dir / "docs";
    fs::path out = dir / "out";
    std::unique_ptr<Store> store = Store::open(dir / "settings");

    std::map<std::string, std::string> beforeRun; // the documents as the last run found them

    // The folder for copies is not made here; a copy run has to bring it about itself.
    void SetUp() override { fs::create_directories(docs); }

    // Writes `count` documents and renames (or copies) each to "<date> Letter.txt".
    std::int64_t makeRun(const std::string& mode, int count, const std::string& prefix = "scan")
    {
        files::RunOrder order;
        order.mode = mode;
        if (mode == "copy")
            order.output = out;
        for (int i = 0; i < count; ++i) {
            const fs::path p = docs / (prefix + std::to_string(i) + ".txt");
            writeFile(p, "content of " + p.filename().string());
            // The day runs from 01 to 09 and then starts again: with 12 files, number 9 asks for
            // "2020-01-01 Letter.txt" just as number 0 did. Final names can therefore differ from
            // the ones asked for, and tests take them from the journal's changes instead of
            // working them out.
            order.items.push_back({p,
                                   "",
                                   "2020-01-0" + std::to_string(i % 9 + 1) + " Letter.txt",
                                   {"2020-01-01", "text", i % 2 ? "high" : "low", "letter", ""},
                                   {},
                                   0,
                                   0});
        }
        // Taken after the documents are written and before the run moves them, so it is the state
        // an undo must restore. The next makeRun overwrites it.
        beforeRun = contentsOf(docs);
        files::RunState state;
        files::performRun(*store, order, state);
        EXPECT_TRUE(state.errors.empty());
        return state.runId;
    }

    // Looks a run up in the full history reply, where ids are strings. Gives a JSON null when the
    // run is not listed, which callers test for before they read fields.
    Json run(const std::int64_t id)
    {
        const Json reply = history::historyReply(*store, "all");
        for (const Json& r : reply["runs"])
            if (r["run"] == std::to_string(id))
                return r;
        return nullptr;
    }
};

} // namespace

TEST_F(HistoryTest, RenameRunIsPutBackAndCopyRunRemoved)
{
    const auto renamed = makeRun("in_place", 5);
    const auto before = beforeRun;
    EXPECT_NE(contentsOf(docs), before);
    // The same run is looked up again after the undo, since the reply is a snapshot and `r` does
    // not follow the journal.
    Json r = run(renamed);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(r["kind"], "rename");
    EXPECT_EQ(r["count"], 5);
    EXPECT_EQ(r["renames"], 5);
    EXPECT_EQ(r["undoable"], true);
    EXPECT_EQ(r["removable"], false);
    EXPECT_EQ(r["where"], docs.string());

    // Removal asked of a rename run touches nothing.
    auto wrongWay = history::undoRun(*store, renamed, true);
    EXPECT_EQ(wrongWay.undone, 0);
    EXPECT_EQ(wrongWay.errors.size(), 1u);

    auto result = history::undoRun(*store, renamed, false);
    EXPECT_EQ(result.undone, 5);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(contentsOf(docs), before);
    EXPECT_EQ(run(renamed)["undoable"], false);

    const auto copied = makeRun("copy", 3, "letter");
    // Taken after the copying, so it holds the five restored documents and the three new ones;
    // removing the copies must leave all eight.
    const auto withOriginals = contentsOf(docs);
    EXPECT_EQ(contentsOf(out).size(), 3u);
    EXPECT_EQ(run(copied)["removable"], true);
    result = history::undoRun(*store, copied, true);
    EXPECT_EQ(result.undone, 3);
    EXPECT_TRUE(contentsOf(out).empty());
    EXPECT_EQ(contentsOf(docs), withOriginals); // originals untouched
    EXPECT_EQ(run(copied)["removable"], false);

    // A second undo finds nothing left and says so in counts.
    result = history::undoRun(*store, copied, true);
    EXPECT_EQ(result.undone, 0);
}

namespace {

// Gives the kind under which a run's own files appear in its detail, so that a test can tell them
// from made files and tags.
std::string runKindOf(const std::string& mode)
{
    return mode == "copy" ? "copy" : "rename";
}

// Reads the tag attribute of the file itself, without following a symbolic link. The value has no
// terminator, so it is cut to the length returned. A missing attribute and a value over 256 bytes
// both come back as an empty string.
std::string tagsOf(const fs::path& file)
{
    std::string tags(256, '\0');
    const ssize_t n = ::lgetxattr(file.c_str(), files::kTagAttribute, tags.data(), tags.size());
    return n > 0 ? tags.substr(0, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

// What a run made besides its files is removed by its undo, and the tags it
// set are taken off; a made file changed since is kept, and a made-file
// record that names another file (an original) deletes nothing.
TEST_F(HistoryTest, FilesARunMadeAreRemovedAndItsTagsTakenOff)
{
    for (const std::string mode : {"in_place", "copy"}) {
        SCOPED_TRACE(mode);
        const auto id = makeRun(mode, 3, mode);
        const auto before = contentsOf(docs);
        // The folder in which the run's results lie, and so where the extra files must be made.
        const fs::path where = mode == "copy" ? out : docs;
        files::Journal journal(*store);
        const auto changes = journal.changes(id);
        ASSERT_EQ(changes.size(), 3u);
        // Starts well above the run's three changes so that the added records do not share their
        // sequence numbers.
        int seq = 100;
        // Keeps the journal's order: write under a temporary name, record the intention, rename,
        // confirm. The journal thus knows of the file before it appears under its final name, and
        // a stop in between leaves an unconfirmed record instead of an unrecorded file.
        auto make = [&](const std::string& name, const std::string& bytes) {
            const fs::path temporary = where / (std::string(files::kTemporaryPrefix) + name);
            writeFile(temporary, bytes);
            const auto change = journal.intendCreated(id, seq++, temporary, where / name);
            fs::rename(temporary, where / name);
            journal.confirm(change, where / name);
        };
        make("report.pdf", "the report");
        make("catalogue.csv", "name,date\n");
        make("edited.csv", "as written");
        writeFile(where / "edited.csv", "edited by the user");
        // A record of a made file that names one of the run's documents.
        const fs::path document = changes[0].target;
        // The hash "0000" cannot match the document's content, so this record must not be enough
        // to have the document deleted as a made file.
        store->exec("INSERT INTO changes (run_id, seq, source, target, state, kind, content_hash)"
                    " VALUES (?, ?, ?, ?, 'done', 'created', ?)",
                    id, seq++, (where / "elsewhere").string(), document.string(), "0000");
        // The run's tag beside the user's own on one document.
        ASSERT_EQ(::lsetxattr(document.c_str(), files::kTagAttribute, "work", 4, 0), 0);
        // Tags follow the same order as files: the intention is recorded before the attribute is
        // written and confirmed after it. The file does not move, so the document is both source
        // and target.
        const auto tag = journal.intendTag(id, seq++, document, "red");
        ASSERT_EQ(::lsetxattr(document.c_str(), files::kTagAttribute, "work,red", 8, 0), 0);
        journal.confirm(tag, document);

        // The run's count is of its own files; its detail tells made files
        // and tags from them, and a re-run offers its own files only.
        EXPECT_EQ(run(id)["count"], 3);
        // The run's own renames or copies are left out because the map holds one entry per name:
        // the document has its own change as well as the tag, and the last one put in would hide
        // the other.
        std::map<std::string, std::pair<std::string, std::string>> shown; // dest -> kind, src
        const Json detail = history::runDetail(*store, id);
        for (const Json& c : detail["changes"])
            if (c["kind"] != runKindOf(mode))
                shown[c["dest"].get<std::string>()] = {c["kind"].get<std::string>(), c["src"].get<std::string>()};
        using Shown = std::pair<std::string, std::string>;
        EXPECT_EQ(shown["report.pdf"], Shown("made", ""));
        EXPECT_EQ(shown[document.filename().string()], Shown("tagged red", document.filename().string()));
        const auto again = history::rerunPaths(*store, "all");
        // The made report is not offered for a re-run, and the document is offered once although
        // several records name it.
        EXPECT_EQ(std::count(again.begin(), again.end(), (where / "report.pdf").string()), 0);
        EXPECT_EQ(std::count(again.begin(), again.end(), document.string()), 1);

        const auto result = history::undoRun(*store, id, mode == "copy");
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(result.errors.empty()) << result.errors.front();
        // Of the four records of made files only report.pdf and catalogue.csv are removed. The
        // three files of the run are counted apart from them in `undone`.
        EXPECT_EQ(result.made, 2);
        EXPECT_EQ(result.untagged, 1);
        EXPECT_EQ(result.undone, 3);
        // The misused record and the edited file are kept.
        EXPECT_EQ(result.kept, (std::vector<std::string>{document.filename().string(), "edited.csv"}));
        EXPECT_EQ(readFile(where / "edited.csv"), "edited by the user");
        if (mode == "copy") {
            EXPECT_EQ(contentsOf(docs), before); // originals untouched
            // Only edited.csv remains. The document's copy is gone through its own change,
            // although the false record of a made file deleted nothing.
            EXPECT_EQ(contentsOf(out).size(), 1u);
        } else {
            // `before` was taken after the run and holds the new names in this mode, so the
            // restored folder is compared with beforeRun, once the kept edited.csv is set aside.
            auto now = contentsOf(docs);
            EXPECT_EQ(now.erase("edited.csv"), 1u);
            EXPECT_EQ(now, beforeRun);
            // The attribute held "work,red", and only "red" was the run's. It is read at the
            // source path because the file has moved back there.
            EXPECT_EQ(tagsOf(changes[0].source), "work"); // the user's own tag stays
        }
        // A made file kept because it changed leaves nothing to undo.
        EXPECT_EQ(run(id)[mode == "copy" ? "removable" : "undoable"], false);
        // Clears both folders so that the next mode starts without leftovers that could take its
        // names.
        fs::remove(where / "edited.csv");
        fs::remove_all(out);
        for (const auto& c : changes)
            fs::remove(c.source);
    }
}

// Three renamed files each meet a different obstacle: an edit, a taken old name and a deletion.
// None is put back, and the outcome adds up to all three: two skipped and one error.
TEST_F(HistoryTest, ChangedFilesAreKeptAndTakenNamesNeverOverwritten)
{
    const auto id = makeRun("in_place", 3);
    const auto changes = files::Journal(*store).changes(id);
    ASSERT_EQ(changes.size(), 3u);
    // First file edited after the run; second file's old name taken by a newcomer.
    writeFile(changes[0].target, "edited later");
    writeFile(changes[1].source, "a newcomer");
    // Third file was deleted by the user.
    fs::remove(changes[2].target);

    const auto result = history::undoRun(*store, id, false);
    EXPECT_EQ(result.undone, 0);
    EXPECT_EQ(result.skipped, 2); // the edited one and the deleted one; the blocked one is an error
    // Only a file that still exists can be kept, so the deleted one is counted as skipped but not
    // listed here.
    EXPECT_EQ(result.kept, std::vector<std::string>{fs::path(changes[0].target).filename().string()});
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find(fs::path(changes[1].source).filename().string()), std::string::npos);
    EXPECT_EQ(readFile(changes[0].target), "edited later");
    EXPECT_EQ(readFile(changes[1].source), "a newcomer");
    EXPECT_EQ(readFile(changes[1].target), "content of scan1.txt");
    // The kept and the blocked ones can still be undone later.
    EXPECT_EQ(run(id)["undoable"], true);
}

TEST_F(HistoryTest, RemovalDeletesOnlyUnchangedCopiesNeverOriginals)
{
    const auto id = makeRun("copy", 4);
    const auto changes = files::Journal(*store).changes(id);
    ASSERT_EQ(changes.size(), 4u);
    writeFile(changes[0].target, "edited copy"); // changed: kept
    fs::remove(changes[1].target);               // gone already
    fs::remove(changes[2].target);               // replaced by a link to the original
    // The link has the same bytes as the copy it replaces, so its content alone would make it look
    // removable. It is the original under a second name and must be kept.
    fs::create_hard_link(changes[2].source, changes[2].target);

    const auto result = history::undoRun(*store, id, true);
    // Four copies: the edited, the missing and the linked one are skipped, the last one is
    // removed. Of the skipped ones two still exist, which makes two kept.
    EXPECT_EQ(result.undone, 1);
    EXPECT_EQ(result.skipped, 3);
    EXPECT_EQ(result.kept.size(), 2u);
    EXPECT_EQ(readFile(changes[0].target), "edited copy");
    EXPECT_TRUE(fs::exists(changes[2].target));
    EXPECT_FALSE(fs::exists(changes[3].target));
    for (const auto& c : changes)
        EXPECT_EQ(readFile(c.source), "content of " + fs::path(c.source).filename().string());
}

TEST_F(HistoryTest, KilledUndoLosesNothingAndIsFinishedAtNextStart)
{
    constexpr int kFiles = 12;
    const fs::path settings = dir / "settings";
    // Covers a stop after the first move, some in the middle, and one with a single file left.
    // Each pass uses its own prefix, so files restored by earlier passes do not collide with it.
    for (const int killAfter : {1, 2, 5, 11}) {
        SCOPED_TRACE(killAfter);
        const auto id = makeRun("in_place", kFiles, "k" + std::to_string(killAfter) + "_");
        const auto changes = files::Journal(*store).changes(id);
        store.reset(); // the store is locked to one process

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test framework, so it ends either by the signal or by
        // _exit. It opens a store of its own, as the parent has given up the lock.
        if (child == 0) {
            auto own = Store::open(settings);
            int moved = 0;
            // The callback runs after each move. SIGKILL cannot be caught, so no destructor or
            // clean-up gets a chance to tidy the journal.
            history::undoRun(*own, id, false, [&] {
                if (++moved == killAfter)
                    ::raise(SIGKILL); // between a move and its confirmation
            });
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // An undo that ended before the chosen move would leave through _exit(0) and fail here, so
        // the pass cannot go on without a real interruption.
        ASSERT_TRUE(WIFSIGNALED(status));

        store = Store::open(settings);
        int back = 0;
        for (const auto& c : changes) {
            const bool atOld = fs::exists(c.source), atNew = fs::exists(c.target);
            EXPECT_NE(atOld, atNew) << c.source; // exactly one of its two names
            back += atOld;
            EXPECT_EQ(readFile(atOld ? c.source : c.target), "content of " + fs::path(c.source).filename().string());
        }
        // The last move is on disk although it was never confirmed, so the disk is one move ahead
        // of the journal.
        EXPECT_EQ(back, killAfter);
        // Settles the marks by what is on disk, so files already moved are not undone twice. With
        // a kill after 5 moves, 5 files are back, all 12 marks are settled, and the next undo
        // handles the remaining 7.
        EXPECT_EQ(history::finishUndo(*store), kFiles); // the whole batch was marked
        const auto rest = history::undoRun(*store, id, false);
        EXPECT_EQ(rest.undone, kFiles - killAfter);
        EXPECT_TRUE(rest.errors.empty());
        for (const auto& c : changes)
            EXPECT_TRUE(fs::exists(c.source));
        EXPECT_EQ(run(id)["undoable"], false);
    }
}

TEST_F(HistoryTest, PeriodsCountsAndRerunAgree)
{
    const auto a = makeRun("in_place", 3, "a");
    makeRun("copy", 2, "b");
    // A run of two years ago is outside "year" and "week".
    store->exec("UPDATE runs SET started = '2000-01-01T10:00:00' WHERE id = ?", a);

    struct Case {
        std::string period;
        std::int64_t runs, changes;
    };
    // The aged run has 3 changes and the recent one 2, so only "all" reaches 2 runs and 3 + 2 = 5
    // changes. An unknown period is accepted and here gives the same figures as "week", not those
    // of "all".
    for (const Case& c : std::vector<Case>{{"week", 1, 2}, {"year", 1, 2}, {"all", 2, 5}, {"nonsense", 1, 2}}) {
        SCOPED_TRACE(c.period);
        const Json reply = history::historyReply(*store, c.period);
        EXPECT_EQ(reply["runs_total"], c.runs);
        EXPECT_EQ(reply["runs"].size(), static_cast<std::size_t>(c.runs));
        EXPECT_EQ(reply["changes"], c.changes);
        EXPECT_EQ(history::changeRows(*store, c.period).size(), static_cast<std::size_t>(c.changes));
        // The count shown and the list handed out come from separate calls and must agree for each
        // period.
        EXPECT_EQ(reply["rerunnable"], static_cast<std::int64_t>(history::rerunPaths(*store, c.period).size()));
        EXPECT_LE(reply["recent"].size(), static_cast<std::size_t>(history::kRecentListed));
    }
    const Json week = history::historyReply(*store, "week");
    EXPECT_EQ(week["periods"][0]["key"], "week");
    // Copies and their originals are both on disk; rerun offers the copies.
    EXPECT_EQ(week["rerunnable"], 2);

    // The totals take no period, so the aged run counts too. All five changes are dated because
    // makeRun gives each item a date.
    const Json totals = history::journalTotals(*store);
    EXPECT_EQ(totals["has_data"], true);
    EXPECT_EQ(totals["totals"]["runs"], 2);
    EXPECT_EQ(totals["totals"]["files"], 5);
    EXPECT_EQ(totals["dated"], 5);

    // Returns the number of runs forgotten, not of changes.
    EXPECT_EQ(history::clearHistory(*store), 2);
    EXPECT_EQ(history::journalTotals(*store)["has_data"], false);
    EXPECT_EQ(history::historyReply(*store, "all")["runs_total"], 0);
    EXPECT_EQ(contentsOf(out).size(), 2u); // no file is touched
}

// Each file counts as 30 seconds: 100 files make 3000 seconds, or 50 minutes. Hours go on past 24,
// as 3000 files give 25 hours, while 6000 files make 50 hours and are worded as "2 days". One is
// written in the singular.
TEST(TimeSaved, Wording)
{
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0 seconds"}, {1, "30 seconds"},  {2, "1 minute"}, {100, "50 minutes"},
        {120, "1 hour"},  {3000, "25 hours"}, {6000, "2 days"}};
    for (const auto& [files, text] : cases)
        EXPECT_EQ(history::timeSavedText(files), text) << files;
}

// A journal written before runs kept their counts gets them from its changes.
TEST(HistorySchema, CountsOfAnEarlierJournalAreTakenFromItsChanges)
{
    TempDir dir;
    const auto& all = storeMigrations();
    // The first seven migrations bring a store to schema version 7, before the counts were added.
    // The options hold a pointer to this list, so it has to outlive the call that opens the store.
    const std::vector<Migration> before(all.begin(), all.begin() + 7);
    {
        StoreOptions options;
        options.migrations = &before;
        auto old = Store::open(dir.path(), options);
        ASSERT_EQ(old->schemaVersion(), 7);
        old->exec(
            "INSERT INTO runs (id, started, mode, state) VALUES (1, '2026-01-01T00:00:00', 'in_place', 'finished')");
        // One change for each case that matters: done with a date, undone without, failed with a
        // date, done without.
        for (const auto& [seq, state, date] : std::vector<std::tuple<int, std::string, std::string>>{
                 {0, "done", "2020-01-01"}, {1, "undone", ""}, {2, "failed", "2020-01-02"}, {3, "done", ""}})
            old->exec("INSERT INTO changes (run_id, seq, source, target, state, date) VALUES (1, ?, 'a', 'b', ?, ?)",
                      seq, state, date);
    }
    // The earlier store was closed at the end of the block. Opening it with the default migrations
    // applies the rest, which fill the counts.
    auto store = Store::open(dir.path());
    auto s = store->query("SELECT handled, live, dated FROM runs WHERE id = 1");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.getInt(0), 3); // done, undone, done: the failed one never touched a file
    // Live changes are the done ones, 0 and 3. Dated is 1 because change 0 alone was handled and
    // has a date; the failed one has a date but is not counted.
    EXPECT_EQ(s.getInt(1), 2);
    EXPECT_EQ(s.getInt(2), 1);
    // The triggers keep them from then on.
    store->exec("UPDATE changes SET state = 'undone' WHERE run_id = 1 AND seq = 0");
    store->exec("DELETE FROM changes WHERE run_id = 1 AND seq = 3");
    // Undoing change 0 and deleting change 3 take live from 2 to 0. Handled falls only from 3 to
    // 2, since an undone change still counts, and dated stays 1 because change 0 keeps its date.
    EXPECT_EQ(store->queryInt("SELECT live FROM runs WHERE id = 1"), 0);
    EXPECT_EQ(store->queryInt("SELECT handled FROM runs WHERE id = 1"), 2);
    EXPECT_EQ(store->queryInt("SELECT dated FROM runs WHERE id = 1"), 1);
}

namespace {

// Cells come back as they stand in the file: quoting is resolved, but a leading apostrophe added
// by csvCell is still there, since only csvCellText takes it off.
std::vector<std::vector<std::string>> sheetRows(const fs::path& sheet)
{
    std::vector<std::vector<std::string>> rows;
    EXPECT_TRUE(history::parseCsv(readFile(sheet), rows));
    return rows;
}

// Puts each cell through csvCell, as an export does, so edited names are quoted and neutralised
// again. A cell that already starts with an apostrophe does not get a second one.
void writeSheet(const fs::path& sheet, const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i ? "," : "") + history::csvCell(row[i]);
        text += "\r\n";
    }
    writeFile(sheet, text);
}

} // namespace

TEST(CsvCells, AreQuotedAndNeutralisedAndReadBack)
{
    struct Case {
        std::string text, cell;
    };
    // Commas, quotes and line breaks call for quoting; a leading =, +, -, @, tab or carriage
    // return gets an apostrophe so that a spreadsheet does not take it for a formula. "\rstart"
    // needs both, with the apostrophe inside the quotes. "'quoted" must read back whole, so an
    // apostrophe is taken off only where csvCell would have added it.
    for (const Case& c : std::vector<Case>{{"plain.pdf", "plain.pdf"},
                                           {"a,b.pdf", "\"a,b.pdf\""},
                                           {"say \"hi\".pdf", "\"say \"\"hi\"\".pdf\""},
                                           {"two\nlines", "\"two\nlines\""},
                                           {"carriage\rreturn", "\"carriage\rreturn\""},
                                           {"=SUM(A1).pdf", "'=SUM(A1).pdf"},
                                           {"+1.pdf", "'+1.pdf"},
                                           {"-draft.pdf", "'-draft.pdf"},
                                           {"@home.pdf", "'@home.pdf"},
                                           {"\tindent", "'\tindent"},
                                           {"\rstart", "\"'\rstart\""},
                                           {"'quoted", "'quoted"},
                                           {"", ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(history::csvCell(c.text), c.cell);
        std::vector<std::vector<std::string>> rows;
        // The second cell shows that the first one ends where it should, also when it is empty or
        // holds a line break.
        ASSERT_TRUE(history::parseCsv(c.cell + ",x\r\n", rows));
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 2u);
        EXPECT_EQ(history::csvCellText(rows[0][0]), c.text);
    }
    std::vector<std::vector<std::string>> rows;
    // An unclosed quote fails the parse instead of swallowing the rest of the file as one cell.
    EXPECT_FALSE(history::parseCsv("\"never closed,x\n", rows));
}

// A run's sheet lists what its files are called now; a corrected sheet
// renames those files as a run of its own, which can be undone, and the
// first run's undo still finds every file.
TEST_F(HistoryTest, ACorrectedRenameSheetRenamesThatRunsFilesAsANewRun)
{
    for (const std::string mode : {"in_place", "copy"}) {
        SCOPED_TRACE(mode);
        const auto id = makeRun(mode, 3, mode);
        const auto originals = beforeRun;
        // Kept outside docs so that the sheet does not appear in the later comparison with the
        // originals.
        const fs::path sheet = dir / (mode + " sheet.csv");
        auto exported = history::exportRenameSheet(*store, id, sheet);
        ASSERT_TRUE(exported.ok) << exported.message;
        auto rows = sheetRows(sheet);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"run", "change", "original_name", "current_name", "new_name"}));
        const auto changes = files::Journal(*store).changes(id);
        // Row 0 is the header, so change i stands in row i + 1. The new name starts out equal to
        // the current one, which means an untouched row asks for nothing.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[i + 1][0], std::to_string(id));
            EXPECT_EQ(rows[i + 1][2], fs::path(changes[i].source).filename().string());
            EXPECT_EQ(rows[i + 1][3], fs::path(changes[i].target).filename().string());
            EXPECT_EQ(rows[i + 1][4], rows[i + 1][3]);
        }
        rows[1][4] = "=Lease signed.txt"; // neutralised again when written
        rows[2][4] = "2020-02-02 Deposit.txt";
        writeSheet(sheet, rows);
        EXPECT_NE(readFile(sheet).find("'=Lease signed.txt"), std::string::npos);

        const fs::path where = fs::path(changes[0].target).parent_path();
        const auto imported = history::importRenameSheet(*store, sheet, id);
        ASSERT_TRUE(imported.ok) << imported.message;
        // Three rows come back and two differ, so the third file keeps its name and is not part of
        // the new run.
        EXPECT_EQ(imported.message, "2 files renamed from the sheet.");
        EXPECT_EQ(readFile(where / "=Lease signed.txt"), "content of " + mode + "0.txt");
        EXPECT_EQ(readFile(where / "2020-02-02 Deposit.txt"), "content of " + mode + "1.txt");
        EXPECT_TRUE(fs::exists(changes[2].target));
        // The new run is in the journal; the first run's detail shows the names now.
        EXPECT_NE(imported.run, id);
        const Json sheetRun = run(imported.run);
        ASSERT_FALSE(sheetRun.is_null());
        EXPECT_EQ(sheetRun["undoable"], true);
        EXPECT_EQ(sheetRun["count"], 2);
        EXPECT_EQ(history::runDetail(*store, id)["changes"][0]["dest"], "=Lease signed.txt");

        // Undoing the sheet's run gives back the first run's names ...
        auto result = history::undoRun(*store, imported.run, false);
        // The sheet's run is a rename in both modes, so it is undone without permission to delete
        // even when the run it corrects made copies.
        EXPECT_EQ(result.undone, 2);
        EXPECT_TRUE(result.errors.empty()) << result.errors.front();
        for (const auto& c : changes)
            EXPECT_TRUE(fs::exists(c.target)) << c.target;
        // ... and the first run is undone whole after it.
        result = history::undoRun(*store, id, mode == "copy");
        EXPECT_EQ(result.undone, 3);
        EXPECT_EQ(contentsOf(docs), originals);
        for (const auto& c : changes)
            fs::remove(c.source);
    }
}

// A sheet that names another run, leaves its folder, gives two files one
// name or takes another file's name changes nothing at all.
TEST_F(HistoryTest, AHostileRenameSheetChangesNothing)
{
    const auto id = makeRun("in_place", 3);
    const auto other = makeRun("in_place", 1, "other");
    const fs::path sheet = dir / "sheet.csv";
    ASSERT_TRUE(history::exportRenameSheet(*store, id, sheet).ok);
    // Each case edits a fresh copy of these rows, so one case's damage does not reach the next.
    const auto good = sheetRows(sheet);
    ASSERT_EQ(good.size(), 4u);
    const auto otherChange = files::Journal(*store).changes(other)[0];
    writeFile(docs / "someone else's.txt", "not the run's");
    const auto before = contentsOf(dir.path());

    struct Case {
        const char* what;
        std::function<void(std::vector<std::vector<std::string>>&)> edit;
        // The run the sheet is imported onto. It differs from the exported run only in the first
        // case, where the rows themselves are left correct.
        std::int64_t dropOn;
    };
    // In these edits row 0 is the header and rows 1 to 3 are the files; columns 0, 1, 3 and 4 are
    // run, change, current name and new name. No edit touches row 3, whose valid rename must be
    // held back with the rest.
    const std::vector<Case> cases{
        {"the sheet of another run", [](auto&) {}, other},
        {"a row of another run",
         [&](auto& rows) {
             // Run and change agree with each other here but belong to the other run, so checking
             // the pair alone would let the row through.
             rows[2] = {std::to_string(other), std::to_string(otherChange.id), "x", "y", "z.txt"};
         },
         id},
        {"a change of another run under this run",
         [&](auto& rows) { rows[2][1] = std::to_string(otherChange.id), rows[2][4] = "z.txt"; }, id},
        {"a parent folder", [](auto& rows) { rows[1][4] = "../x"; }, id},
        {"a separator", [](auto& rows) { rows[1][4] = "sub/x.txt"; }, id},
        {"dot dot", [](auto& rows) { rows[1][4] = ".."; }, id},
        {"dot", [](auto& rows) { rows[1][4] = "."; }, id},
        {"a NUL", [](auto& rows) { rows[1][4] = std::string("a\0b.txt", 7); }, id},
        {"a control character", [](auto& rows) { rows[1][4] = "a\x01.txt"; }, id},
        {"an empty name", [](auto& rows) { rows[1][4] = ""; }, id},
        {"two files one name",
         [](auto& rows) {
             rows[1][4] = "Same.txt";
             rows[2][4] = "Same.txt";
         },
         id},
        {"one file's name given to another", [](auto& rows) { rows[1][4] = rows[2][3]; }, id},
        {"a name another file has", [](auto& rows) { rows[1][4] = "someone else's.txt"; }, id},
        {"one file twice", [](auto& rows) { rows[2] = rows[1], rows[2][4] = "Twice.txt"; }, id},
        {"a missing column", [](auto& rows) { rows[1].pop_back(); }, id},
        {"another header", [](auto& rows) { rows[0][4] = "name"; }, id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rows = good;
        rows[3][4] = "Would be renamed.txt"; // a good row beside the bad one
        c.edit(rows);
        writeSheet(sheet, rows);
        const auto outcome = history::importRenameSheet(*store, sheet, c.dropOn);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.starts_with("The sheet was not applied: ")) << outcome.message;
        auto now = contentsOf(dir.path());
        // The sheet is rewritten for each case and the store may write to its own files, so both
        // are left out. What remains covers the whole temporary folder, including places outside
        // docs that a bad name might reach.
        now.erase("sheet.csv");
        auto expected = before;
        expected.erase("sheet.csv");
        for (auto it = now.begin(); it != now.end();)
            it = it->first.starts_with("settings") ? now.erase(it) : std::next(it);
        for (auto it = expected.begin(); it != expected.end();)
            it = it->first.starts_with("settings") ? expected.erase(it) : std::next(it);
        EXPECT_EQ(now, expected);
    }
    EXPECT_EQ(history::historyReply(*store, "all")["runs_total"], 2); // no run was journalled

    // A file changed into another since the run is left alone; the rest go.
    auto rows = good;
    rows[1][4] = "Renamed.txt";
    rows[2][4] = "Left alone.txt";
    // The run's file is moved aside and another with different bytes takes its name. Such a row
    // does not refuse the sheet: row 1 is still renamed, row 2 is reported as left alone, and row
    // 3 asks for no change.
    const fs::path replaced = docs / rows[2][3];
    fs::rename(replaced, dir / "aside.txt");
    writeFile(replaced, "a newcomer");
    writeSheet(sheet, rows);
    const auto outcome = history::importRenameSheet(*store, sheet, id);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.message,
              "1 file renamed from the sheet. 1 file has changed or gone since the run and was left alone.");
    EXPECT_TRUE(fs::exists(docs / "Renamed.txt"));
    EXPECT_EQ(readFile(replaced), "a newcomer");
    EXPECT_FALSE(fs::exists(docs / "Left alone.txt"));
}
