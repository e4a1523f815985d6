// A folder renamed through the engine, then put back through its history.
#include "engine_process.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using test::contentsOf;
using test::EngineProcess;
using test::runToEnd;
using test::TempDir;

TEST(HistoryProtocol, ARenamedFolderIsPutBackFromItsHistory)
{
    TempDir tmp;
    const fs::path in = tmp / "in";
    fs::create_directories(in / "letters");
    test::writeJpeg(in / "IMG_20190704_101010.jpg", {{"Exif.Photo.DateTimeOriginal", "2019:07:04 10:10:10"}});
    test::writeFile(in / "letters/scan 2020-01-02.txt", "Dear Sir,\n");
    test::writeFile(in / "letters/copy 2020-01-02.txt", "Dear Madam,\n");
    test::backdateTree(in);
    const auto before = contentsOf(in);

    EngineProcess engine(tmp / "settings");
    engine.result("plan", {{"paths", {in.string()}}, {"config", {{"file_template", "{date}"}}}});
    ASSERT_EQ(engine.finalStatus()["phase"], "ready");
    engine.result("execute", {{"mode", "in_place"}, {"output", ""}});
    ASSERT_EQ(runToEnd(engine)["phase"], "finished");
    ASSERT_NE(contentsOf(in), before);

    Json history = engine.result("history", {{"period", "week"}});
    ASSERT_EQ(history["runs"].size(), 1u) << history.dump();
    const Json run = history["runs"][0];
    EXPECT_EQ(run["undoable"], true);
    EXPECT_EQ(run["count"], 3);
    EXPECT_EQ(history["rerunnable"], 3);
    EXPECT_EQ(engine.result("rerun_paths", {{"period", "week"}})["paths"].size(), 3u);
    const Json detail = engine.result("run_detail", {{"run", run["run"]}});
    EXPECT_EQ(detail["changes"].size(), 3u);
    EXPECT_EQ(detail["message"], "");

    const Json undone = engine.result("undo", {{"run", run["run"]}, {"allow_delete", false}});
    EXPECT_EQ(undone["undone"], 3) << undone.dump();
    EXPECT_EQ(undone["skipped"], 0);
    EXPECT_TRUE(undone["errors"].empty());
    EXPECT_EQ(contentsOf(in), before); // every name and every byte as before

    history = engine.result("history", {{"period", "week"}});
    EXPECT_EQ(history["runs"][0]["undoable"], false);
    EXPECT_EQ(engine.result("dashboard")["totals"]["runs"], 1);
    // A run that is not in the journal is refused in words.
    EXPECT_FALSE(engine.call("undo", {{"run", "x"}, {"allow_delete", false}})["ok"].get<bool>());
    EXPECT_EQ(engine.result("clear_history")["forgotten"], 1);
    EXPECT_EQ(contentsOf(in), before);
}

} // namespace
} // namespace dw::engine
