/*
 * Drives the engine through its named calls as the application would and checks that files dropped
 * on the menu are copied, renamed by date, into a watched folder. A drop goes through menu_plan,
 * polling of menu_status until the scan ends, menu_execute, and polling again until the copying
 * ends. The tests share a fixture with a watched folder, a place outside it and a running session.
 * They check above all that originals stay untouched, that existing names are kept and that the
 * watcher leaves the engine's own files alone.
 */
#include "methods/methods.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace dw::engine {
namespace {

// A document with one clear date, so that the new name can be foretold: day 4 gives 2021-03-04.
std::string dated(int day)
{
    return "Invoice\nDate of issue: " + std::to_string(day) + " March 2021\nAmount due 120.00\n";
}

// Files dropped on the tray item, against a real watched folder in the engine
// of this process.
class MenuDrop : public ::testing::Test {
protected:
    // The order matters: the settle time is set before the session starts, and the folder is
    // created before it is watched and resolved, since canonical fails on a path that does not
    // exist. The tests name the folder by that resolved path, which can differ from the plain one
    // when the temporary folder lies behind a link.
    void SetUp() override
    {
        ::setenv("DATEWRIGHT_WATCH_SETTLE_MS", "150", 1);
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        session = std::make_unique<test::LoopSession>(tmp / "settings");
        session->result("watch_add", {{"paths", {folder.string()}}});
        real = fs::canonical(folder);
    }
    // The menu and the watch are ended while the session still exists; it goes last.
    void TearDown() override
    {
        endMenuAtExit();
        endWatchAtExit();
        session.reset();
    }

    // Polls menu_status as the application does until the phase leaves `working`.
    Json until(const std::string& working, std::int64_t job = 0)
    {
        for (int i = 0; i < 4000; ++i) {
            Json s = session->result("menu_status", {{"job", job}});
            if (s["phase"] != working)
                return s;
            std::this_thread::sleep_for(5ms);
        }
        ADD_FAILURE() << "the drop never left " << working;
        return {};
    }
    // Plans and copies `paths` into the folder; the final status.
    Json drop(const std::vector<std::string>& paths)
    {
        session->result("menu_plan", {{"paths", paths}, {"folder_path", real.string()}});
        const Json planned = until("scanning");
        if (planned["phase"] != "ready")
            return planned;
        session->result("menu_execute", {{"mode", "copy"}, {"output", real.string()}});
        return until("running");
    }
    // A set, so two listings can be compared whatever order the folder gives its entries in.
    std::set<std::string> names(const fs::path& dir)
    {
        const auto list = test::namesIn(dir);
        return {list.begin(), list.end()};
    }

    test::TempDir tmp;
    fs::path folder = tmp / "inbox";
    fs::path elsewhere = tmp / "desk";
    fs::path real;
    std::unique_ptr<test::LoopSession> session;
};

// Follows one drop to its end: copies made, originals unchanged, no second renaming by the
// watcher, and a single run in History that can be undone. The wait is four settle times, 600 ms,
// so a watcher that took the copies for new files would have had time to act.
TEST_F(MenuDrop, CopiesRenamedIntoTheFolderJournalledAndNeverRenamedAgain)
{
    test::writeFile(elsewhere / "scan-a.txt", dated(4));
    test::writeFile(elsewhere / "scan-b.txt", dated(5));
    const auto before = test::contentsOf(elsewhere);

    const Json idle = session->result("menu_status");
    EXPECT_EQ(idle["phase"], "idle");

    const Json end = drop({(elsewhere / "scan-a.txt").string(), (elsewhere / "scan-b.txt").string()});
    ASSERT_EQ(end["phase"], "finished") << end.dump();
    EXPECT_EQ(end["done"], 2);
    EXPECT_EQ(end["errors"], Json::array());
    EXPECT_EQ(test::contentsOf(elsewhere), before) << "the dropped originals changed";

    const auto filed = names(folder);
    ASSERT_EQ(filed.size(), 2u);
    for (const std::string& name : filed) {
        EXPECT_NE(name.find("2021-03-0"), std::string::npos) << name;
        EXPECT_EQ(name.find("scan-"), std::string::npos) << name;
    }
    // The watcher takes the engine's own copies for no arrival.
    std::this_thread::sleep_for(4 * 150ms);
    EXPECT_EQ(names(folder), filed);
    EXPECT_EQ(session->result("watch_state")["folders"][0]["rename_count"], 0);

    // One copy run in History, into the folder, whose copies History can remove.
    const Json history = session->result("history", {{"period", "week"}});
    ASSERT_EQ(history["runs"].size(), 1u) << history.dump();
    const Json run = history["runs"][0];
    EXPECT_EQ(run["copies"], 2);
    EXPECT_EQ(run["removable"], true);
    EXPECT_EQ(run["where"], real.string());
    // Undoing a copy means deleting it, hence allow_delete. The folder must then be empty again.
    const Json undone = session->result("undo", {{"run", run["run"]}, {"allow_delete", true}});
    EXPECT_TRUE(names(folder).empty()) << undone.dump();
}

TEST_F(MenuDrop, ACopyNeverTakesANameAlreadyInTheFolder)
{
    test::writeFile(elsewhere / "scan-a.txt", dated(4));
    ASSERT_EQ(drop({(elsewhere / "scan-a.txt").string()})["phase"], "finished");
    const auto first = names(folder);
    ASSERT_EQ(first.size(), 1u);
    const fs::path taken = folder / *first.begin();
    // The content is changed but the name kept, so that an overwritten file would show by its text
    // and not only by the number of files.
    test::writeFile(taken, "already here");

    // The same document dropped again would take the same name.
    const Json end = drop({(elsewhere / "scan-a.txt").string()});
    ASSERT_EQ(end["phase"], "finished") << end.dump();
    EXPECT_EQ(end["done"], 1);
    EXPECT_EQ(test::readFile(taken), "already here");
    EXPECT_EQ(names(folder).size(), 2u);
}

// Two kinds of source are turned down: a file already in the folder, and a folder that contains
// the watched one, here the temporary folder itself. If nothing else was dropped the plan ends in
// "error" and cannot be executed. Next to a valid file the same refusal is only listed in errors,
// and the drop still ends as "finished".
TEST_F(MenuDrop, SourcesInTheFolderAreLeftWhereTheyAre)
{
    // Paused, so that its watcher leaves the file put there; a paused folder still takes drops.
    session->result("watch_update", {{"path", real.string()}, {"patch", {{"enabled", false}}}});
    test::writeFile(folder / "inside.txt", dated(6));
    fs::create_directories(tmp / "outer");
    test::writeFile(elsewhere / "scan-a.txt", dated(4));

    // Only sources that are in the folder, or hold it: nothing to file.
    session->result("menu_plan", {{"paths", {(folder / "inside.txt").string(), tmp.path().string()}},
                                  {"folder_path", real.string()}});
    const Json refused = until("scanning");
    EXPECT_EQ(refused["phase"], "error");
    ASSERT_EQ(refused["errors"].size(), 2u) << refused.dump();
    EXPECT_NE(refused["errors"][0].get<std::string>().find("inside.txt\" is already in inbox"), std::string::npos);
    EXPECT_NE(refused["errors"][1].get<std::string>().find("holds inbox"), std::string::npos);
    // call hands back the whole reply with its ok flag, so a refusal can be examined; it is used
    // here and below wherever a request is expected to fail.
    const Json execute = session->call("menu_execute", {{"mode", "copy"}, {"output", real.string()}});
    EXPECT_FALSE(execute["ok"].get<bool>());

    // With a file from elsewhere the drop files that one and says what it left.
    const Json end = drop({(folder / "inside.txt").string(), (elsewhere / "scan-a.txt").string()});
    ASSERT_EQ(end["phase"], "finished") << end.dump();
    EXPECT_EQ(end["done"], 1);
    ASSERT_EQ(end["errors"].size(), 1u);
    EXPECT_TRUE(fs::exists(folder / "inside.txt"));
}

// One drop at a time: a second plan is refused while the first is read, and a plan can only be
// executed by copying into its own folder. The refused requests in between must leave the first
// plan usable, as it is executed after them.
TEST_F(MenuDrop, DropsNeverCross)
{
    const fs::path other = tmp / "other";
    fs::create_directories(other);
    session->result("watch_add", {{"paths", {other.string()}}});
    // Enough files that the first drop is still being read or copied.
    std::vector<std::string> many;
    // The days run from 1 to 28 and start again, so file 0 and file 28 hold the same text. That
    // 400 separate names are found at the end therefore also shows that no copy replaced another.
    for (int i = 0; i < 400; ++i) {
        test::writeFile(elsewhere / ("f" + std::to_string(i) + ".txt"), dated(1 + i % 28));
        many.push_back((elsewhere / ("f" + std::to_string(i) + ".txt")).string());
    }
    test::writeFile(tmp / "late.txt", dated(9));

    const Json first = session->result("menu_plan", {{"paths", many}, {"folder_path", real.string()}});
    const std::int64_t job = first["job"].get<std::int64_t>();
    const Json second = session->call("menu_plan",
                                      {{"paths", {(tmp / "late.txt").string()}}, {"folder_path", other.string()}});
    EXPECT_FALSE(second["ok"].get<bool>()) << "a second drop was planned while the first was read";
    EXPECT_NE(second.value("error", "").find("still being filed"), std::string::npos) << second.dump();

    ASSERT_EQ(until("scanning", job)["phase"], "ready");
    // Copies go only into the folder the drop was planned for.
    const Json wrongFolder = session->call("menu_execute",
                                           {{"mode", "copy"}, {"output", fs::canonical(other).string()}, {"job", job}});
    EXPECT_FALSE(wrongFolder["ok"].get<bool>());
    EXPECT_FALSE(session->call("menu_execute", {{"mode", "in_place"}, {"output", real.string()}})["ok"].get<bool>());
    EXPECT_FALSE(session->call("menu_status", {{"job", job + 1}})["ok"].get<bool>());

    session->result("menu_execute", {{"mode", "copy"}, {"output", real.string()}, {"job", job}});
    // Either answer is allowed, since the copying may already be over when the request arrives. If
    // the plan was accepted it must have a later job number. The other folder stays empty in both
    // cases, as planning alone copies nothing.
    const Json busy = session->call("menu_plan",
                                    {{"paths", {(tmp / "late.txt").string()}}, {"folder_path", other.string()}});
    const Json end = until("running", job);
    ASSERT_EQ(end["phase"], "finished") << end.dump();
    EXPECT_EQ(end["done"], 400);
    EXPECT_EQ(names(folder).size(), 400u);
    EXPECT_TRUE(names(other).empty());
    if (busy["ok"].get<bool>()) {
        // Planned only if the copying had ended already.
        EXPECT_GT(busy["result"]["job"].get<std::int64_t>(), job);
    }

    // Once it has ended the next drop is taken, into its own folder.
    session->result("menu_plan", {{"paths", {(tmp / "late.txt").string()}}, {"folder_path", other.string()}});
    ASSERT_EQ(until("scanning")["phase"], "ready");
    session->result("menu_execute", {{"mode", "copy"}, {"output", other.string()}});
    ASSERT_EQ(until("running")["phase"], "finished");
    EXPECT_EQ(names(other).size(), 1u);
    EXPECT_EQ(names(folder).size(), 400u);
}

// An existing but unwatched folder, an empty list of files and a request without a folder. The
// expected words are searched in the whole reply, so it does not matter which part of it carries
// them.
TEST_F(MenuDrop, RefusesWhatIsNotAWatchedFolder)
{
    test::writeFile(elsewhere / "scan-a.txt", dated(4));
    const std::string file = (elsewhere / "scan-a.txt").string();
    struct Case {
        Json params;
        std::string says;
    } cases[] = {
        {{{"paths", {file}}, {"folder_path", elsewhere.string()}}, "not a watched folder"},
        {{{"paths", Json::array()}, {"folder_path", real.string()}}, "at least one file"},
        {{{"paths", {file}}}, "folder_path"},
    };
    for (const Case& c : cases) {
        const Json reply = session->call("menu_plan", c.params);
        ASSERT_FALSE(reply["ok"].get<bool>()) << c.params.dump();
        EXPECT_NE(reply.dump().find(c.says), std::string::npos) << reply.dump();
    }
    EXPECT_TRUE(names(elsewhere).size() == 1 && names(folder).empty());
}

// Sets a task on the watched folder and names none in the drop, so the file name template and the
// CSV report can only come from the folder's settings.
TEST_F(MenuDrop, TheFoldersTaskAndItsOutputsApply)
{
    const Json made = session->result("preset_new");
    const std::string task = made["created"].get<std::string>();
    session->result("preset_update", {{"name", task},
                                      {"patch",
                                       {{"file_template", "Filed {date}"},
                                        {"report", {{"enabled", true}, {"pdf", false}, {"csv", true}}}}}});
    session->result("watch_update", {{"path", real.string()}, {"patch", {{"preset", task}}}});
    test::writeFile(elsewhere / "scan-a.txt", dated(4));

    const Json end = drop({(elsewhere / "scan-a.txt").string()});
    ASSERT_EQ(end["phase"], "finished") << end.dump();
    bool renamed = false, report = false;
    // The folder now holds the copy and the report, in no fixed order, so both are looked for
    // among all names. Only the start of the copy's name is compared, leaving room for the
    // extension.
    for (const std::string& name : names(folder)) {
        renamed = renamed || name.starts_with("Filed 2021-03-04");
        report = report || (name.starts_with("Datewright report") && name.ends_with(".csv"));
    }
    EXPECT_TRUE(renamed) << ::testing::PrintToString(names(folder));
    EXPECT_TRUE(report) << ::testing::PrintToString(names(folder));
    // The report is the engine's own write too: still there, unrenamed, after the settle time.
    const auto filed = names(folder);
    std::this_thread::sleep_for(4 * 150ms);
    EXPECT_EQ(names(folder), filed);
    const Json history = session->result("history", {{"period", "week"}});
    // The report must not appear in History as a run of its own, and the one run has to name the
    // task it used.
    ASSERT_EQ(history["runs"].size(), 1u);
    EXPECT_NE(history["runs"][0]["summary"].get<std::string>().find("with the task \"" + task + "\""),
              std::string::npos)
        << history.dump();
}

} // namespace
} // namespace dw::engine
