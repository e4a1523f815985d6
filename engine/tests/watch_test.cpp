/*
 * Runs the folder watcher on a real inbox in a temporary folder and checks what it renames, leaves
 * alone, refuses and reports. The fixture shortens the settle time before the session starts. The
 * watcher works in the background, so tests poll until a state is reached and then wait a little
 * longer to see that nothing more changes. File texts carry a date, which has to turn up in the
 * new names.
 */
#include "methods/methods.hpp"
#include "support.hpp"
#include "watch/watcher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace dw::engine {
namespace {

// Must equal the value put into the environment in SetUp; the waits below are multiples of it.
constexpr auto kSettle = 150ms;

// Waits for `done` to hold, checking every 20 ms, at most `limit`.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the time, so it is tried at least once even with a limit of
    // zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string dated(int day)
{
    return "Invoice\nDate of issue: " + std::to_string(day) + " March 2021\nAmount due 120.00\n";
}

class Watch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("DATEWRIGHT_WATCH_SETTLE_MS", "150", 1);
        fs::create_directories(folder);
        // Created only after the variable is set, so that the session starts with the short settle
        // time.
        session = std::make_unique<test::LoopSession>(tmp / "settings");
    }
    void TearDown() override
    {
        // The watch ends while the session still exists. The temporary folder is a member and goes
        // only after both.
        endWatchAtExit();
        session.reset();
    }
    Json add(const fs::path& path) { return session->result("watch_add", {{"paths", {path.string()}}}); }
    // Reads the first folder only, so a test must have added one before.
    Json folderState() { return session->result("watch_state")["folders"][0]; }
    // The folder holds `count` files and none of `original`.
    bool renamedAll(const std::set<std::string>& original, std::size_t count)
    {
        // Checking the number as well catches files that were lost or overwritten, which the
        // absence of the old names alone would not show.
        const auto names = test::namesIn(folder);
        if (names.size() != count)
            return false;
        for (const auto& name : names)
            if (original.count(name))
                return false;
        return true;
    }
    // After the watcher has been still for two settle times, nothing changes.
    void expectStable()
    {
        const auto before = test::namesIn(folder);
        std::this_thread::sleep_for(3 * kSettle);
        EXPECT_EQ(test::namesIn(folder), before);
    }

    // Declared before the folder, whose path is built from it; members are initialised in this
    // order and destroyed in reverse.
    test::TempDir tmp;
    fs::path folder = tmp / "inbox";
    std::unique_ptr<test::LoopSession> session;
};

TEST_F(Watch, RefusesWhatCannotBeWatched)
{
    const fs::path file = tmp / "note.txt";
    test::writeFile(file, "x");
    fs::create_symlink(folder, tmp / "link");
    // Watched from the start, so that the link row below meets a folder that is already taken.
    add(folder);
    // HOME may be unset. The row then tries /root and expects the refusal for a system folder.
    const char* home = std::getenv("HOME");
    struct Case {
        std::string path;
        std::string says;
    } cases[] = {
        {"/", "whole computer"},
        {home ? home : "/root", home ? "home folder" : "system"},
        {"/usr/share", "system folder"},
        {"/etc", "system folder"},
        {file.string(), "not a folder"},
        {(tmp / "missing").string(), "cannot be found"},
        {"inbox", "not a full path"},
        {(tmp / "link").string(), "already watched"}, // the same folder through a link
        {(tmp / "settings").string(), "Datewright's own files"},
    };
    // Makes sure the folder exists, so that the refusal is about its being the engine's own and
    // not about a missing path.
    fs::create_directories(tmp / "settings");
    for (const Case& c : cases) {
        const Json reply = session->call("watch_add", {{"paths", {c.path}}});
        // A reply without ok counts as accepted here and fails the test.
        ASSERT_FALSE(reply.value("ok", true)) << c.path;
        EXPECT_NE(reply.dump().find(c.says), std::string::npos) << c.path << ": " << reply.dump();
    }
    const Json state = session->result("watch_state");
    ASSERT_EQ(state["folders"].size(), 1u);
    // The refused paths left the list as it was, and the folder is kept under its resolved path.
    EXPECT_EQ(state["folders"][0]["path"], fs::canonical(folder).string());
}

TEST_F(Watch, ArrivalsAreRenamedOnceWhenComplete)
{
    add(folder);
    // Written slowly in chunks, each shorter apart than the settle time.
    const fs::path slow = folder / "scan-a.txt";
    {
        std::ofstream out(slow);
        // Six pieces 50 ms apart take about 300 ms, twice the settle time. A watcher counting from
        // the first write instead of the last would take the file too early.
        for (int i = 0; i < 6; ++i) {
            out << (i == 0 ? dated(4) : std::string(200, 'x') + "\n") << std::flush;
            std::this_thread::sleep_for(kSettle / 3);
            ASSERT_TRUE(fs::exists(slow)) << "taken while still being written";
        }
    }
    // Moved in from elsewhere on the same file system.
    test::writeFile(tmp / "outside.txt", dated(5));
    // A rename brings the complete file in one step, with no write inside the watched folder to
    // react to.
    fs::rename(tmp / "outside.txt", folder / "moved.txt");
    // A partial download that is renamed when finished.
    test::writeFile(folder / "report.pdf.part", dated(6));
    // Long enough for a file with an ordinary name to have been taken.
    std::this_thread::sleep_for(2 * kSettle);
    ASSERT_TRUE(fs::exists(folder / "report.pdf.part")) << "a partial download was taken";
    fs::rename(folder / "report.pdf.part", folder / "report.txt");
    // Never taken: hidden files and lock files.
    test::writeFile(folder / ".hidden.txt", dated(7));
    test::writeFile(folder / "~$letter.docx", dated(7));

    const std::set<std::string> original{"scan-a.txt", "moved.txt", "report.txt"};
    // Five files: the three arrivals under new names, and the hidden and lock files that stay.
    ASSERT_TRUE(eventually([&] { return renamedAll(original, 5); })) << ::testing::PrintToString(test::namesIn(folder));
    expectStable();
    const auto names = test::namesIn(folder);
    EXPECT_TRUE(std::count(names.begin(), names.end(), ".hidden.txt"));
    EXPECT_TRUE(std::count(names.begin(), names.end(), "~$letter.docx"));
    for (const auto& name : names) {
        if (!name.starts_with(".") && !name.starts_with("~"))
            EXPECT_NE(name.find("2021"), std::string::npos) << name;
    }

    const Json state = folderState();
    // One rename for each arrival; a file renamed a second time under its new name would raise the
    // count.
    EXPECT_EQ(state["rename_count"], 3);
    ASSERT_EQ(state["recent"].size(), 3u);
    std::set<std::string> olds;
    for (const Json& entry : state["recent"])
        olds.insert(entry["old"].get<std::string>());
    EXPECT_EQ(olds, original);
}

TEST_F(Watch, AThousandArrivalsAtOnceAreAllRenamed)
{
    add(folder);
    fs::create_directories(tmp / "staging");
    std::set<std::string> original;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "doc" + std::to_string(i) + ".txt";
        // Days run from 1 to 28, so about 36 files share each date and their new names must still
        // differ.
        test::writeFile(tmp / "staging" / name, dated(1 + i % 28));
        original.insert(name);
    }
    // Everything is written beforehand, so the files arrive in one quick burst.
    for (const auto& name : original)
        fs::rename(tmp / "staging" / name, folder / name);
    ASSERT_TRUE(eventually([&] { return renamedAll(original, 1000); }, 60s));
    expectStable();
    EXPECT_EQ(folderState()["rename_count"], 1000);
}

TEST_F(Watch, PausedFoldersAreLeftAloneAndDeletedOnesReported)
{
    add(folder);
    // Resolved while the folder still exists, as canonical fails on a missing path; the later
    // requests need this text after the deletion.
    const std::string path = fs::canonical(folder).string();
    Json paused = session->result("watch_update", {{"path", path}, {"patch", {{"enabled", false}}}});
    EXPECT_EQ(paused["folders"][0]["enabled"], false);
    test::writeFile(folder / "while-paused.txt", dated(3));
    // Three settle times, well past the point where an enabled folder would have had its file
    // renamed.
    std::this_thread::sleep_for(3 * kSettle);
    EXPECT_EQ(test::namesIn(folder), std::vector<std::string>{"while-paused.txt"});

    session->result("watch_update", {{"path", path}, {"patch", {{"enabled", true}}}});
    fs::remove_all(folder);
    // The watcher notices the deletion in its own time, so the message has to be waited for.
    ASSERT_TRUE(eventually([&] { return !folderState()["message"].get<std::string>().empty(); }));
    const Json state = session->result("watch_state");
    EXPECT_EQ(state["folders"][0]["exists"], false);
    // The only folder is gone, so nothing is being watched, although its entry stays in the list.
    EXPECT_EQ(state["watching"], false);
    EXPECT_FALSE(state["message"].get<std::string>().empty());

    const Json bad = session->call("watch_update", {{"path", path}, {"patch", {{"enabled", true}, {"preset", "x"}}}});
    EXPECT_FALSE(bad.value("ok", true));
    // An entry can be removed although its folder no longer exists.
    EXPECT_EQ(session->result("watch_remove", {{"path", path}})["folders"].size(), 0u);
}

// An ending has to match as a whole and in any case: c.PART is transient, while partition.txt and
// temporal.doc only begin with similar letters.
TEST(WatchNames, TransientNamesAreNeverTaken)
{
    for (const char* name : {".hidden", "a.part", "b.crdownload", "c.PART", "~$doc.docx", "d.tmp", "e~", "#f#",
                             ".~lock.x.odt#", "g.nextcloud", "h.filepart"})
        EXPECT_TRUE(watch::isTransientName(name)) << name;
    for (const char* name : {"invoice.pdf", "scan 2021.jpg", "partition.txt", "temporal.doc"})
        EXPECT_FALSE(watch::isTransientName(name)) << name;
}

} // namespace
} // namespace dw::engine
