/*
 * Fills a fresh store with three runs and nine changes, then checks the statistics that
 * insightsReply builds from them. The fixture writes its rows with plain SQL before each test, so
 * every expected number can be counted by hand from its table. One `now` serves both the
 * timestamps of the rows and the calls, which keeps yesterday's run in yesterday's column. The
 * tests go through a week counted by day, longer ranges counted by month, an empty store, and the
 * counts kept in insight_runs after the journal has changed.
 */
#include "insights/insights.hpp"
#include "store/store.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <ctime>

using namespace dw::engine;
using dw::engine::test::TempDir;

namespace {

// Takes only the calendar day from `t`, in the local time zone, and sets the given hour in it: any
// moment of 5 March 2024 with hour 9 gives "2024-03-05T09:00:01". The counts by hour then do not
// depend on when the tests run.
std::string localAt(std::time_t t, int hour)
{
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:00:01", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  hour);
    return buf;
}

// Keeps the order of the list, so comparing the result also checks how the slices are sorted.
std::vector<std::pair<std::string, std::int64_t>> slices(const Json& list)
{
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const Json& s : list)
        out.emplace_back(s["label"], s["value"]);
    return out;
}

class InsightsTest : public ::testing::Test {
protected:
    // Declared before the store, so it is made first and destroyed last, after the store that
    // lives inside it.
    TempDir dir;
    std::unique_ptr<Store> store = Store::open(dir / "settings");
    // Read once per test. The strings below are computed from it, so it must stay above them.
    std::time_t now = std::time(nullptr);
    std::string yesterday9 = localAt(now - 86400, 9), today15 = localAt(now, 15),
                longAgo8 = localAt(now - 400 * 86400, 8);

    void SetUp() override
    {
        // Runs of yesterday (renamed), today (copied) and over a year ago.
        store->exec("INSERT INTO runs (id, started, mode, state) VALUES (1, ?, 'in_place', 'finished'),"
                    " (2, ?, 'copy', 'finished'), (3, ?, 'in_place', 'finished')",
                    yesterday9, today15, longAgo8);
        struct Row {
            int run;
            const char* kind;
            const char* state;
            const char* source;
            const char* date;
            const char* dateSource;
            const char* confidence;
            const char* docClass;
        };
        // The week holds five files: three renamed by run 1 and two copied by run 2, one of them
        // since undone. Run 3 adds one more to the longer ranges, since its failed row is not
        // counted. The upper-case .PDF, the name without an extension and the empty dating fields
        // each feed a check below.
        const std::vector<Row> rows{
            {1, "rename", "done", "/d/a.pdf", "2020-01-01", "text", "high", "letter"},
            {1, "rename", "done", "/d/b.PDF", "", "", "", ""},
            {1, "rename", "done", "/d/c.jpg", "2019-05-05", "exif", "medium", "photo"},
            {1, "created", "done", "/d/.tmp", "", "", "", ""}, // the run's report: not a file it placed
            {1, "tag", "done", "red", "", "", "", ""},
            {2, "copy", "undone", "/d/d.txt", "2021-02-02", "text", "low", "invoice"},
            {2, "copy", "done", "/d/e", "2022-03-03", "metadata", "high", "letter"},
            {3, "rename", "done", "/old/f.pdf", "2010-01-01", "text", "high", "letter"},
            {3, "rename", "failed", "/old/g.pdf", "2010-01-01", "text", "high", "letter"},
        };
        // Counts on across the three runs, from 0 to 8. A row that a test adds later takes 50 and
        // stays clear of these.
        int seq = 0;
        for (const Row& r : rows)
            store->exec("INSERT INTO changes (run_id, seq, source, target, state, kind, ts, date, date_source,"
                        " confidence, doc_class) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        r.run, seq++, std::string(r.source), std::string(r.source) + " renamed", std::string(r.state),
                        std::string(r.kind),
                        r.run == 1   ? yesterday9
                        : r.run == 2 ? today15
                                     : longAgo8,
                        std::string(r.date), std::string(r.dateSource), std::string(r.confidence),
                        std::string(r.docClass));
    }
};

} // namespace

TEST_F(InsightsTest, AWeekIsCountedByDayHourKindAndDating)
{
    const Json reply = insights::insightsReply(*store, "week", now);
    EXPECT_EQ(reply["range_label"], "This week");
    EXPECT_EQ(reply["ranges"][0]["key"], "week");
    const Json& totals = reply["totals"];
    // Run 3 is 400 days old and falls outside the week.
    EXPECT_EQ(totals["runs"], 2);
    // These are a.pdf, b.PDF and c.jpg from run 1, and d.txt and e from run 2. The undone copy
    // still counts as a file.
    EXPECT_EQ(totals["files"], 5);
    EXPECT_EQ(totals["renamed"], 3);
    EXPECT_EQ(totals["copied"], 2);
    EXPECT_EQ(totals["time_saved"], "3 minutes");
    EXPECT_EQ(reply["granularity"], "day");
    // One point per day, oldest first: index 6 is today with two copies, index 5 is yesterday with
    // three renames. The size is asserted because the next lines index into the list.
    ASSERT_EQ(reply["months"].size(), 7u);
    EXPECT_EQ(reply["months"][6]["value"], 2);
    EXPECT_EQ(reply["months"][5]["value"], 3);
    EXPECT_EQ(reply["months"][6]["sub"], today15.substr(0, 10));
    std::vector<std::int64_t> hours(24, 0);
    hours[9] = 3;
    hours[15] = 2;
    EXPECT_EQ(reply["hours"]["values"].get<std::vector<std::int64_t>>(), hours);
    EXPECT_EQ(reply["hours"]["peak"], "around 9 AM");
    using Slices = std::vector<std::pair<std::string, std::int64_t>>;
    // The undone copy appears both under Copied and as put back, so the slices add up to 6 for 5
    // files.
    EXPECT_EQ(slices(reply["kinds"]), (Slices{{"Renamed in place", 3}, {"Copied", 2}, {"Put back by an undo", 1}}));
    // Case is ignored, which brings a.pdf and b.PDF together.
    EXPECT_EQ(slices(reply["extensions"]), (Slices{{".pdf", 2}, {".jpg", 1}, {".txt", 1}, {"no extension", 1}}));
    const Json& dating = reply["dating"];
    EXPECT_EQ(dating["dated"], 4);
    EXPECT_EQ(dating["flagged"], 2); // the undated one and the one read with little certainty
    EXPECT_EQ(slices(dating["confidence"]), (Slices{{"high", 2}, {"medium", 1}, {"low", 1}}));
    EXPECT_EQ(slices(dating["evidence"]), (Slices{{"text", 2}, {"exif", 1}, {"metadata", 1}}));
    EXPECT_EQ(slices(dating["classes"]), (Slices{{"letter", 2}, {"invoice", 1}, {"photo", 1}}));
    EXPECT_NE(reply["updated"].get<std::string>().find("from 2 runs"), std::string::npos);
}

TEST_F(InsightsTest, LongerRangesAreCountedByMonth)
{
    std::tm today{}, old{};
    localtime_r(&now, &today);
    const std::time_t then = now - 400 * 86400;
    localtime_r(&then, &old);
    // Counts both end months. If today is 15 March 2024, 400 days earlier is 9 February 2023, so
    // this gives 12 + 2 - 1 + 1 = 14 points.
    const int months = (today.tm_year - old.tm_year) * 12 + today.tm_mon - old.tm_mon + 1;
    struct Case {
        std::string range;
        std::int64_t runs, files;
        std::size_t points;
    };
    // An unknown range name gives the same as "all". The year leaves out run 3 and has 12 points,
    // whether or not a month holds files.
    for (const Case& c : std::vector<Case>{
             {"all", 3, 6, std::size_t(months)}, {"nonsense", 3, 6, std::size_t(months)}, {"year", 2, 5, 12u}}) {
        SCOPED_TRACE(c.range);
        const Json reply = insights::insightsReply(*store, c.range, now);
        EXPECT_EQ(reply["totals"]["runs"], c.runs);
        EXPECT_EQ(reply["totals"]["files"], c.files);
        EXPECT_EQ(reply["granularity"], "month");
        ASSERT_EQ(reply["months"].size(), c.points);
        std::int64_t sum = 0;
        for (const Json& p : reply["months"])
            sum += p["value"].get<std::int64_t>();
        // Months without files must be there with 0, and no file may fall outside the points.
        EXPECT_EQ(sum, c.files);
        EXPECT_EQ(reply["months"].back()["sub"], today15.substr(0, 7));
    }
    // An empty journal: nothing counted, no pattern.
    TempDir other;
    auto empty = Store::open(other / "settings");
    const Json none = insights::insightsReply(*empty, "all", now);
    EXPECT_EQ(none["totals"]["files"], 0);
    EXPECT_EQ(none["hours"]["peak"], "");
    // Even with no runs the list keeps one point.
    EXPECT_EQ(none["months"].size(), 1u);
    EXPECT_TRUE(none["kinds"].empty());
}

// Counts kept per run follow every change of the journal: an undo, a new
// change, a forgotten run, a summary that no longer reads.
TEST_F(InsightsTest, KeptCountsFollowTheJournal)
{
    const auto files = [&] { return insights::insightsReply(*store, "all", now)["totals"]["files"].get<int>(); };
    const Json first = insights::insightsReply(*store, "all", now);
    // The first reply has left one row of counts for each run.
    EXPECT_EQ(store->queryInt("SELECT COUNT(*) FROM insight_runs"), 3);
    EXPECT_EQ(insights::insightsReply(*store, "all", now), first); // from the kept counts

    store->exec("UPDATE changes SET state = 'undone' WHERE source = '/d/a.pdf'");
    // Index 2 is the slice for files put back. It held only d.txt and now holds a.pdf too.
    EXPECT_EQ(insights::insightsReply(*store, "all", now)["kinds"][2]["value"], 2);
    store->exec("INSERT INTO changes (run_id, seq, source, target, state, kind, ts) VALUES (1, 50, '/d/h.txt', '/d/x',"
                " 'done', 'rename', ?)",
                yesterday9);
    // Six files before, plus the row just added to run 1. The undo took none away.
    EXPECT_EQ(files(), 7);
    store->exec("UPDATE insight_runs SET summary = 'not json'");
    // A summary that cannot be parsed must be counted again from the changes, not treated as zero
    // files.
    EXPECT_EQ(files(), 7);
    store->exec("DELETE FROM changes WHERE run_id = 3");
    store->exec("DELETE FROM runs WHERE id = 3");
    EXPECT_EQ(files(), 6);
    // The kept row has to go with its run, or the forgotten file would still be counted.
    EXPECT_EQ(store->queryInt("SELECT COUNT(*) FROM insight_runs WHERE run_id = 3"), 0);
}
