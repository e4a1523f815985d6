// Folders built to lead the engine's writes elsewhere: links out of the
// dropped folder, links back up, a link swapped in while a run goes on, the
// engine's own folder dropped with the documents, an output folder holding a
// link. After each, every change in the whole temporary area must lie inside
// the folders the run may write to.
#include "engine_process.hpp"
#include "files/run.hpp"
#include "jobs/walk.hpp"
#include "store/store.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using test::EngineProcess;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Everything below `root` without following a link: each entry's kind and
// bytes (a file), target (a link) or nothing (a folder), with its inode.
std::map<std::string, std::string> listing(const fs::path& root)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const auto status = e.symlink_status();
        std::string what;
        if (fs::is_symlink(status))
            what = "link " + fs::read_symlink(e.path()).string();
        else if (fs::is_directory(status))
            what = "folder";
        else
            what = "file " + readFile(e.path());
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        out[fs::relative(e.path(), root).string()] = what + " #" + std::to_string(st.st_ino);
    }
    return out;
}

// The paths that are new, gone or changed between two listings.
std::vector<std::string> changedPaths(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after)
{
    std::vector<std::string> out;
    for (const auto& [path, what] : before)
        if (auto it = after.find(path); it == after.end() || it->second != what)
            out.push_back(path);
    for (const auto& [path, what] : after)
        if (!before.count(path))
            out.push_back(path);
    return out;
}

bool below(const std::string& path, const std::string& folder)
{
    return path == folder || path.starts_with(folder + "/");
}

// Fails the test for every change outside `allowed` (folders relative to the
// temporary area).
void expectChangesOnlyIn(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after, const std::vector<std::string>& allowed)
{
    for (const auto& path : changedPaths(before, after)) {
        const bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const auto& a) { return below(path, a); });
        EXPECT_TRUE(ok) << "written outside the allowed folders: " << path;
    }
}

// A tree outside the dropped folder whose names would be renamed if the
// engine ever reached them.
void makeOutside(const fs::path& tmp)
{
    fs::create_directories(tmp / "outside/sub");
    writeFile(tmp / "outside/note 2019-03-04.txt", "outside one");
    writeFile(tmp / "outside/sub/scan 2018-05-06.txt", "outside two");
}

struct HostileTree {
    const char* name;
    const char* mode;        // "in_place" or "copy"
    const char* settingsDir; // relative to the temporary area
    std::function<void(const fs::path& tmp)> build;
    std::vector<std::string> allowed; // where writes may land, besides the settings folder
    // What the run must have done, beyond writing nowhere else.
    std::function<void(const fs::path& tmp, const Json& planned, const Json& ran)> check;
};

void PrintTo(const HostileTree& tree, std::ostream* out)
{
    *out << tree.name;
}

std::vector<std::string> errorsOf(const Json& reply)
{
    std::vector<std::string> out;
    for (const auto& e : reply.value("errors", Json::array()))
        out.push_back(e.get<std::string>());
    return out;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.starts_with(start); });
}

std::vector<std::string> rowPaths(const Json& planned)
{
    std::vector<std::string> out;
    for (const auto& row : planned["items"])
        out.push_back(row["source_path"].get<std::string>());
    return out;
}

const std::vector<HostileTree>& hostileTrees()
{
    static const std::vector<HostileTree> trees = {
        {"LinkToAFolderOutside",
         "in_place",
         "settings",
         [](const fs::path& tmp) {
             writeFile(tmp / "drop/scan 2020-01-02.txt", "mine");
             fs::create_directory_symlink(tmp / "outside", tmp / "drop/elsewhere");
         },
         {"drop"},
         [](const fs::path& tmp, const Json& planned, const Json&) {
             EXPECT_EQ(rowPaths(planned), (std::vector<std::string>{(tmp / "drop/scan 2020-01-02.txt").string()}));
             EXPECT_TRUE(hasLine(errorsOf(planned), "elsewhere: left out, it is a link to a folder outside"))
                 << planned["errors"].dump();
             EXPECT_EQ(readFile(tmp / "drop/2020-01-02.txt"), "mine");
         }},
        {"LinkToAFolderOutsideCopied",
         "copy",
         "settings",
         [](const fs::path& tmp) {
             fs::create_directories(tmp / "drop/sub");
             writeFile(tmp / "drop/sub/scan 2020-01-02.txt", "mine");
             fs::create_directory_symlink(tmp / "outside", tmp / "drop/sub/elsewhere");
         },
         {"out"},
         [](const fs::path& tmp, const Json&, const Json& ran) {
             EXPECT_TRUE(errorsOf(ran).empty()) << ran.dump();
             EXPECT_EQ(readFile(tmp / "out/sub/2020-01-02.txt"), "mine");
             EXPECT_FALSE(fs::exists(tmp / "out/sub/elsewhere"));
         }},
        {"LinkInsidePointingBackUp",
         "in_place",
         "settings",
         [](const fs::path& tmp) {
             fs::create_directories(tmp / "drop/a");
             writeFile(tmp / "drop/a/scan 2020-01-02.txt", "one");
             writeFile(tmp / "drop/letter 2021-02-03.txt", "two");
             fs::create_directory_symlink(tmp / "drop", tmp / "drop/a/up");
             fs::create_directory_symlink("..", tmp / "drop/a/parent");
             fs::create_symlink(tmp / "drop/letter 2021-02-03.txt", tmp / "drop/a/same letter.txt");
         },
         {"drop"},
         [](const fs::path& tmp, const Json& planned, const Json& ran) {
             // Each file once, where it lies; the links inside add nothing.
             EXPECT_EQ(rowPaths(planned), (std::vector<std::string>{(tmp / "drop/a/scan 2020-01-02.txt").string(),
                                                                    (tmp / "drop/letter 2021-02-03.txt").string()}));
             EXPECT_TRUE(errorsOf(ran).empty()) << ran.dump();
             EXPECT_EQ(readFile(tmp / "drop/a/2020-01-02.txt"), "one");
             EXPECT_EQ(readFile(tmp / "drop/2021-02-03.txt"), "two");
         }},
        {"LinkToAFileOutside",
         "in_place",
         "settings",
         [](const fs::path& tmp) {
             writeFile(tmp / "drop/scan 2020-01-02.txt", "mine");
             fs::create_symlink(tmp / "outside/note 2019-03-04.txt", tmp / "drop/note 2019-03-04.txt");
         },
         {"drop"},
         [](const fs::path& tmp, const Json& planned, const Json& ran) {
             // Listed (its date is read through the link) but never renamed in place.
             EXPECT_EQ(planned["items"].size(), 2u);
             EXPECT_TRUE(hasLine(errorsOf(ran), "note 2019-03-04.txt: It is a link")) << ran.dump();
             EXPECT_TRUE(fs::is_symlink(tmp / "drop/note 2019-03-04.txt"));
             EXPECT_EQ(readFile(tmp / "drop/2020-01-02.txt"), "mine");
         }},
        {"SettingsFolderInsideTheDroppedFolder",
         "in_place",
         "drop/Datewright settings",
         [](const fs::path& tmp) { writeFile(tmp / "drop/scan 2020-01-02.txt", "mine"); },
         {"drop"},
         [](const fs::path& tmp, const Json& planned, const Json&) {
             EXPECT_EQ(rowPaths(planned), (std::vector<std::string>{(tmp / "drop/scan 2020-01-02.txt").string()}));
             EXPECT_TRUE(hasLine(errorsOf(planned), "Datewright settings: left out")) << planned["errors"].dump();
             EXPECT_TRUE(fs::exists(tmp / "drop/Datewright settings/datewright.db"));
             EXPECT_TRUE(fs::exists(tmp / "drop/Datewright settings/engine.lock"));
         }},
        {"SettingsFolderDroppedItself",
         "in_place",
         "drop",
         [](const fs::path& tmp) { fs::create_directories(tmp / "drop"); },
         {},
         [](const fs::path& tmp, const Json& planned, const Json&) {
             EXPECT_TRUE(planned["items"].empty()) << planned["items"].dump();
             EXPECT_TRUE(fs::exists(tmp / "drop/datewright.db"));
         }},
        {"OutputFolderHoldingALink",
         "copy",
         "settings",
         [](const fs::path& tmp) {
             fs::create_directories(tmp / "drop/sub");
             writeFile(tmp / "drop/sub/scan 2020-01-02.txt", "mine");
             writeFile(tmp / "drop/top 2021-02-03.txt", "top");
             fs::create_directories(tmp / "out");
             fs::create_directory_symlink(tmp / "outside", tmp / "out/sub");
         },
         {"out"},
         [](const fs::path& tmp, const Json&, const Json& ran) {
             EXPECT_TRUE(hasLine(errorsOf(ran), "scan 2020-01-02.txt: The folder")) << ran.dump();
             EXPECT_EQ(readFile(tmp / "out/2021-02-03.txt"), "top");
             EXPECT_TRUE(fs::is_symlink(tmp / "out/sub"));
         }},
        {"OutputFileNameTakenByALink",
         "copy",
         "settings",
         [](const fs::path& tmp) {
             writeFile(tmp / "drop/scan 2020-01-02.txt", "mine");
             fs::create_directories(tmp / "out");
             fs::create_symlink(tmp / "outside/note 2019-03-04.txt", tmp / "out/2020-01-02.txt");
         },
         {"out"},
         [](const fs::path& tmp, const Json&, const Json&) {
             EXPECT_EQ(readFile(tmp / "out/2020-01-02 (2).txt"), "mine");
             EXPECT_TRUE(fs::is_symlink(tmp / "out/2020-01-02.txt"));
         }},
    };
    return trees;
}

class HostileTrees : public ::testing::TestWithParam<HostileTree> {};

TEST_P(HostileTrees, WritesStayInsideTheChosenFolders)
{
    const HostileTree& tree = GetParam();
    TempDir tmp;
    makeOutside(tmp.path());
    fs::create_directories(tmp / "drop");
    tree.build(tmp.path());
    test::backdateTree(tmp.path());

    EngineProcess engine(tmp / tree.settingsDir);
    // Undated files would be named by their file dates: the engine's own
    // files would be renamed if they were ever planned.
    engine.result("settings_update", {{"patch", {{"undated_mode", "file_date"}}}});
    const auto before = listing(tmp.path());

    engine.result("plan", {{"paths", {(tmp / "drop").string()}}, {"config", {{"file_template", "{date}"}}}});
    const Json planned = engine.finalStatus();
    ASSERT_EQ(planned["phase"], "ready") << planned.dump();
    Json params = {{"mode", tree.mode}, {"output", std::string(tree.mode) == "copy" ? (tmp / "out").string() : ""}};
    engine.result("execute", params);
    Json ran;
    for (int i = 0; i < 4000; ++i) {
        ran = engine.result("status");
        if (ran["phase"] != "running")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(ran["phase"], "finished") << ran.dump();
    const auto after = listing(tmp.path());

    std::vector<std::string> allowed = tree.allowed;
    allowed.push_back(tree.settingsDir);
    expectChangesOnlyIn(before, after, allowed);
    // Nothing outside was touched at all.
    for (const auto& path : changedPaths(before, after))
        EXPECT_FALSE(below(path, "outside")) << path;
    tree.check(tmp.path(), planned, ran);
}

INSTANTIATE_TEST_SUITE_P(Engine, HostileTrees, ::testing::ValuesIn(hostileTrees()),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder of the plan is swapped for a link to another tree while the run
// is paused between files: no write follows the link.
TEST(HostileTreesDuringARun, AFolderSwappedForALinkIsNeverWrittenThrough)
{
    for (const std::string mode : {"in_place", "copy"}) {
        SCOPED_TRACE(mode);
        TempDir tmp;
        makeOutside(tmp.path());
        fs::create_directories(tmp / "drop/sub");
        fs::create_directories(tmp / "out");
        writeFile(tmp / "drop/first 2020-01-02.txt", "first");
        // The same names as the files outside, so that a write through the
        // link would land on them.
        writeFile(tmp / "drop/sub/scan 2018-05-06.txt", "mine");
        auto store = Store::open(tmp / "settings");

        files::RunOrder order{mode, mode == "copy" ? tmp / "out" : fs::path(), "", {}};
        order.items = {
            {tmp / "drop/first 2020-01-02.txt", "", "2020-01-02.txt", {}},
            {tmp / "drop/sub/scan 2018-05-06.txt", "sub", "2018-05-06.txt", {}},
        };
        const auto before = listing(tmp.path());
        files::RunState state;
        state.beforeItem = [&](std::size_t index) {
            if (index != 1)
                return;
            const fs::path swapIn = mode == "copy" ? tmp / "out/sub" : tmp / "drop/sub";
            if (mode == "copy")
                fs::create_directories(tmp / "out/sub");
            fs::rename(swapIn, tmp / "drop/moved away");
            fs::create_directory_symlink(tmp / "outside/sub", swapIn);
        };
        files::performRun(*store, order, state);
        const auto after = listing(tmp.path());

        EXPECT_EQ(state.phase, "finished");
        ASSERT_EQ(state.errors.size(), 1u);
        EXPECT_TRUE(state.errors[0].starts_with("scan 2018-05-06.txt: The folder")) << state.errors[0];
        EXPECT_EQ(state.done, 2);
        expectChangesOnlyIn(before, after, {mode == "copy" ? "out" : "drop", "drop", "settings"});
        EXPECT_EQ(readFile(tmp / "outside/sub/scan 2018-05-06.txt"), "outside two");
        EXPECT_FALSE(fs::exists(tmp / "outside/sub/2018-05-06.txt"));
    }
}

// The dropped folder itself is swapped for a link to a tree holding the same
// names. Before the run first opens it: nothing is renamed, as the files
// there are not the ones the proposal examined. Once open: the run goes on
// in the folder it opened.
TEST(HostileTreesDuringARun, ADroppedFolderSwappedForALinkIsNeverRenamedIn)
{
    for (const std::size_t swapAt : {std::size_t(0), std::size_t(1)}) {
        SCOPED_TRACE(swapAt);
        TempDir tmp;
        fs::create_directories(tmp / "drop");
        fs::create_directories(tmp / "outside");
        const std::vector<std::string> names = {"first.txt", "second.txt", "third.txt"};
        files::RunOrder order{"in_place", {}, "", {}};
        for (const auto& n : names) {
            writeFile(tmp / "drop" / n, "mine");
            writeFile(tmp / "outside" / n, "outside");
            documents::FileFacts facts;
            int error = 0;
            ASSERT_TRUE(jobs::examine((tmp / "drop" / n).string(), facts, error));
            files::RunItem item{tmp / "drop" / n, "", "renamed " + n, {}, {}};
            item.dev = facts.dev;
            item.ino = facts.ino;
            order.items.push_back(std::move(item));
        }
        auto store = Store::open(tmp / "settings");
        const auto before = listing(tmp.path());
        files::RunState state;
        state.beforeItem = [&](std::size_t index) {
            if (index != swapAt)
                return;
            fs::rename(tmp / "drop", tmp / "moved away");
            fs::create_directory_symlink(tmp / "outside", tmp / "drop");
        };
        files::performRun(*store, order, state);
        const auto after = listing(tmp.path());

        for (const auto& path : changedPaths(before, after))
            EXPECT_FALSE(below(path, "outside")) << path;
        for (const auto& n : names)
            EXPECT_EQ(readFile(tmp / "outside" / n), "outside");
        if (swapAt == 0) {
            EXPECT_EQ(state.errors.size(), names.size());
            for (const auto& e : state.errors)
                EXPECT_NE(e.find("It is not the file that was planned"), std::string::npos) << e;
            EXPECT_EQ(readFile(tmp / "moved away/first.txt"), "mine");
        } else {
            EXPECT_TRUE(state.errors.empty()) << state.errors.front();
            for (const auto& n : names)
                EXPECT_EQ(readFile(tmp / "moved away" / ("renamed " + n)), "mine");
        }
    }
}

} // namespace
} // namespace dw::engine
