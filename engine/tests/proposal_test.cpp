/*
 * Checks how a scan row becomes JSON and how a batch of rows gets its new file names. The helpers
 * build rows, date readings and naming options in memory, so the tests create no files: what the
 * disk holds is played by a callback handed to nameRows. The RowText tests parse the written text
 * back and compare it with the JSON library's own output or with expected concern codes. The
 * NameRows tests replay the numbering rule in a plain loop beside the result, or name the same
 * rows again, with the same or other options, to show that earlier names and dates do not linger.
 */
#include "jobs/proposal.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace dw::engine::jobs {
namespace {

// Dumps compactly and swaps broken UTF-8 for the replacement character; the library's default
// handler would throw on the awkward names instead.
std::string dumped(const Json& j)
{
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string rowText(const ScanRow& row)
{
    std::string text;
    appendRowJson(text, row);
    return text;
}

// The extension runs from the last dot and includes it, so "a.tar.gz" gives ".gz" and a name
// without a dot gives an empty one. The key comes from the full path, which lets tests address a
// row in the map of manual dates.
ScanRow fileRow(const std::string& folder, const std::string& name)
{
    ScanRow row;
    row.facts.path = folder + "/" + name;
    row.facts.name = name;
    const auto dot = name.rfind('.');
    row.facts.ext = dot == std::string::npos ? std::string() : name.substr(dot);
    row.facts.size = 1234;
    row.key = rowKey(row.facts.path.string());
    row.docClass = "photo";
    return row;
}

// The date is fixed at 4 March 2021; callers vary just what the concerns depend on: kind,
// confidence and whether the day order is open.
dating::DateReading reading(const char* kind, const char* confidence, bool ambiguous = false)
{
    dating::DateReading r;
    r.date = {2021, 3, 4};
    r.kind = kind;
    r.source = "photo metadata (EXIF)";
    r.evidence = "EXIF DateTimeOriginal 2021:03:04";
    r.confidence = confidence;
    r.ambiguous = ambiguous;
    return r;
}

// Parsing and dumping again must give back the very same bytes, which pins key order, escaping and
// UTF-8 replacement at once. The quote in the folder name puts the path through escaping too.
TEST(RowText, WritesWhatAJsonDumpWritesForAwkwardNames)
{
    struct Case {
        const char* what;
        std::string name;
    };
    const Case cases[] = {
        {"plain", "IMG_0001.jpg"},
        {"quote and backslash", "say \"hi\" \\ there.pdf"},
        {"control characters", std::string("tab\there\nnew\x01\x1f\b\f\r.txt")},
        {"DEL passes", "del \x7f.txt"},
        {"valid multibyte", "Caf\xc3\xa9 \xe2\x80\x93 \xf0\x9f\x93\x84.pdf"},
        {"lone continuation", "bad \x80 byte.txt"},
        {"cut sequence", "cut \xc3"},
        {"overlong slash", "over \xc0\xaf long"},
        {"surrogate", "sur \xed\xa0\x80 rogate"},
        {"past U+10FFFF", "far \xf4\x90\x80\x80 out"},
        {"invalid lead", "lead \xff\xfe bytes"},
    };
    for (const auto& c : cases) {
        ScanRow row = fileRow("/in/d\"ir", c.name);
        // The same awkward bytes go into the relative folder and the new name, so those fields are
        // escaped under test as well as the original name.
        row.relDir = c.name;
        row.newName = "2021-03-04 - " + c.name;
        const std::string text = rowText(row);
        // Parse throws on malformed JSON and on invalid UTF-8, so a broken byte copied through
        // unchanged fails here already.
        const Json parsed = Json::parse(text);
        // Key order, escapes and the replacement of broken UTF-8 are those of
        // the library's own dump.
        EXPECT_EQ(dumped(parsed), text) << c.what;
        EXPECT_EQ(dumped(parsed["original"]), dumped(Json(c.name))) << c.what;
        EXPECT_EQ(dumped(parsed["source_path"]), dumped(Json("/in/d\"ir/" + c.name))) << c.what;
    }
}

// Each case sets the row fields that feed the concerns and lists the codes, review reasons and
// review flag they must lead to. Concerns and reasons are separate lists: a weak or ambiguous date
// adds a concern and asks for review, yet gives no reason.
TEST(RowText, SaysWhatTheDateLeavesInDoubt)
{
    struct Case {
        const char* what;
        std::optional<dating::DateReading> chosen;
        // A concern is written as code, severity, message. The severity matters below: "wrong"
        // asks for review, while "uncertain" alone does not.
        std::vector<dating::Concern> dateConcerns;
        std::vector<std::string> triggered;
        bool skipped, renumbered;
        std::vector<std::string> concerns; // codes, in order
        std::vector<std::string> reasons;
        bool review;
    };
    const Case cases[] = {
        {"undated", std::nullopt, {}, {}, false, false, {"undated"}, {"undated"}, true},
        {"sure", reading("exif", "high"), {}, {}, false, false, {}, {}, false},
        {"ambiguous, its order concern said once",
         reading("body_text", "medium", true),
         {{"ambiguous_order", "uncertain", "either way"}},
         {},
         false,
         false,
         {"ambiguous"},
         {},
         true},
        {"file times only", reading("file_system", "low"), {}, {}, false, false, {"weak_evidence"}, {}, true},
        {"a wrong date asks for review",
         reading("exif", "high"),
         {{"competing_date", "uncertain", "close"}, {"date_conflict", "wrong", "later than the file"}},
         {},
         false,
         false,
         {"competing_date", "date_conflict"},
         {},
         true},
        {"an uncertain concern alone does not",
         reading("exif", "high"),
         {{"competing_date", "uncertain", "close"}},
         {},
         false,
         false,
         {"competing_date"},
         {},
         false},
        {"triggers, skipped and renumbered",
         std::nullopt,
         {},
         {"duplicate", "sensitive"},
         true,
         true,
         {"undated", "skipped", "name_taken"},
         {"undated", "duplicate", "sensitive"},
         true},
    };
    for (const auto& c : cases) {
        ScanRow row = fileRow("/in", "a.jpg");
        row.chosen = c.chosen;
        row.dateConcerns = c.dateConcerns;
        row.triggered = c.triggered;
        row.skipped = c.skipped;
        row.renumbered = c.renumbered;
        const Json j = Json::parse(rowText(row));
        std::vector<std::string> codes;
        for (const auto& concern : j["concerns"])
            codes.push_back(concern["code"]);
        // The vectors are compared whole, so order counts and a doubled concern fails. In the
        // ambiguous case the flag on the date and the ambiguous_order concern must come out as the
        // single code "ambiguous".
        EXPECT_EQ(codes, c.concerns) << c.what;
        EXPECT_EQ(j["review_reasons"].get<std::vector<std::string>>(), c.reasons) << c.what;
        EXPECT_EQ(j["needs_review"], c.review) << c.what;
        // An undated row has no "date" key at all, rather than one holding null.
        EXPECT_EQ(j.contains("date"), c.chosen.has_value()) << c.what;
    }
    // This row has no chosen date, so "undated" takes index 0 and the note of the reading follows
    // at index 1, as a concern of severity "info".
    ScanRow noted = fileRow("/in", "a.pdf");
    auto r = std::make_shared<documents::DocumentReading>();
    r->notes = {"Page 3 could not be read."};
    noted.reading = r;
    const Json j = rowJson(noted);
    ASSERT_EQ(j["concerns"].size(), 2u);
    EXPECT_EQ(j["concerns"][1],
              (Json{{"code", "content_unreadable"}, {"severity", "info"}, {"message", "Page 3 could not be read."}}));
}

// The inner pair makes the first argument a JSON object with one key; the three Json() arguments
// are JSON nulls.
naming::NamingOptions templated(const std::string& fileTemplate)
{
    return naming::namingOptions(Json{{"file_template", fileTemplate}}, Json(" - "), Json(), Json(), Json());
}

// Enough rows that naming runs on several threads.
TEST(NameRows, ManyRowsAreNumberedInRowOrder)
{
    std::vector<ScanRow> rows;
    std::map<std::string, dating::CivilDate> manual;
    for (int i = 0; i < 600; ++i) {
        // Two source folders, interleaved in runs, share the output folder "".
        const std::string folder = (i / 7) % 2 ? "/in/b" : "/in/a";
        // The index in the name makes each path, and so each key, different. With one manual date
        // for every row and a template of the date alone, all 600 rows want the same name.
        rows.push_back(fileRow(folder, "IMG_" + std::to_string(i) + ".jpg"));
        manual[rows.back().key] = {2020, 1, 2};
    }
    // One name is already taken on disk in folder a.
    const auto exists = [](const std::string& folder, const std::string& name) {
        // Stands in for the disk. The answer depends on the source folder, so "(3)" is blocked for
        // rows from folder a but open to rows from b.
        return folder == "/in/a" && name == "2020-01-02 (3).jpg";
    };
    nameRows(rows, templated("{date}"), manual, exists);

    // All share the output folder "", so each takes the first number free there
    // (and, in folder a, on disk).
    std::set<std::string> used;
    // Works out the expected names one row at a time, so the result must not depend on how threads
    // share the work. Rows 0 and 1 take the base name and (2), row 2 skips to (4), rows 3 to 6
    // take (5) to (8), and row 7, the first from b, picks up (3).
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool inA = rows[i].facts.path.parent_path() == "/in/a";
        std::string expected = "2020-01-02.jpg";
        // Counting starts at 2 because the bare name stands for the first.
        for (int n = 2; used.count(expected) || (inA && expected == "2020-01-02 (3).jpg"); ++n)
            expected = "2020-01-02 (" + std::to_string(n) + ").jpg";
        used.insert(expected);
        // Stops at the first wrong name, as the names after it would mostly be wrong too.
        ASSERT_EQ(rows[i].newName, expected) << i;
        EXPECT_EQ(rows[i].renumbered, i > 0) << i;
        EXPECT_EQ(rows[i].chosen->source, "date you set manually");
    }
    EXPECT_EQ(rows[2].newName, "2020-01-02 (4).jpg"); // (3) is on disk in a
    EXPECT_EQ(rows[7].newName, "2020-01-02 (3).jpg"); // but free for b

    // Naming again gives the same names.
    std::vector<std::string> before;
    for (const auto& r : rows)
        before.push_back(r.newName);
    // The rows still carry the names and renumbered flags of the first run; these must not count
    // as taken, or the numbers would climb.
    nameRows(rows, templated("{date}"), manual, exists);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].newName, before[i]) << i;
}

// The rows of the three folders alternate, but each output folder keeps its own count: rows 0, 3
// and 6 become "2019.pdf", "2019 (2).pdf" and "2019 (3).pdf".
TEST(NameRows, ManyRowsInSeveralFoldersAreNumberedPerFolder)
{
    std::vector<ScanRow> rows;
    std::map<std::string, dating::CivilDate> manual;
    for (int i = 0; i < 900; ++i) {
        const int f = i % 3;
        rows.push_back(fileRow("/in/f" + std::to_string(f), "scan " + std::to_string(i) + ".pdf"));
        rows.back().relDir = "f" + std::to_string(f);
        manual[rows.back().key] = {2019, 12, 31};
    }
    nameRows(rows, templated("{year}"), manual, [](const std::string&, const std::string&) { return false; });
    int seen[3] = {0, 0, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int n = ++seen[i % 3];
        EXPECT_EQ(rows[i].newName, n == 1 ? "2019.pdf" : "2019 (" + std::to_string(n) + ").pdf") << i;
    }
}

// Many folders named side by side: two dropped folders share each output
// folder, so the names of a pair meet there, while other pairs are apart.
TEST(NameRows, FoldersNamedSideBySideKeepTheRowOrderOfTheirNumbers)
{
    // 24 pairs make 48 source folders, and with runs of three rows a full turn takes 144 rows. The
    // 2400 rows therefore come back to each folder 16 or 17 times, with rows of other folders
    // between.
    constexpr int kPairs = 24, kRows = 2400;
    std::vector<ScanRow> rows;
    std::map<std::string, dating::CivilDate> manual;
    for (int i = 0; i < kRows; ++i) {
        // Runs of three rows of one folder, the folders taken in turn.
        const int folder = (i / 3) % (2 * kPairs);
        // Folders 0 and 24 both give "y0", which pairs /one/y0 with /two/y0 in one output folder.
        const std::string rel = "y" + std::to_string(folder % kPairs);
        rows.push_back(fileRow((folder < kPairs ? "/one/" : "/two/") + rel, "IMG_" + std::to_string(i) + ".jpg"));
        rows.back().relDir = rel;
        manual[rows.back().key] = {2021, 6, 7};
    }
    // Every fifth folder of the first drop already holds "2021-06-07 (2).jpg".
    const auto exists = [](const std::string& folder, const std::string& name) {
        // The prefix test has to come first: it guarantees the six characters that substr skips,
        // so stoi sees just the folder number.
        return folder.starts_with("/one/y") && std::stoi(folder.substr(6)) % 5 == 0 && name == "2021-06-07 (2).jpg";
    };
    nameRows(rows, templated("{date}"), manual, exists);

    // Each takes, in row order, the first name free in its output folder and
    // in its source folder (on disk as well).
    std::map<std::string, std::set<std::string>> usedIn; // by output folder and by source folder
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string source = rows[i].facts.path.parent_path().string();
        auto& byRel = usedIn["rel:" + rows[i].relDir];
        // The prefixes keep the two kinds of folder apart in one map. Adding this entry leaves the
        // byRel reference valid, because std::map never moves its elements.
        auto& bySource = usedIn["source:" + source];
        std::string expected = "2021-06-07.jpg";
        for (int n = 2; byRel.count(expected) || bySource.count(expected) || exists(source, expected); ++n)
            expected = "2021-06-07 (" + std::to_string(n) + ").jpg";
        ASSERT_EQ(rows[i].newName, expected) << i;
        EXPECT_EQ(rows[i].renumbered, expected != "2021-06-07.jpg") << i;
        byRel.insert(expected);
        bySource.insert(expected);
    }
    // (2) is on disk in /one/y0, so its rows take the base name, (3) and (4);
    // /two/y0 comes later in the same output folder and takes the (2) left free.
    EXPECT_EQ(rows[2].newName, "2021-06-07 (4).jpg");
    // Row 72 opens the run of folder 24 (72 / 3), so it is the first row of /two/y0.
    EXPECT_EQ(rows[3 * kPairs].newName, "2021-06-07 (2).jpg");
}

// Names the same 300 rows again and again while the options change, so a date worked out under
// earlier options must not be reused. The text holds a date that reads two ways, and the metadata
// offers a different one, 2018-01-01.
TEST(NameRows, TheDateOfAReadingFollowsTheOptionsEachTime)
{
    auto r = std::make_shared<documents::DocumentReading>();
    r->text = "Invoice\nDate: 03/04/2019\nTotal 12.00";
    r->textSource = "PDF text";
    dating::DateReading created;
    created.date = {2018, 1, 1};
    created.kind = "pdf_metadata";
    created.source = "PDF properties";
    created.evidence = "CreationDate";
    created.confidence = "low";
    created.strength = 40;
    r->dates = {created};

    std::vector<ScanRow> rows(300);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = fileRow("/in", "doc " + std::to_string(i) + ".pdf");
        rows[i].docClass = "invoice";
        rows[i].reading = r; // one reading for all, as the cache hands out
    }
    const auto none = [](const std::string&, const std::string&) { return false; };
    // Looks at the rows at the moment of the call, so it can be used after each naming. An undated
    // row gives an empty string, which matches none of the expected dates.
    const auto chosenDates = [&] {
        std::vector<std::string> dates;
        for (const auto& row : rows)
            dates.push_back(row.chosen ? dating::toIso(row.chosen->date) : "");
        return dates;
    };
    const auto all = [&](const std::string& iso) { return std::vector<std::string>(rows.size(), iso); };

    auto options = templated("{date} {name}");
    options.dayOrder = dating::DayOrder::DayFirst;
    nameRows(rows, options, {}, none);
    EXPECT_EQ(chosenDates(), all("2019-04-03"));
    EXPECT_EQ(rows[0].newName, "2019-04-03 doc 0.pdf");

    options.dayOrder = dating::DayOrder::MonthFirst;
    nameRows(rows, options, {}, none);
    EXPECT_EQ(chosenDates(), all("2019-03-04"));

    // Lowering the labelled date and raising the metadata date turns the choice from the text to
    // the PDF properties.
    options.datePriorities = {{"labelled_date", -10}, {"pdf_metadata", 5}};
    nameRows(rows, options, {}, none);
    EXPECT_EQ(chosenDates(), all("2018-01-01"));

    // Back to the first options, which must give the first dates again whatever was named in
    // between.
    options.datePriorities.clear();
    options.dayOrder = dating::DayOrder::DayFirst;
    nameRows(rows, options, {}, none);
    EXPECT_EQ(chosenDates(), all("2019-04-03"));
    // The same as choosing afresh, concerns included.
    const auto fresh = dating::chooseDocumentDate(r->dates, r->text, r->textSource, dating::DayOrder::DayFirst);
    ASSERT_TRUE(fresh.chosen);
    EXPECT_EQ(rows[7].chosen->evidence, fresh.chosen->evidence);
    EXPECT_EQ(rows[7].chosen->confidence, fresh.chosen->confidence);
    ASSERT_EQ(rows[7].dateConcerns.size(), fresh.concerns.size());
    for (std::size_t i = 0; i < fresh.concerns.size(); ++i)
        EXPECT_EQ(rows[7].dateConcerns[i].message, fresh.concerns[i].message);

    // A reading that changed is a new reading, never the old one's date.
    auto changed = std::make_shared<documents::DocumentReading>(*r);
    // Here 21 can only be a day, so the expected date does not hang on the day order.
    changed->text = "Date: 21/05/2020";
    for (auto& row : rows)
        row.reading = changed;
    // The rows now point to the new reading, so this drops the test's last hold on the old one. A
    // result remembered by address alone could now be matched to the wrong reading.
    r.reset();
    nameRows(rows, options, {}, none);
    EXPECT_EQ(chosenDates(), all("2020-05-21"));
}

// Names a row from its text first, so that it carries a concern, then again with a manual date,
// which must clear that concern.
TEST(NameRows, ADateSetByHandLeavesNoConcernOfTheReading)
{
    auto r = std::make_shared<documents::DocumentReading>();
    r->text = "Minutes\nDate: 03/04/2019\n";
    r->textSource = "document text";
    ScanRow row = fileRow("/in", "minutes.txt");
    row.reading = r;
    std::vector<ScanRow> rows{row};
    const auto none = [](const std::string&, const std::string&) { return false; };
    auto options = templated("{date} {name}");
    options.dayOrder = dating::DayOrder::DayFirst;
    nameRows(rows, options, {}, none);
    ASSERT_FALSE(rows[0].dateConcerns.empty()) << "the open order is a concern";

    // The manual date, 4 March, differs from the day-first reading, 3 April, so the date checked
    // in the JSON below shows which one won.
    nameRows(rows, options, {{rows[0].key, {2019, 3, 4}}}, none);
    EXPECT_TRUE(rows[0].dateConcerns.empty());
    const Json j = rowJson(rows[0]);
    EXPECT_EQ(j["concerns"], Json::array());
    EXPECT_FALSE(j["needs_review"].get<bool>());
    EXPECT_EQ(j["date"], "2019-03-04");
}

} // namespace
} // namespace dw::engine::jobs
