// The automatic set-up against the built engine binary, as the application drives it.
#include "engine_process.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;

// A missing row gives a readable placeholder, so a failed comparison shows which file was absent.
std::string newNameOf(const Json& status, const std::string& original)
{
    for (const auto& row : status["items"])
        if (row["original"] == original)
            return row["new_name"];
    return "<no row " + original + ">";
}

TEST(AutoSetupProcess, ApplyStoresRulesThatTheNextPlanUses)
{
    test::TempDir tmp;
    const fs::path batch = tmp / "batch";
    fs::create_directories(batch);
    test::writeJpeg(batch / "DSC_0001.jpg",
                    {{"Exif.Photo.DateTimeOriginal", "2023:04:05 10:11:12"}, {"Exif.Image.Model", "Pixel 7"}});
    test::writePdf(batch / "statement.pdf", "<< /Title (March statement) /CreationDate (D:20240305101112Z) >>");
    test::writeFile(batch / "note.eml", "From: Ann <ann@example.org>\r\nSubject: Garden party\r\n"
                                        "Date: Tue, 12 Mar 2024 09:30:00 +0000\r\n\r\nHello\r\n");
    test::backdateTree(batch);
    const Json paths = {batch.string()};

    test::EngineProcess engine(tmp / "settings");
    EXPECT_EQ(engine.result("auto_setup_state", {{"brief", true}}), (Json{{"needed", true}, {"task", "Auto"}}));

    const Json state = engine.result("auto_setup_state", {{"task", "Auto"}, {"paths", paths}});
    // The size is asserted because steps 0 and 2 are indexed below.
    ASSERT_EQ(state["steps"].size(), 3u) << state.dump();
    for (const auto& step : state["steps"]) {
        ASSERT_FALSE(step["options"].empty()) << step.dump();
        for (const auto& option : step["options"])
            EXPECT_NE(option["example"], "") << option.dump();
    }
    // The date comes from the PDF's CreationDate (20240305) and the text from its Title, not from
    // the file name.
    EXPECT_EQ(state["steps"][0]["options"][0]["example"], "2024-03-05 - March statement.pdf");
    EXPECT_EQ(state["steps"][2]["key"], "photo");
    // The second photo option adds the camera model from the Exif data and keeps the original
    // name.
    EXPECT_EQ(state["steps"][2]["options"][1]["example"], "2023-04-05 - Pixel 7 - DSC_0001.jpg");

    // The e-mail is left out on purpose; the last check relies on it. The PDF answer must be
    // "custom" for the template below to count.
    const Json answers = {{"pdf", "custom"}, {"photo", "camera"}};
    const Json templates = {{"pdf", "{title} ({date})"}};
    const Json preview = engine.result("auto_setup_plan",
                                       {{"task", "Auto"}, {"answers", answers}, {"templates", templates}});
    // {title} gives "March statement" and {date} gives "2024-03-05"; the extension is added
    // without being part of the template.
    EXPECT_EQ(preview["plan"]["rows"][0]["example"], "March statement (2024-03-05).pdf");
    // The refused call comes before the valid one, so the set-up is still due when it is made.
    EXPECT_EQ(
        engine.call("auto_setup_apply", {{"task", "Date first"}, {"answers", answers}, {"templates", templates}})["ok"],
        false);
    engine.result("auto_setup_apply", {{"task", "Auto"}, {"answers", answers}, {"templates", templates}});
    EXPECT_EQ(engine.result("auto_setup_state", {{"brief", true}})["needed"], false);

    // The application plans with the chosen task's stored options.
    const Json options = engine.result("preset_detail", {{"name", "Auto"}})["values"];
    // The stored options are passed in explicitly, so the new names show that apply changed the
    // task itself and not just the preview.
    engine.result("plan", {{"paths", paths}, {"config", options}});
    const Json status = engine.finalStatus();
    EXPECT_EQ(newNameOf(status, "statement.pdf"), "March statement (2024-03-05).pdf") << status.dump();
    EXPECT_EQ(newNameOf(status, "DSC_0001.jpg"), "2023-04-05 - Pixel 7 - DSC_0001.jpg");
    // The e-mail was not answered: its rule stays the task's own.
    EXPECT_EQ(options["file_rules"]["email"]["template"], "{date} - {sender} - {subject}");
}

TEST(AutoSetupProcess, SkipIsRememberedAcrossStarts)
{
    test::TempDir tmp;
    {
        // The inner scope ends the first engine before the second opens the same settings folder,
        // so the second can know of the skip just from what was stored there.
        test::EngineProcess engine(tmp / "settings");
        engine.result("auto_setup_skip", {{"task", "Auto"}});
    }
    test::EngineProcess engine(tmp / "settings");
    EXPECT_EQ(engine.result("auto_setup_state", {{"brief", true}}), (Json{{"needed", false}, {"task", "Auto"}}));
}

} // namespace
} // namespace dw::engine
