// The scan as the application drives it: the real engine binary, one request
// line at a time over pipes.
#include "engine_process.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::EngineProcess;

// Matches on the original file name alone and returns the first hit as a copy, so a test's tree
// must not use one name in two folders. A missing row is recorded as a failure without stopping
// the test, and the caller gets an empty object.
Json findRow(const Json& items, const std::string& original)
{
    for (const auto& i : items) {
        if (i["original"] == original)
            return i;
    }
    ADD_FAILURE() << "no row for " << original;
    return Json::object();
}

TEST(ScanProtocol, PlanScanReadyWithRowsAndManualDates)
{
    test::TempDir tmp;
    const auto root = tmp / "Drop";
    fs::create_directories(root / "2023");
    test::writeJpeg(root / "2023" / "DSC_0001.JPG", {{"Exif.Photo.DateTimeOriginal", "2023:04:05 10:11:12"}});
    test::writePdf(root / "statement.pdf", "<< /Title (March statement) /CreationDate (D:20240305101112Z) >>");
    test::writeFile(root / "notes.txt", "plain");
    // Neither this hidden file nor the partial download below may leave a trace. The row count of
    // 3 covers only the photo, the PDF and notes.txt, and the error list holds nothing but the
    // broken link.
    test::writeFile(root / ".hidden.txt", "x");
    test::writeFile(root / "video.mp4.part", "x");
    test::backdateTree(root);
    // The dangling link is made after backdateTree, so that helper never meets a path whose target
    // does not exist.
    fs::create_symlink(root / "missing.pdf", root / "broken.pdf");

    // The settings folder sits beside the scanned root, not inside it, so files the engine stores
    // for itself cannot turn up as rows.
    EngineProcess engine(tmp / "settings");
    EXPECT_EQ(engine.result("status")["phase"], "idle");
    engine.result("plan", {{"paths", {root.string()}},
                           {"config", {{"file_template", "{date} - {title} - {name}"}, {"ai_key", "secret"}}}});
    const Json status = engine.finalStatus();
    EXPECT_EQ(status["phase"], "ready");
    // The whole array is compared, so a second error, or the same one twice, would fail here. An
    // unreadable file becomes an error line and gets no row.
    EXPECT_EQ(status["errors"], Json::array({"broken.pdf: cannot be read (No such file or directory)."}));
    EXPECT_TRUE(status["suggestions"].is_object());
    ASSERT_EQ(status["items"].size(), 3u);

    const Json photo = findRow(status["items"], "DSC_0001.JPG");
    // The photo has no title, so the empty token goes together with one separator: "{date} -
    // {title} - {name}" gives "2023-04-05 - DSC_0001.JPG", not two dashes in a row. The PDF below
    // fills all three tokens.
    EXPECT_EQ(photo["new_name"], "2023-04-05 - DSC_0001.JPG");
    EXPECT_EQ(photo["date"], "2023-04-05");
    EXPECT_EQ(photo["date_source"], "photo metadata (EXIF)");
    EXPECT_EQ(photo["confidence"], "high");
    EXPECT_EQ(photo["rel_dir"], "2023");
    EXPECT_EQ(photo["doc_class"], "photo");
    EXPECT_EQ(photo["kind"], "file");
    EXPECT_EQ(photo["source_path"], (root / "2023" / "DSC_0001.JPG").string());
    EXPECT_FALSE(photo["needs_review"].get<bool>());

    const Json pdf = findRow(status["items"], "statement.pdf");
    EXPECT_EQ(pdf["new_name"], "2024-03-05 - March statement - statement.pdf");
    EXPECT_EQ(pdf["date_source"], "PDF properties");
    // rel_dir is relative to the planned root: a file directly in it has an empty text, while the
    // photo one level down has "2023".
    EXPECT_EQ(pdf["rel_dir"], "");

    Json notes = findRow(status["items"], "notes.txt");
    // An undated row leaves the key out altogether instead of sending null or an empty text, so
    // clients must test for its presence.
    EXPECT_FALSE(notes.contains("date"));
    EXPECT_TRUE(notes["needs_review"].get<bool>());
    EXPECT_EQ(notes["concerns"][0]["code"], "undated");
    EXPECT_EQ(notes["concerns"][0]["severity"], "uncertain");
    // Reasons name the review trigger, whose texts the review screen shows.
    EXPECT_EQ(notes["review_reasons"], Json::array({"undated"}));

    Json reply = engine.result("set_manual_date", {{"key", notes["key"]}, {"iso", "2021-12-24"}});
    notes = findRow(reply["items"], "notes.txt");
    EXPECT_EQ(notes["date"], "2021-12-24");
    EXPECT_EQ(notes["date_source"], "date you set manually");
    EXPECT_EQ(notes["new_name"], "2021-12-24 - plain - notes.txt"); // its first line stands in for a title
    // The reply to a manual date is the full proposal, not just the changed row: all three items
    // and the one scan error are still in it.
    EXPECT_EQ(reply["items"].size(), 3u);
    EXPECT_EQ(reply["errors"].size(), 1u);

    // Planning again keeps every key and the date set by hand.
    engine.result("plan", {{"paths", {root.string()}}, {"config", Json::object()}});
    const Json again = engine.finalStatus();
    // This second plan sends no template, unlike the first, so equal keys also show that a key
    // does not depend on the naming config.
    EXPECT_EQ(findRow(again["items"], "notes.txt")["key"], notes["key"]);
    EXPECT_EQ(findRow(again["items"], "notes.txt")["date"], "2021-12-24");
    EXPECT_EQ(findRow(again["items"], "DSC_0001.JPG")["key"], photo["key"]);

    // An empty iso text takes the manual date away again. With no other evidence in the file, the
    // row returns to having no date key.
    reply = engine.result("set_manual_date", {{"key", notes["key"]}, {"iso", ""}});
    EXPECT_FALSE(findRow(reply["items"], "notes.txt").contains("date"));

    // call() hands back the raw reply with its "ok" and "error" fields, which is what a request
    // expected to fail needs.
    const Json bad = engine.call("set_manual_date", {{"key", "nope"}, {"iso", "2021-12-24"}});
    EXPECT_FALSE(bad["ok"].get<bool>());
    EXPECT_EQ(bad["error"], "That file is no longer part of the proposal. Plan the folder again.");

    const Json defaults = engine.result("output_defaults", {{"paths", {root.string()}}});
    // The proposed output goes next to the planned folder, so its parent is the folder that holds
    // "Drop". Only the start of the name is fixed here; what follows the space is left open.
    EXPECT_EQ(defaults["parent"], tmp.path().string());
    EXPECT_TRUE(defaults["name"].get<std::string>().starts_with("Drop ")) << defaults;
}

TEST(ScanProtocol, AnOpenDayMonthOrderIsFlaggedOnce)
{
    test::TempDir tmp;
    const auto root = tmp / "Drop";
    fs::create_directories(root);
    // Both numbers are 12 or less, so 03/04/2021 reads equally well as 3 April or 4 March. A day
    // such as 25 would settle the order and defeat the test.
    test::writeFile(root / "memo.txt", "Memo\nDate: 03/04/2021\nPlease file this.\n");
    test::backdateTree(root);
    EngineProcess engine(tmp / "settings");
    engine.result("plan", {{"paths", {root.string()}}, {"config", Json::object()}});
    const Json status = engine.finalStatus();
    ASSERT_EQ(status["items"].size(), 1u);
    const Json memo = status["items"][0];
    ASSERT_TRUE(memo["ambiguous"].get<bool>()) << memo.dump();
    EXPECT_TRUE(memo["needs_review"].get<bool>());
    int aboutOrder = 0;
    for (const Json& c : memo["concerns"]) {
        EXPECT_TRUE(c["severity"] == "uncertain" || c["severity"] == "wrong" || c["severity"] == "info") << c.dump();
        // Each comparison adds 0 or 1. Two codes can speak about the order, and the sum must be 1,
        // so a row carrying both of them fails just as one carrying neither does.
        aboutOrder += c["code"] == "ambiguous" || c["code"] == "ambiguous_order";
    }
    EXPECT_EQ(aboutOrder, 1) << memo["concerns"].dump();
}

TEST(ScanProtocol, DatePrioritiesReweightTheEvidence)
{
    test::TempDir tmp;
    const auto root = tmp / "Drop";
    fs::create_directories(root);
    // The two sources disagree on purpose: the name says 2019-07-04 and the EXIF capture time says
    // 2023-04-05, so the resulting date shows which one won.
    test::writeJpeg(root / "IMG_20190704_101010.jpg", {{"Exif.Photo.DateTimeOriginal", "2023:04:05 10:11:12"}});
    test::backdateTree(root);
    EngineProcess engine(tmp / "settings");
    // Plans the same folder again on the same engine with new weights. Since the last case expects
    // the default winner after two calls that overturned it, weights must belong to one plan and
    // not linger into the next.
    const auto dateWith = [&](const Json& priorities) {
        Json config = {{"file_template", "{date}"}};
        // A null argument leaves date_priorities out of the config, which is how the default
        // weights are exercised.
        if (!priorities.is_null())
            config["date_priorities"] = priorities;
        engine.result("plan", {{"paths", {root.string()}}, {"config", config}});
        return engine.finalStatus()["items"][0]["date"];
    };
    EXPECT_EQ(dateWith(nullptr), "2023-04-05"); // the capture date wins by default
    EXPECT_EQ(dateWith({{"file_name", 5}}), "2019-07-04");
    EXPECT_EQ(dateWith({{"exif", -5}}), "2019-07-04");
    EXPECT_EQ(dateWith({{"exif", 0}, {"file_name", "high"}}), "2023-04-05"); // not a number: no change
}

TEST(ScanProtocol, ClassRulesFollowTheKindOfFileAndMailTokensFill)
{
    test::TempDir tmp;
    const auto root = tmp / "Drop";
    fs::create_directories(root);
    test::writeFile(root / "message.eml", "From: Acme Billing <billing@acme.example>\nTo: you@example.org\n"
                                          "Subject: Your March invoice\nDate: Tue, 12 Mar 2024 09:30:00 +0000\n\n"
                                          "Please find your invoice attached.\n");
    test::writeFile(root / "deed.txt", "DEED OF GIFT\n\nThis Deed is made on the 3rd day of March 2019 between "
                                       "John Smith and Jane Smith.\n\nSigned as a deed.\n");
    test::backdateTree(root);
    EngineProcess engine(tmp / "settings");
    const Json config = {{"file_template", "{date} - {name}"},
                         {"file_rules",
                          {{"email", {{"enabled", true}, {"template", "{date} - {sender} - {subject}"}}},
                           {"text", {{"enabled", true}, {"template", "{date} - {class} - Text"}}}}}};
    engine.result("plan", {{"paths", {root.string()}}, {"config", config}});
    const Json status = engine.finalStatus();
    const Json mail = findRow(status["items"], "message.eml");
    // {sender} takes the display name rather than the address, and the .eml extension is kept
    // although the template does not mention it.
    EXPECT_EQ(mail["new_name"], "2024-03-12 - Acme Billing - Your March invoice.eml") << mail.dump();
    const Json deed = findRow(status["items"], "deed.txt");
    // The text is recognised as a deed, and the rule for text files still applies.
    EXPECT_EQ(deed["doc_class"], "deed");
    // rfind with position 0 is a prefix test. Together with the search for the ending below, it
    // leaves the wording that {class} puts in the middle open.
    EXPECT_EQ(deed["new_name"].get<std::string>().rfind("2019-03-03 - ", 0), 0u) << deed.dump();
    EXPECT_NE(deed["new_name"].get<std::string>().find(" - Text.txt"), std::string::npos) << deed.dump();
}

TEST(ScanProtocol, StatusSaysScanningAtOnceAndCancelKeepsPartialRows)
{
    test::TempDir tmp;
    const auto root = tmp / "many";
    // 40 folders of 100 files each make the scan long enough for the status and cancel requests
    // below to arrive while it is still running.
    constexpr int kFiles = 4000;
    for (int d = 0; d < 40; ++d) {
        fs::create_directories(root / std::to_string(d));
        for (int i = 0; i < kFiles / 40; ++i)
            test::writeFile(root / std::to_string(d) / ("scan " + std::to_string(i) + ".txt"), "x");
    }
    test::backdateTree(root);

    EngineProcess engine(tmp / "settings");
    engine.result("plan", {{"paths", {root.string()}}, {"config", Json::object()}});
    const Json first = engine.result("status");
    EXPECT_EQ(first["phase"], "scanning");
    // While scanning, the status carries no rows at all, so a client must not read "items" before
    // the phase has settled.
    EXPECT_FALSE(first.contains("items"));
    engine.result("skip"); // may or may not find a file in flight; never fails
    engine.result("cancel");
    const Json done = engine.finalStatus();
    EXPECT_EQ(done["phase"], "cancelled");
    // Cancelling keeps the rows found so far, and the strict comparison proves that the scan
    // really stopped early.
    EXPECT_LT(done["items"].size(), static_cast<std::size_t>(kFiles));

    // A plan after the cancelled one runs to the end.
    engine.result("plan", {{"paths", {root.string()}}, {"config", Json::object()}});
    const Json full = engine.finalStatus();
    EXPECT_EQ(full["phase"], "ready");
    EXPECT_EQ(full["items"].size(), static_cast<std::size_t>(kFiles));
}

TEST(ScanProtocol, PaletteAndClasses)
{
    test::TempDir tmp;
    EngineProcess engine(tmp / "settings");
    const Json palette = engine.result("token_palette", {{"has_key", false}});
    // One set serves all groups, so a token listed in two different groups is caught as well as
    // one repeated within a group.
    std::set<std::string> names;
    for (const auto& g : palette["groups"]) {
        EXPECT_FALSE(g["group"].get<std::string>().empty());
        for (const auto& t : g["tokens"]) {
            EXPECT_TRUE(names.insert(t["name"].get<std::string>()).second) << "token twice: " << t["name"];
            for (const char* key : {"label", "description", "example"})
                EXPECT_FALSE(t[key].get<std::string>().empty()) << t["name"] << " " << key;
            // A token must say where it applies: either to every file or to at least one named
            // class.
            EXPECT_TRUE(t["every_file"].get<bool>() || !t["classes"].empty()) << t["name"];
        }
    }
    for (const char* wanted : {"date", "year", "month", "day", "name", "title", "class", "sender"})
        EXPECT_TRUE(names.count(wanted)) << wanted;
    EXPECT_TRUE(palette["ai_model"].is_string());

    const Json classes = engine.result("file_classes");
    ASSERT_FALSE(classes["classes"].empty());
    EXPECT_EQ(classes["classes"][0]["key"], "pdf");
    // The extensions come as one text separated by spaces, not as an array.
    EXPECT_EQ(classes["classes"][0]["extensions"], ".pdf .ai");
}

TEST(ScanProtocol, BadPlanParamsAreRefused)
{
    test::TempDir tmp;
    EngineProcess engine(tmp / "settings");
    EXPECT_FALSE(engine.call("plan", Json::object())["ok"].get<bool>());
    // A braced pair of numbers becomes a JSON array, because only pairs that start with a text can
    // form an object. The request thus has the right shape but the wrong kind of entries.
    const Json reply = engine.call("plan", {{"paths", {1, 2}}});
    EXPECT_FALSE(reply["ok"].get<bool>());
    EXPECT_EQ(reply["error"], "Every entry of 'paths' must be a text.");
}

} // namespace
} // namespace dw::engine
