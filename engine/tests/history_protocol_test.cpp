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
    // The photo's date is in its Exif data, the letters' dates are in their names. Both letters
    // have the date 2020-01-02 in one folder, so the template "{date}" alone would give them the
    // same name; the counts of 3 below show that neither was dropped.
    test::writeJpeg(in / "IMG_20190704_101010.jpg", {{"Exif.Photo.DateTimeOriginal", "2019:07:04 10:10:10"}});
    test::writeFile(in / "letters/scan 2020-01-02.txt", "Dear Sir,\n");
    test::writeFile(in / "letters/copy 2020-01-02.txt", "Dear Madam,\n");
    test::backdateTree(in);
    const auto before = contentsOf(in);

    // The settings folder lies beside "in", not inside it, so the engine's own files never show up
    // in the comparisons with `before`.
    EngineProcess engine(tmp / "settings");
    engine.result("plan", {{"paths", {in.string()}}, {"config", {{"file_template", "{date}"}}}});
    ASSERT_EQ(engine.finalStatus()["phase"], "ready");
    engine.result("execute", {{"mode", "in_place"}, {"output", ""}});
    ASSERT_EQ(runToEnd(engine)["phase"], "finished");
    // Without this check a run that renamed nothing would let the later comparison with `before`
    // pass although the undo did no work.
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

    // An in-place run is reversed by renaming, so no permission to delete is given.
    const Json undone = engine.result("undo", {{"run", run["run"]}, {"allow_delete", false}});
    EXPECT_EQ(undone["undone"], 3) << undone.dump();
    EXPECT_EQ(undone["skipped"], 0);
    EXPECT_TRUE(undone["errors"].empty());
    EXPECT_EQ(contentsOf(in), before); // every name and every byte as before

    history = engine.result("history", {{"period", "week"}});
    // An undone run stays listed and still counts on the dashboard; it only stops being undoable.
    EXPECT_EQ(history["runs"][0]["undoable"], false);
    EXPECT_EQ(engine.result("dashboard")["totals"]["runs"], 1);
    // A run that is not in the journal is refused in words.
    EXPECT_FALSE(engine.call("undo", {{"run", "x"}, {"allow_delete", false}})["ok"].get<bool>());
    // Forgetting removes the one run from the journal and leaves the files as they are.
    EXPECT_EQ(engine.result("clear_history")["forgotten"], 1);
    EXPECT_EQ(contentsOf(in), before);
}

// A run's rename sheet written and taken back through the engine's methods:
// only a sheet of the run it is dropped on is applied, as a run of its own.
TEST(HistoryProtocol, ARenameSheetGoesOutAndComesBack)
{
    TempDir tmp;
    const fs::path in = tmp / "in";
    fs::create_directories(in);
    test::writeFile(in / "scan 2020-01-02.txt", "Dear Sir,\n");
    test::writeFile(in / "scan 2021-03-04.txt", "Dear Madam,\n");
    test::backdateTree(in);

    EngineProcess engine(tmp / "settings");
    engine.result("plan", {{"paths", {in.string()}}, {"config", {{"file_template", "{date}"}}}});
    ASSERT_EQ(engine.finalStatus()["phase"], "ready");
    engine.result("execute", {{"mode", "in_place"}, {"output", ""}});
    ASSERT_EQ(runToEnd(engine)["phase"], "finished");
    // Run ids travel as strings in the protocol, and this one is passed back unchanged in the
    // calls below.
    const std::string run = engine.result("history", {{"period", "week"}})["runs"][0]["run"];

    const fs::path sheet = tmp / "sheet.csv";
    const Json written = engine.result("rename_sheet_export", {{"run", run}, {"path", sheet.string()}});
    EXPECT_EQ(written["ok"], true) << written.dump();
    std::string text = test::readFile(sheet);
    // The new name is the last cell of a row, so the line ending pins the match to it; the same
    // text in the current-name cell is followed by a comma. Only the name is replaced, and the
    // line ending stays.
    const auto at = text.find("2020-01-02.txt\r\n");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, std::string("2020-01-02.txt").size(), "2020-01-02 Letter to the bank.txt");
    test::writeFile(sheet, text);

    // Dropped on another run: refused, nothing renamed.
    const Json refused = engine.result("rename_sheet_import", {{"path", sheet.string()}, {"run", "999"}});
    EXPECT_EQ(refused["ok"], false);
    EXPECT_FALSE(fs::exists(in / "2020-01-02 Letter to the bank.txt"));

    const Json applied = engine.result("rename_sheet_import", {{"path", sheet.string()}, {"run", run}});
    EXPECT_EQ(applied["ok"], true) << applied.dump();
    // Two rows come back but only one asks for a different name, so one file is counted.
    EXPECT_EQ(applied["message"], "1 file renamed from the sheet.");
    EXPECT_EQ(test::readFile(in / "2020-01-02 Letter to the bank.txt"), "Dear Sir,\n");
    const Json history = engine.result("history", {{"period", "week"}});
    ASSERT_EQ(history["runs"].size(), 2u);
    // The newest run is listed first, so the sheet's run stands before the one it corrects.
    EXPECT_EQ(history["runs"][0]["run"], applied["run"]);
    EXPECT_EQ(history["runs"][0]["undoable"], true);
    // The first run's undo still puts every file back.
    EXPECT_EQ(engine.result("undo", {{"run", run}, {"allow_delete", false}})["undone"], 2);
    // The first file had been renamed twice by now, and the sheet's run was not undone first. The
    // undo has to follow it from the letter's name back to its scan name.
    EXPECT_TRUE(fs::exists(in / "scan 2020-01-02.txt"));
    EXPECT_TRUE(fs::exists(in / "scan 2021-03-04.txt"));
}

} // namespace
} // namespace dw::engine
