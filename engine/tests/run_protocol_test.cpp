// Copy and rename in place as the application drives them, and what a crash
// half-way through a rename leaves behind.
#include "engine_process.hpp"
#include "files/journal.hpp"
#include "files/operations.hpp"
#include "scan_fixtures.hpp"
#include "store/store.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using test::contentsOf;
using test::EngineProcess;
using test::readFile;
using test::runToEnd;
using test::TempDir;
using test::writeFile;

// A small batch: dated names, a text with its date inside, two files that
// are proposed the same name.
void makeBatch(const fs::path& root)
{
    fs::create_directories(root / "letters");
    test::writeJpeg(root / "IMG_20190704_101010.jpg", {{"Exif.Photo.DateTimeOriginal", "2019:07:04 10:10:10"}});
    test::writePdf(root / "statement.pdf", "<< /Title (March statement) /CreationDate (D:20240305120000) >>");
    writeFile(root / "letters/scan 2020-01-02.txt", "Dear Sir,\n");
    writeFile(root / "letters/copy 2020-01-02.txt", "Dear Madam,\n");
    test::backdateTree(root);
}

Json plan(EngineProcess& engine, const fs::path& folder, const std::string& tmpl = "{date}")
{
    engine.result("plan", {{"paths", {folder.string()}}, {"config", {{"file_template", tmpl}}}});
    Json ready = engine.finalStatus();
    EXPECT_EQ(ready["phase"], "ready") << ready.dump();
    return ready;
}

TEST(RunProtocol, CopyWritesTheProposedNamesAndLeavesOriginalsAlone)
{
    TempDir tmp;
    makeBatch(tmp / "in");
    const auto before = contentsOf(tmp / "in");
    EngineProcess engine(tmp / "settings");

    const Json refused = engine.call("execute", {{"mode", "copy"}, {"output", (tmp / "out").string()}});
    EXPECT_FALSE(refused["ok"].get<bool>()); // nothing planned yet

    const Json ready = plan(engine, tmp / "in");
    std::map<std::string, std::string> proposed; // rel path of the copy -> original's rel path
    for (const Json& item : ready["items"]) {
        const std::string rel = item["rel_dir"].get<std::string>();
        proposed[(fs::path(rel) / item["new_name"].get<std::string>()).string()] =
            (fs::path(rel) / item["original"].get<std::string>()).string();
    }
    ASSERT_EQ(proposed.size(), 4u); // the two letters got distinct names

    const fs::path out = tmp / "out" / "Renamed";
    engine.result("execute", {{"mode", "copy"}, {"output", out.string()}, {"exclude", Json::array()}});
    const Json done = runToEnd(engine);
    EXPECT_EQ(done["phase"], "finished");
    EXPECT_EQ(done["done"], 4);
    EXPECT_EQ(done["total"], 4);
    EXPECT_TRUE(done["errors"].empty()) << done.dump();

    const auto copies = contentsOf(out);
    ASSERT_EQ(copies.size(), proposed.size());
    for (const auto& [copy, original] : proposed) {
        ASSERT_TRUE(copies.count(copy)) << copy;
        EXPECT_EQ(copies.at(copy), before.at(original)) << copy;
    }
    EXPECT_TRUE(copies.count("2019-07-04.jpg"));
    EXPECT_EQ(contentsOf(tmp / "in"), before);
    // Kept times: the copy of a backdated file is backdated too.
    EXPECT_EQ(fs::last_write_time(out / "2019-07-04.jpg"), fs::last_write_time(tmp / "in/IMG_20190704_101010.jpg"));
}

TEST(RunProtocol, RenameInPlaceExcludesAndManualDates)
{
    TempDir tmp;
    makeBatch(tmp / "in");
    const auto before = contentsOf(tmp / "in");
    EngineProcess engine(tmp / "settings");
    Json ready = plan(engine, tmp / "in", "{date} - {name}");

    std::string key, excluded;
    for (const Json& item : ready["items"]) {
        if (item["original"] == "statement.pdf")
            key = item["key"];
        if (item["original"] == "copy 2020-01-02.txt")
            excluded = item["source_path"];
    }
    ASSERT_FALSE(key.empty());
    const Json changed = engine.result("set_manual_date", {{"key", key}, {"iso", "2011-11-11"}});
    bool renamed = false;
    for (const Json& item : changed["items"])
        if (item["key"] == key)
            renamed = item["new_name"].get<std::string>().rfind("2011-11-11", 0) == 0;
    EXPECT_TRUE(renamed) << changed.dump();

    engine.result("execute", {{"mode", "in_place"}, {"output", ""}, {"exclude", {excluded}}});
    const Json done = runToEnd(engine);
    EXPECT_EQ(done["phase"], "finished");
    EXPECT_EQ(done["done"], 3);

    const auto after = contentsOf(tmp / "in");
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.count("letters/copy 2020-01-02.txt")); // excluded: untouched
    bool manual = false;
    for (const auto& [name, bytes] : after)
        manual = manual || (name.rfind("2011-11-11", 0) == 0 && bytes == before.at("statement.pdf"));
    EXPECT_TRUE(manual);
    std::multiset<std::string> a, b;
    for (const auto& [n, bytes] : after)
        a.insert(bytes);
    for (const auto& [n, bytes] : before)
        b.insert(bytes);
    EXPECT_EQ(a, b); // nothing lost, nothing doubled

    // Once the run has ended, planning works again.
    EXPECT_EQ(plan(engine, tmp / "in")["phase"], "ready");
}

TEST(RunProtocol, StopEndsAfterTheCurrentFile)
{
    TempDir tmp;
    fs::create_directories(tmp / "many");
    for (int i = 0; i < 400; ++i)
        writeFile(tmp / "many" / ("IMG_20200101_" + std::to_string(100000 + i) + ".jpg"), std::string(20000, 'x'));
    test::backdateTree(tmp / "many");
    EngineProcess engine(tmp / "settings");
    plan(engine, tmp / "many");
    engine.result("execute", {{"mode", "copy"}, {"output", (tmp / "out").string()}});
    const Json planDuring = engine.call("plan", {{"paths", {(tmp / "many").string()}}, {"config", Json::object()}});
    engine.result("cancel");
    const Json done = runToEnd(engine);
    if (done["phase"] == "cancelled") {
        EXPECT_LT(done["done"].get<int>(), 400);
        EXPECT_FALSE(planDuring["ok"].get<bool>()) << planDuring.dump();
    } else {
        // The run was quicker than the requests; it still ended cleanly.
        EXPECT_EQ(done["phase"], "finished");
    }
    EXPECT_EQ(static_cast<int>(contentsOf(tmp / "out").size()), done["done"].get<int>());
}

// Kills the engine at random moments of a rename in place; after each restart
// every original's bytes exist exactly once, under its old or its new name, and
// the journal's settled record agrees with the disk.
TEST(RunProtocol, AKilledRenameNeverLosesOrDoublesAFile)
{
    TempDir tmp;
    const fs::path folder = tmp / "batch";
    fs::create_directories(folder);
    const int files = 300;
    std::multiset<std::string> originals;
    for (int i = 0; i < files; ++i) {
        const std::string bytes = "document " + std::to_string(i) + "\n";
        char name[64];
        std::snprintf(name, sizeof name, "IMG_2019%02d%02d_10%02d%02d.jpg", 1 + i % 12, 1 + i % 28, i / 60, i % 60);
        writeFile(folder / name, bytes);
        originals.insert(bytes);
    }
    test::backdateTree(folder);

    std::mt19937 rng(20261231);
    int cutHalfWay = 0;
    for (int round = 0; round < 8; ++round) {
        {
            EngineProcess engine(tmp / "settings");
            plan(engine, folder, "{date} - " + std::to_string(round));
            engine.result("execute", {{"mode", "in_place"}, {"output", ""}});
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
            engine.kill();
        }
        std::multiset<std::string> now;
        for (const auto& [name, bytes] : contentsOf(folder))
            now.insert(bytes);
        ASSERT_EQ(now, originals) << "after round " << round;

        // The next engine settles the journal when it opens the store.
        {
            EngineProcess engine(tmp / "settings");
            engine.result("settings_state");
        }
        auto store = Store::open(tmp / "settings");
        files::Journal journal(*store);
        const auto latest = journal.runs().front();
        int doneNow = 0;
        for (const auto& change : journal.changes(latest.id))
            doneNow += change.state == "done";
        if (latest.state == "interrupted" && doneNow > 0 && doneNow < files)
            ++cutHalfWay;
        for (const auto& run : journal.runs()) {
            EXPECT_NE(run.state, "running");
            for (const auto& change : journal.changes(run.id)) {
                EXPECT_NE(change.state, "pending");
                if (change.state == "done" && run.id == journal.runs().front().id)
                    EXPECT_TRUE(fs::exists(change.target)) << change.target;
            }
        }
    }
    // The kills must have landed inside runs for the checks above to mean anything.
    EXPECT_GE(cutHalfWay, 2);
}

// Every temporary file a killed copy leaves in the output's sub-folders is
// gone once the next engine has settled the journal.
TEST(RunProtocol, AKilledCopyIntoSubfoldersLeavesNoTemporaryFile)
{
    TempDir tmp;
    const fs::path folder = tmp / "batch";
    const std::string bytes(4 << 20, 'x'); // large enough for a kill to land inside a copy
    for (int i = 0; i < 12; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "year %d/deeper/IMG_2019%02d%02d_101010.jpg", 2000 + i % 6, 1 + i % 12,
                      1 + i % 28);
        fs::create_directories((folder / name).parent_path());
        writeFile(folder / name, bytes + std::to_string(i));
    }
    test::backdateTree(folder);

    const auto temporaries = [](const fs::path& root) {
        std::vector<std::string> found;
        if (fs::exists(root))
            for (const auto& e : fs::recursive_directory_iterator(root))
                if (e.path().filename().string().starts_with(files::kTemporaryPrefix))
                    found.push_back(fs::relative(e.path(), root).string());
        return found;
    };
    std::mt19937 rng(20261231);
    int leftByKills = 0;
    for (int round = 0; round < 10 && (round < 3 || leftByKills == 0); ++round) {
        const fs::path out = tmp / ("out " + std::to_string(round));
        {
            EngineProcess engine(tmp / "settings");
            plan(engine, folder);
            engine.result("execute", {{"mode", "copy"}, {"output", out.string()}});
            if (round % 2 == 0) {
                // At a random moment.
                std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 30000));
            } else {
                // Once a temporary file is there, however slow the machine is.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (temporaries(out).empty() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            engine.kill();
        }
        leftByKills += !temporaries(out).empty();
        {
            EngineProcess engine(tmp / "settings");
            engine.result("settings_state");
        }
        EXPECT_EQ(temporaries(out), std::vector<std::string>{}) << "after round " << round;
    }
    // The kills must have left temporary files for the check to mean anything.
    EXPECT_GE(leftByKills, 1);
}

} // namespace
} // namespace dw::engine
