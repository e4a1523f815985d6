#include "files/journal.hpp"
#include "files/run.hpp"
#include "history/history.hpp"
#include "history/undo.hpp"
#include "store/store.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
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
    TempDir dir;
    fs::path docs = dir / "docs";
    fs::path out = dir / "out";
    std::unique_ptr<Store> store = Store::open(dir / "settings");

    std::map<std::string, std::string> beforeRun; // the documents as the last run found them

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
            order.items.push_back({p,
                                   "",
                                   "2020-01-0" + std::to_string(i % 9 + 1) + " Letter.txt",
                                   {"2020-01-01", "text", i % 2 ? "high" : "low", "letter", ""},
                                   {},
                                   0,
                                   0});
        }
        beforeRun = contentsOf(docs);
        files::RunState state;
        files::performRun(*store, order, state);
        EXPECT_TRUE(state.errors.empty());
        return state.runId;
    }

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

TEST_F(HistoryTest, FilesARunMadeAreNeverPutBackUnderAnotherName)
{
    const auto renamed = makeRun("in_place", 3);
    const auto before = beforeRun;
    // The run also wrote a report beside the documents and tagged one of them.
    const fs::path report = docs / "report.csv";
    writeFile(report, "name,date\n");
    store->exec(
        "INSERT INTO changes (run_id, seq, source, target, state, kind) VALUES (?, 90, ?, ?, 'done', 'created')",
        renamed, (docs / "scan0.txt").string(), report.string());
    store->exec(
        "INSERT INTO changes (run_id, seq, source, target, state, kind) VALUES (?, 91, 'red', ?, 'done', 'tag')",
        renamed, (docs / "2020-01-01 Letter.txt").string());
    const auto result = history::undoRun(*store, renamed, false);
    EXPECT_EQ(result.undone, 3);
    EXPECT_TRUE(result.errors.empty());
    auto now = contentsOf(docs);
    EXPECT_EQ(now.count("report.csv"), 1u); // left where the run wrote it
    now.erase("report.csv");
    EXPECT_EQ(now, before);
}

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
    fs::create_hard_link(changes[2].source, changes[2].target);

    const auto result = history::undoRun(*store, id, true);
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
    for (const int killAfter : {1, 2, 5, 11}) {
        SCOPED_TRACE(killAfter);
        const auto id = makeRun("in_place", kFiles, "k" + std::to_string(killAfter) + "_");
        const auto changes = files::Journal(*store).changes(id);
        store.reset(); // the store is locked to one process

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto own = Store::open(settings);
            int moved = 0;
            history::undoRun(*own, id, false, [&] {
                if (++moved == killAfter)
                    ::raise(SIGKILL); // between a move and its confirmation
            });
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        store = Store::open(settings);
        int back = 0;
        for (const auto& c : changes) {
            const bool atOld = fs::exists(c.source), atNew = fs::exists(c.target);
            EXPECT_NE(atOld, atNew) << c.source; // exactly one of its two names
            back += atOld;
            EXPECT_EQ(readFile(atOld ? c.source : c.target), "content of " + fs::path(c.source).filename().string());
        }
        EXPECT_EQ(back, killAfter);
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
    for (const Case& c : std::vector<Case>{{"week", 1, 2}, {"year", 1, 2}, {"all", 2, 5}, {"nonsense", 1, 2}}) {
        SCOPED_TRACE(c.period);
        const Json reply = history::historyReply(*store, c.period);
        EXPECT_EQ(reply["runs_total"], c.runs);
        EXPECT_EQ(reply["runs"].size(), static_cast<std::size_t>(c.runs));
        EXPECT_EQ(reply["changes"], c.changes);
        EXPECT_EQ(history::changeRows(*store, c.period).size(), static_cast<std::size_t>(c.changes));
        EXPECT_EQ(reply["rerunnable"], static_cast<std::int64_t>(history::rerunPaths(*store, c.period).size()));
        EXPECT_LE(reply["recent"].size(), static_cast<std::size_t>(history::kRecentListed));
    }
    const Json week = history::historyReply(*store, "week");
    EXPECT_EQ(week["periods"][0]["key"], "week");
    // Copies and their originals are both on disk; rerun offers the copies.
    EXPECT_EQ(week["rerunnable"], 2);

    const Json totals = history::journalTotals(*store);
    EXPECT_EQ(totals["has_data"], true);
    EXPECT_EQ(totals["totals"]["runs"], 2);
    EXPECT_EQ(totals["totals"]["files"], 5);
    EXPECT_EQ(totals["dated"], 5);

    EXPECT_EQ(history::clearHistory(*store), 2);
    EXPECT_EQ(history::journalTotals(*store)["has_data"], false);
    EXPECT_EQ(history::historyReply(*store, "all")["runs_total"], 0);
    EXPECT_EQ(contentsOf(out).size(), 2u); // no file is touched
}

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
    const std::vector<Migration> before(all.begin(), all.begin() + 7);
    {
        StoreOptions options;
        options.migrations = &before;
        auto old = Store::open(dir.path(), options);
        ASSERT_EQ(old->schemaVersion(), 7);
        old->exec(
            "INSERT INTO runs (id, started, mode, state) VALUES (1, '2026-01-01T00:00:00', 'in_place', 'finished')");
        for (const auto& [seq, state, date] : std::vector<std::tuple<int, std::string, std::string>>{
                 {0, "done", "2020-01-01"}, {1, "undone", ""}, {2, "failed", "2020-01-02"}, {3, "done", ""}})
            old->exec("INSERT INTO changes (run_id, seq, source, target, state, date) VALUES (1, ?, 'a', 'b', ?, ?)",
                      seq, state, date);
    }
    auto store = Store::open(dir.path());
    auto s = store->query("SELECT handled, live, dated FROM runs WHERE id = 1");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.getInt(0), 3); // done, undone, done: the failed one never touched a file
    EXPECT_EQ(s.getInt(1), 2);
    EXPECT_EQ(s.getInt(2), 1);
    // The triggers keep them from then on.
    store->exec("UPDATE changes SET state = 'undone' WHERE run_id = 1 AND seq = 0");
    store->exec("DELETE FROM changes WHERE run_id = 1 AND seq = 3");
    EXPECT_EQ(store->queryInt("SELECT live FROM runs WHERE id = 1"), 0);
    EXPECT_EQ(store->queryInt("SELECT handled FROM runs WHERE id = 1"), 2);
    EXPECT_EQ(store->queryInt("SELECT dated FROM runs WHERE id = 1"), 1);
}
