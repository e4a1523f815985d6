/*
 * Checks the dashboard reply, which is worked out from the journal in a Store. The fixture renames
 * real files and journals them the way a run does, then the tests ask for a reply at a fixed
 * moment, so greeting and week do not depend on the clock. Where the age of a change matters, its
 * timestamp is rewritten by SQL first. The last two tests call the wording and week helpers
 * directly, without a store.
 */
#include "dashboard/dashboard.hpp"
#include "files/journal.hpp"
#include "files/operations.hpp"
#include "store/store.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class DashboardTest : public ::testing::Test {
protected:
    // The order of these members matters: the store lives inside the folder and the journal is
    // built on the store. They are destroyed in reverse, so the store is gone before the folder
    // object is.
    TempDir dir;
    std::unique_ptr<Store> store = Store::open(dir / "settings");
    files::Journal journal{*store};

    // Renames each file of `names` (created first) to `to` in one run.
    std::int64_t renameRun(const std::vector<std::pair<std::string, std::string>>& names, const std::string& date)
    {
        fs::create_directories(dir / "docs");
        const auto run = journal.beginRun("in_place", "Letters", "", false);
        int seq = 0;
        for (const auto& [from, to] : names) {
            test::writeFile(dir / "docs" / from, from);
            // The intent is journalled before the file moves, and the id it returns links the
            // later confirm to it. An empty date marks the file as undated.
            const auto id = journal.intend(run, seq++, dir / "docs" / from, dir / "docs" / to,
                                           {date, "text", "high", "letter", ""});
            // Confirm takes the path that renameInto returns, so the journal holds where the file
            // really went.
            journal.confirm(id, files::renameInto(dir / "docs" / from, dir / "docs", to));
        }
        journal.endRun(run, "finished");
        return run;
    }
};

TEST_F(DashboardTest, AnEmptyJournalHasNoData)
{
    const Json reply = dashboard::dashboardReply(*store, "2026-12-31T10:00:00", "Ada Byron");
    EXPECT_EQ(reply["has_data"], false);
    EXPECT_EQ(reply["name"], "Ada Byron");
    EXPECT_EQ(reply["dated"], 0);
    EXPECT_EQ(reply["totals"]["files"], 0);
    EXPECT_EQ(reply["totals"]["runs"], 0);
    EXPECT_EQ(reply["week"]["files"], 0);
    // Checked apart from empty(), which is also true for a null Json.
    EXPECT_TRUE(reply["recent"].is_array());
    EXPECT_TRUE(reply["recent"].empty());
    EXPECT_EQ(reply["greeting"]["text"], "Good morning");
}

TEST_F(DashboardTest, CountsOnlyPlacedFilesAndTheWeekSinceMonday)
{
    // The runs get the ids 1, 2 and 3 in this order, and the updates below rely on the first two.
    renameRun({{"a.pdf", "2020-01-01 Letter.pdf"}, {"b.pdf", "2020-02-02 Letter.pdf"}}, "2020-01-01");
    renameRun({{"c.pdf", "Undated.pdf"}}, "");
    const auto undone = renameRun({{"d.pdf", "2021-03-03 Letter.pdf"}}, "2021-03-03");
    ASSERT_EQ(test::undoRun(*store, undone).undone, 1);
    // The first run was last week: before Monday 2026-12-28.
    store->exec("UPDATE changes SET ts = '2026-12-27T23:59:59' WHERE run_id = 1");
    // Midnight on Monday is the first moment that counts, one second after the time given to run
    // 1.
    store->exec("UPDATE changes SET ts = '2026-12-28T00:00:00' WHERE run_id = 2");

    const Json reply = dashboard::dashboardReply(*store, "2026-12-31T20:00:00", "");
    EXPECT_EQ(reply["has_data"], true);
    // The undone run still counts as a run, though its file is not in the file total.
    EXPECT_EQ(reply["totals"]["runs"], 3);
    EXPECT_EQ(reply["totals"]["files"], 3); // the undone file no longer counts
    // These are the two files of run 1; the file of run 2 has no date and the third was undone.
    EXPECT_EQ(reply["dated"], 2);
    EXPECT_EQ(reply["week"]["files"], 1);
    // Three files at 30 seconds each make 90 seconds, which is rounded up to 2 minutes.
    EXPECT_EQ(reply["totals"]["time_saved"], "2 minutes");

    // Newest first, with the names before and after and the file's path.
    const Json& recent = reply["recent"];
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0]["old"], "c.pdf");
    EXPECT_EQ(recent[0]["new"], "Undated.pdf");
    EXPECT_EQ(recent[0]["kind"], "rename");
    EXPECT_EQ(recent[0]["when"], "2026-12-28 00:00");
    // Both files of run 1 have the same timestamp, so the later change, b.pdf, comes before a.pdf.
    EXPECT_EQ(recent[2]["old"], "a.pdf");
    EXPECT_EQ(fs::path(recent[2]["path"].get<std::string>()), dir / "docs" / "2020-01-01 Letter.pdf");
}

TEST_F(DashboardTest, RecentHoldsTheLatestEightOnly)
{
    std::vector<std::pair<std::string, std::string>> names;
    for (int i = 0; i < 11; ++i)
        names.push_back({"f" + std::to_string(i) + ".txt", "n" + std::to_string(i) + ".txt"});
    renameRun(names, "2020-01-01");
    const Json reply = dashboard::dashboardReply(*store, "2026-12-31T20:00:00", "");
    ASSERT_EQ(reply["recent"].size(), 8u);
    EXPECT_EQ(reply["recent"][0]["new"], "n10.txt");
    // The files run from n0 to n10, so the eighth newest is 10 - 7 = 3.
    EXPECT_EQ(reply["recent"][7]["new"], "n3.txt");
}

TEST(DashboardWords, WeekStartsOnMonday)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2026-12-31T12:00:00", "2026-12-28"}, // Thursday
        {"2026-12-28T00:00:00", "2026-12-28"}, // Monday itself
        {"2027-01-03T23:59:59", "2026-12-28"}, // Sunday, across the year
        {"2024-03-01T08:00:00", "2024-02-26"}, // across a leap February
    };
    for (const auto& [now, monday] : cases)
        EXPECT_EQ(dashboard::weekStart(now), monday) << now;
}

TEST(DashboardWords, GreetingByHourAndTimeSaved)
{
    // The hours sit on both sides of each change: 5 to 11 is morning, 12 to 17 afternoon, 18 to 22
    // evening, and the rest get the plain greeting.
    const std::vector<std::pair<int, std::string>> hours = {
        {4, "Hello"},           {5, "Good morning"},  {11, "Good morning"}, {12, "Good afternoon"},
        {17, "Good afternoon"}, {18, "Good evening"}, {22, "Good evening"}, {23, "Hello"}};
    for (const auto& [hour, text] : hours) {
        const Json g = dashboard::greetingFor(hour);
        EXPECT_EQ(g["text"], text) << hour;
        EXPECT_FALSE(g["emoji"].get<std::string>().empty()) << hour;
    }
    // Each file counts as 30 seconds. So 3000 files are 90000 seconds, still told as 25 hours,
    // while 6000 files are 50 hours and are told as 2 whole days.
    const std::vector<std::pair<std::int64_t, std::string>> saved = {
        {0, "0 seconds"}, {1, "30 seconds"},  {2, "1 minute"}, {100, "50 minutes"},
        {120, "1 hour"},  {3000, "25 hours"}, {6000, "2 days"}};
    for (const auto& [files, text] : saved)
        EXPECT_EQ(dashboard::timeSavedText(files), text) << files;
}

} // namespace
} // namespace dw::engine
