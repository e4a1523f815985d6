// A folder of broken files is planned to the end: every file gets its row and
// a mark, and the engine goes on answering. Hostile request lines are refused
// one by one and the next request is answered.
#include "engine_process.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using test::EngineProcess;
using test::writeFile;

void truncate(const fs::path& file, std::uintmax_t size)
{
    fs::resize_file(file, size);
}

// A .docx whose one part inflates to far more than any document holds.
void writeZipBomb(const fs::path& file)
{
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT leaves only this helper, which has to return void for it; the test that
    // called it goes on.
    ASSERT_NE(zip, nullptr);
    // zip_source_buffer makes no copy, and the 0 as its last argument leaves the data with the
    // caller. It must therefore live until zip_close, which does the reading and compressing.
    static std::string zeros(64 * 1024 * 1024, '\0');
    zip_source_t* src = zip_source_buffer(zip, zeros.data(), zeros.size(), 0);
    // Success gives the index of the new entry, here 0, so the check is for not negative. From
    // then on the archive owns src.
    ASSERT_GE(zip_file_add(zip, "word/document.xml", src, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(zip), 0);
}

// A PDF whose standard security handler does not open with an empty password.
void writeLockedPdf(const fs::path& file)
{
    const std::string o(32, 'O'), u(32, 'U');
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Filter /Standard /V 1 /R 2 /O (" + o + ") /U (" + u + ") /P -4 >>",
    };
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The cross-reference table needs the byte at which each object starts, so the size is
        // noted before the object is appended. The first stands at 9, right after the header line,
        // and the second at 58.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 5\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char line[32];
        // An entry must be exactly 20 bytes long, hence the padding with zeros and the space
        // before the newline: offset 9 becomes "0000000009 00000 n" and those two characters.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        out += line;
    }
    out += "trailer\n<< /Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> "
           "<0123456789abcdef0123456789abcdef>] >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    writeFile(file, out);
}

TEST(Robustness, BrokenFilesAreMarkedAndTheEngineGoesOn)
{
    test::TempDir tmp;
    const fs::path root = tmp / "broken";
    fs::create_directories(root);
    test::writePdf(root / "truncated.pdf", "<< /Title (Cut short) /CreationDate (D:20200101000000) >>");
    // The file is written whole and then cut, so it still begins like a real PDF but lacks its
    // end.
    truncate(root / "truncated.pdf", 60);
    test::writeJpeg(root / "truncated.jpg", {{"Exif.Photo.DateTimeOriginal", "2020:01:01 00:00:00"}});
    truncate(root / "truncated.jpg", 40);
    writeZipBomb(root / "bomb.docx");
    writeLockedPdf(root / "locked.pdf");
    writeFile(root / "broken.eml", "Date: the day after tomorrow\nFrom: <<<>>>\nSubject: =?broken?=\n\nbody\n");
    writeFile(root / "garbage.eml", std::string("\x00\xff\xfe\x01\x02 not mail at all", 23));
    writeFile(root / "plain.docx", "this is not a zip archive");
    writeFile(root / "empty.pdf", "");
    test::backdateTree(root);
    // Must match the number of files written above.
    const std::size_t files = 8;

    EngineProcess engine(tmp / "settings");
    engine.result(
        "settings_update",
        {{"patch", {{"global_review_triggers", {{"damaged", {{"enabled", true}}}, {"locked", {{"enabled", true}}}}}}}});
    engine.result("plan", {{"paths", {root.string()}}, {"config", {{"file_template", "{date} - {name}"}}}});
    const Json status = engine.finalStatus();
    ASSERT_EQ(status["phase"], "ready") << status.dump();
    // A file may end up as a row or as an error, but none may vanish, so the two counts must add
    // up to 8.
    EXPECT_EQ(status["items"].size() + status["errors"].size(), files) << status.dump();
    // Each row must carry a concern or a review reason, and must need review. Nothing more is
    // asked of broken.eml; the other seven files are also checked by name below.
    for (const Json& item : status["items"]) {
        EXPECT_TRUE(!item["concerns"].empty() || !item["review_reasons"].empty()) << item.dump();
        EXPECT_TRUE(item["needs_review"].get<bool>()) << item["original"];
    }
    // A file without a row gives an empty list, so one that landed among the errors fails the
    // checks below.
    const auto reasonsOf = [&](const std::string& original) {
        for (const Json& item : status["items"])
            if (item["original"] == original)
                return item["review_reasons"];
        return Json::array();
    };
    const auto has = [](const Json& list, const char* reason) {
        return std::find(list.begin(), list.end(), reason) != list.end();
    };
    EXPECT_TRUE(has(reasonsOf("locked.pdf"), "locked")) << reasonsOf("locked.pdf");
    for (const char* damaged :
         {"truncated.pdf", "truncated.jpg", "bomb.docx", "plain.docx", "garbage.eml", "empty.pdf"})
        EXPECT_TRUE(has(reasonsOf(damaged), "damaged")) << damaged << ": " << reasonsOf(damaged);
    EXPECT_EQ(engine.result("version")["display_version"], DATEWRIGHT_EXPECTED_VERSION);
}

std::string nested(std::size_t levels, char open, char close)
{
    return std::string(levels, open) + std::string(levels, close);
}

TEST(Robustness, HostileRequestLinesAreRefusedAndTheNextIsAnswered)
{
    test::TempDir tmp;
    // Both nested texts stay far below 64 MiB (the object is 600,001 bytes), so they are refused
    // for their depth and not for their length.
    const std::string deep = nested(100000, '[', ']');
    const std::string deepObject = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += "{\"a\":";
        return text + "1" + std::string(100000, '}');
    }();
    struct Case {
        const char* name;
        std::string line;
        const char* errorPart;
    };
    // Each case names a piece of text its refusal must contain. 1e400 and a number of 400 nines
    // lie beyond the largest double, about 1.8e308. In the UTF-8 cases, 0xC3 opens a two-byte
    // sequence that 0x28 cannot continue, and 0xFF and 0xFE never occur at all. The unclosed case
    // shows that depth is reported ahead of the missing ends.
    const std::vector<Case> cases = {
        {"huge number as id", R"({"id":1e400,"method":"version"})", "number is too large"},
        {"huge number in plan.config", R"({"id":1,"method":"plan","params":{"paths":[],"config":{"x":[-1e400]}}})",
         "number is too large"},
        {"huge integer", R"({"id":1,"method":"version","params":{"n":)" + std::string(400, '9') + "}}",
         "number is too large"},
        {"deep id", R"({"id":)" + deep + R"(,"method":"version"})", "nested deeper"},
        {"deep plan.config", R"({"id":2,"method":"plan","params":{"paths":[],"config":{"x":)" + deepObject + "}}}",
         "nested deeper"},
        {"deep preset_update patch",
         R"({"id":3,"method":"preset_update","params":{"name":"x","patch":{"options":)" + deep + "}}}",
         "nested deeper"},
        {"unclosed nesting", std::string(100000, '{'), "nested deeper"},
        {"invalid UTF-8 in a key", "{\"id\":4,\"method\":\"version\",\"params\":{\"\xc3\x28\":1}}", "not valid JSON"},
        {"invalid UTF-8 in the method", "{\"id\":5,\"method\":\"vers\xff\xfeion\"}", "not valid JSON"},
        {"200 MiB line", R"({"id":6,"method":"version","params":{"t":")" + std::string(200u << 20, 'x') + "\"}}",
         "longer than 64 MiB"},
    };

    EngineProcess engine(tmp / "settings");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json reply = engine.callRaw(c.line);
        EXPECT_EQ(reply.at("ok"), false) << reply.dump().substr(0, 300);
        ASSERT_TRUE(reply.contains("error"));
        EXPECT_NE(reply["error"].get<std::string>().find(c.errorPart), std::string::npos) << reply["error"];
        EXPECT_LT(reply.dump().size(), 300u) << "the refusal does not echo the request";
        // Asked after each case, because a leftover piece of a refused line would be taken for the
        // next request.
        EXPECT_EQ(engine.result("version")["display_version"], DATEWRIGHT_EXPECTED_VERSION);
    }
    // Nesting within the limit is read as usual.
    const Json fine = engine.callRaw(R"({"id":)" + nested(200, '[', ']') + R"(,"method":"version"})");
    EXPECT_EQ(fine.at("ok"), true);
    // The id comes back with all 200 levels, so the reply is written at that depth as well as
    // read.
    EXPECT_EQ(fine.at("id"), Json::parse(nested(200, '[', ']')));
}

// The first engine keeps the folder for its whole life; a second one says so
// at once instead of waiting on the lock and planning with default settings.
TEST(Robustness, ASecondEngineOnTheSameSettingsFolderRefuses)
{
    test::TempDir tmp;
    const fs::path settings = tmp / "settings";
    fs::create_directories(tmp / "docs");
    writeFile(tmp / "docs" / "note.txt", "Written on 3 March 2021.");
    // Held by pointer so that this engine can be ended in the middle of the test.
    auto first = std::make_unique<EngineProcess>(settings);
    // This value is what the last check looks for, to tell stored settings from defaults.
    first->result("settings_update", {{"patch", {{"date_format", "yyyyMMdd"}}}});

    EngineProcess second(settings);
    const std::string busy = "Another Datewright engine is using the settings folder " + settings.string() + ".";
    for (const char* method : {"plan", "settings_state", "presets"}) {
        SCOPED_TRACE(method);
        const Json reply = second.call(method, {{"paths", {(tmp / "docs").string()}}, {"config", Json::object()}});
        EXPECT_EQ(reply.at("ok"), false) << reply.dump();
        EXPECT_EQ(reply.value("error", ""), busy);
    }
    // A request that does not need the settings folder is still answered, so the second engine
    // refuses call by call and does not quit.
    EXPECT_EQ(second.result("version")["display_version"], DATEWRIGHT_EXPECTED_VERSION);

    first.reset(); // the folder is free once the first engine has ended
    // The same second process, not restarted, now gets the folder and reads the format the first
    // one stored. Its earlier refusals have neither stuck nor left default settings behind.
    EXPECT_EQ(second.result("settings_state")["values"]["date_format"], "yyyyMMdd");
}

} // namespace
} // namespace dw::engine
