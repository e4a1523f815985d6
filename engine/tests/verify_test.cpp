// The archive check: the date in a present name against the document's own.
#include "engine_process.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"
#include "verify/name_check.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using dating::CivilDate;
using test::EngineProcess;

// A swapped date is expected only when day and month can trade places and still give a different
// valid date. 2021-07-15 has none, as there is no month 15, while 2021-03-04 gives 2021-04-03.
TEST(VerifyNames, DateInNameByTaskFormatThenCommonForms)
{
    struct Case {
        const char* stem;
        const char* format;
        dating::DayOrder order;
        // Empty means that no date may be found in the stem; swapped is then not looked at.
        std::optional<CivilDate> date;
        std::optional<CivilDate> swapped;
    };
    // The two 04.03.2020 rows do not match their yyyy-MM-dd format, so the day order decides: day
    // first gives 4 March, month first gives 3 April, and each has the other as its swapped date.
    const Case cases[] = {
        {"2021-07-15 - Invoice", "yyyy-MM-dd", dating::DayOrder::Auto, CivilDate{2021, 7, 15}, std::nullopt},
        {"2021-03-04 - Letter", "yyyy-MM-dd", dating::DayOrder::Auto, CivilDate{2021, 3, 4}, CivilDate{2021, 4, 3}},
        {"Rechnung 15.07.2021", "dd.MM.yyyy", dating::DayOrder::Auto, CivilDate{2021, 7, 15}, std::nullopt},
        {"07-15-21 memo", "MM-dd-yy", dating::DayOrder::Auto, CivilDate{2021, 7, 15}, std::nullopt},
        // Not in the task's format: the common forms of names.
        {"IMG_20230405_101112", "dd.MM.yyyy", dating::DayOrder::Auto, CivilDate{2023, 4, 5}, CivilDate{2023, 5, 4}},
        {"scan 2019_11_30", "dd.MM.yyyy", dating::DayOrder::Auto, CivilDate{2019, 11, 30}, std::nullopt},
        {"04.03.2020 Brief", "yyyy-MM-dd", dating::DayOrder::DayFirst, CivilDate{2020, 3, 4}, CivilDate{2020, 4, 3}},
        {"04.03.2020 letter", "yyyy-MM-dd", dating::DayOrder::MonthFirst, CivilDate{2020, 4, 3}, CivilDate{2020, 3, 4}},
        // A longer run of digits, an impossible date, no date at all.
        {"order 120210715", "yyyyMMdd", dating::DayOrder::Auto, std::nullopt, std::nullopt},
        {"2021-02-30 - note", "yyyy-MM-dd", dating::DayOrder::Auto, std::nullopt, std::nullopt},
        {"Holiday photos", "yyyy-MM-dd", dating::DayOrder::Auto, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        // Built anew for each row, so no format or day order carries over from the row before.
        naming::NamingOptions options;
        options.dateFormat = c.format;
        options.dayOrder = c.order;
        const auto found = verify::dateInName(c.stem, options);
        // Must be an ASSERT: it ends the test when only one side has a date, so past the check
        // below both optionals can be dereferenced.
        ASSERT_EQ(found.has_value(), c.date.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->date, *c.date);
        // Compared as optionals, so a row without a swapped date also fails if one is reported.
        EXPECT_EQ(found->swapped, c.swapped);
    }
}

// The severity follows the document's date. A high or medium reading makes a differing name wrong,
// a low one from the text only makes it uncertain, and file times alone raise nothing against a
// dated name.
TEST(VerifyNames, ConcernsOfEachKindOfName)
{
    const auto reading = [](CivilDate d, const char* kind, const char* confidence) {
        dating::DateReading r;
        r.date = d;
        r.kind = kind;
        r.confidence = confidence;
        return std::optional<dating::DateReading>(r);
    };
    // A name whose day and month cannot be exchanged leaves the second argument out.
    const auto named = [](CivilDate d, std::optional<CivilDate> swapped = std::nullopt) {
        return std::optional<verify::NameDate>(verify::NameDate{d, swapped});
    };
    struct Case {
        const char* what;
        std::optional<verify::NameDate> inName;
        std::optional<dating::DateReading> found;
        const char* code; // "" when the name is right
        const char* severity;
    };
    // Day and month are both at most 12, so the date has a valid counterpart, 3 April, for the
    // swapped row.
    const CivilDate d{2021, 3, 4};
    // In the swapped row the name says 3 April and its other reading, 4 March, equals the
    // document's date. That match is what turns a plain date_mismatch into day_month_swapped.
    const Case cases[] = {
        {"right", named(d), reading(d, "exif", "high"), "", ""},
        {"wrong", named({2019, 1, 2}), reading(d, "exif", "high"), "date_mismatch", "wrong"},
        {"swapped", named({2021, 4, 3}, d), reading(d, "pdf_metadata", "medium"), "day_month_swapped", "wrong"},
        {"missing", std::nullopt, reading(d, "pdf_metadata", "medium"), "name_undated", "wrong"},
        {"weak document date", named({2019, 1, 2}), reading(d, "text", "low"), "date_doubtful", "uncertain"},
        {"only file times", named({2019, 1, 2}), reading(d, "file_system", "low"), "", ""},
        {"no date anywhere", std::nullopt, std::nullopt, "name_undated", "uncertain"},
        {"name only", named(d), std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto concerns = verify::nameConcerns(c.inName, c.found);
        // A right name has no concern at all, so the checks on the first element must be skipped.
        if (std::string(c.code).empty()) {
            EXPECT_TRUE(concerns.empty());
            continue;
        }
        // Exactly one: a swapped date must not be reported as a mismatch as well.
        ASSERT_EQ(concerns.size(), 1u);
        EXPECT_EQ(concerns[0].code, c.code);
        EXPECT_EQ(concerns[0].severity, c.severity);
        EXPECT_FALSE(concerns[0].message.empty());
    }
}

// Every file under `root` with its bytes and modification time.
std::map<std::string, std::pair<std::string, std::int64_t>> snapshot(const fs::path& root)
{
    std::map<std::string, std::pair<std::string, std::int64_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // lstat looks at a link itself, so a link whose target is gone still has a time to record
        // instead of failing.
        struct stat st {};
        EXPECT_EQ(::lstat(e.path().c_str(), &st), 0);
        std::ostringstream bytes;
        // Folders and broken links keep empty bytes. A folder's own modification time still shows
        // when an entry in it was added, removed or renamed.
        if (e.is_regular_file())
            bytes << std::ifstream(e.path(), std::ios::binary).rdbuf();
        // Seconds and nanoseconds go into one number, so even a rewrite with the same bytes within
        // the same second shows. The path is the key, so a rename shows as one entry lost and one
        // gained.
        files[e.path().string()] = {bytes.str(), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return files;
}

// Runs the check from end to end on three right names, four bad ones and a broken link, then
// compares the folder with its state before.
TEST(VerifyProtocol, FlagsWrongSwappedAndMissingDatesAndChangesNothing)
{
    test::TempDir tmp;
    const auto root = tmp / "Archive";
    fs::create_directories(root / "2019");
    // The three photos share this date, so only their names can make the results differ.
    const std::map<std::string, std::string> exif = {{"Exif.Photo.DateTimeOriginal", "2023:04:05 10:11:12"}};
    test::writeJpeg(root / "2023-04-05 - DSC_0001.jpg", exif);          // right
    test::writeJpeg(root / "2019" / "2019-01-02 - DSC_0002.jpg", exif); // wrong (the folder does not count)
    test::writeJpeg(root / "DSC_0003.jpg", exif);                       // missing
    // 5 March can be swapped to 3 May, which the names with 05-03 and 03.05 make use of.
    const std::string march5 = "<< /Title (Statement) /CreationDate (D:20240305101112Z) >>";
    test::writePdf(root / "2024-03-05 - Statement.pdf", march5); // right
    test::writePdf(root / "2024-05-03 - Statement.pdf", march5); // day and month swapped
    test::writePdf(root / "05.03.2024 Kontoauszug.pdf", march5); // right, day first
    test::writePdf(root / "03.05.2024 Auszug.pdf", march5);      // swapped, day first
    test::backdateTree(root);
    fs::create_symlink(root / "gone.pdf", root / "broken.pdf");
    // Taken once the tree is complete and before the engine starts, so a difference at the end can
    // only come from the check. The settings lie beside the root and are not part of it.
    const auto before = snapshot(root);

    EngineProcess engine(tmp / "settings");
    // Settles how dotted names are read: 05.03.2024 is 5 March and agrees with its document,
    // 03.05.2024 is 3 May and does not.
    engine.result("settings_update", {{"patch", {{"day_first", "day"}}}});
    EXPECT_EQ(engine.result("verify_status")["phase"], "idle");
    engine.result("verify", {{"paths", {root.string()}}, {"config", {{"ai_key", "secret"}}}});
    const Json status = engine.finalStatus("verify_status");
    ASSERT_EQ(status["phase"], "ready");
    // Three photos and four PDFs. The broken link is counted under the errors instead.
    EXPECT_EQ(status["scanned"], 7);
    EXPECT_EQ(status["errors"], Json::array({"broken.pdf: cannot be read (No such file or directory)."}));

    std::map<std::string, std::string> flagged; // original → first concern's code
    // The items hold only names with a concern; the ASSERT keeps the first-element lookups below
    // valid.
    for (const auto& item : status["items"]) {
        ASSERT_FALSE(item["concerns"].empty());
        flagged[item["original"]] = item["concerns"][0]["code"];
        EXPECT_EQ(item["concerns"][0]["severity"], "wrong");
        EXPECT_TRUE(item["source_path"].get<std::string>().starts_with(root.string()));
    }
    const std::map<std::string, std::string> expected = {
        {"2019-01-02 - DSC_0002.jpg", "date_mismatch"},
        {"DSC_0003.jpg", "name_undated"},
        {"2024-05-03 - Statement.pdf", "day_month_swapped"},
        {"03.05.2024 Auszug.pdf", "day_month_swapped"},
    };
    // Comparing whole maps also fails when one of the three right names is listed.
    EXPECT_EQ(flagged, expected);
    // The proposed name starts with the document's date, for an undated name as well as a swapped
    // one.
    for (const auto& item : status["items"]) {
        const std::string newName = item["new_name"];
        if (item["original"] == "DSC_0003.jpg") {
            EXPECT_TRUE(newName.starts_with("2023-04-05")) << newName;
        } else if (item["original"] == "2024-05-03 - Statement.pdf") {
            EXPECT_TRUE(newName.starts_with("2024-03-05")) << newName;
        }
    }

    // Nothing in the folder changed, and no run was journalled.
    EXPECT_EQ(snapshot(root), before);
    // Asking for the status does not use up the result; a finished check stays ready.
    EXPECT_EQ(engine.result("verify_status")["phase"], "ready");
}

// A plan and a check each keep their own phase, count and items, so starting one must not replace
// or cut short the other.
TEST(VerifyProtocol, RunsBesideAPlanAndStops)
{
    test::TempDir tmp;
    const auto small = tmp / "Small";
    const auto large = tmp / "Large";
    fs::create_directories(small);
    fs::create_directories(large);
    for (int i = 0; i < 50; ++i)
        test::writeFile(small / ("note " + std::to_string(i) + ".txt"), "Dated 4 March 2021.");
    // Enough files that the cancel sent right after the start arrives while the check is still
    // running.
    for (int i = 0; i < 3000; ++i)
        test::writeFile(large / ("page " + std::to_string(i) + ".txt"), "Dated 4 March 2021.");
    EngineProcess engine(tmp / "settings");

    // A plan and a check of the same folder, both whole.
    engine.result("plan", {{"paths", {small.string()}}});
    engine.result("verify", {{"paths", {small.string()}}});
    const Json checked = engine.finalStatus("verify_status");
    EXPECT_EQ(checked["phase"], "ready");
    EXPECT_EQ(checked["scanned"], 50);
    EXPECT_EQ(checked["items"].size(), 50u); // none of the names carries a date
    // Asked for only after the check has ended, so a plan disturbed by it would show here as
    // incomplete.
    const Json planned = engine.finalStatus();
    EXPECT_EQ(planned["phase"], "ready");
    EXPECT_EQ(planned["items"].size(), 50u);

    engine.result("verify", {{"paths", {large.string()}}});
    engine.result("verify_cancel");
    const Json stopped = engine.finalStatus("verify_status");
    EXPECT_EQ(stopped["phase"], "cancelled");
    // Strictly fewer than all files: the check stopped on the way and did not merely change its
    // phase at the end.
    EXPECT_LT(stopped["scanned"].get<int>(), 3000);
    // Cancelling when nothing runs any more is answered with an empty object, not an error.
    EXPECT_EQ(engine.result("verify_cancel"), Json::object());
}

} // namespace
} // namespace dw::engine
