/*
 * Runs small filing runs and checks what the PDF step leaves on disk, in the journal and in the
 * run's error list. A typical test builds a RunOrder from fixture items, appends the step that
 * jobs::pdfOutputs makes from JSON options, calls performRun and reads the resulting PDFs back
 * with poppler. Several tests then undo the run by its id and check that the made files are gone
 * and the originals remain. Inputs, outputs and the store live in one temporary directory per
 * test, while the OCR cache is reached through an environment variable that has to be redirected
 * before a run. One test writes journal rows by hand to exercise recovery instead of a run.
 */
#include "files/journal.hpp"
#include "outputs/run_outputs.hpp"
#include "files/operations.hpp"
#include "files/run.hpp"
#include "jobs/pdf_outputs.hpp"
#include "pdf/pdf.hpp"
#include "store/store.hpp"
#include "pdf_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <leptonica/allheaders.h>
#include <poppler-document.h>
#include <poppler-page.h>

#include <fstream>
#include <optional>
#include <iterator>

namespace fs = std::filesystem;
using namespace dw::engine;
using dw::engine::test::TempDir;

namespace {

// Binary mode keeps the bytes as they are on disk, which the before and after comparisons need. A
// file that cannot be opened gives an empty string, the same as an empty file.
std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& file, const std::string& content)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns. Existing content is replaced; the parent folder
    // must already exist.
    std::ofstream(file, std::ios::binary) << content;
}

// Gives one UTF-8 string per page, in page order. The result is empty both when the file cannot be
// opened and when it is still locked, and the tests use that emptiness to show that a PDF needs
// its password.
std::vector<std::string> pagesText(const fs::path& file, const std::string& password = {})
{
    // The same string is offered as owner and as user password, so a match with either one opens
    // the file.
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string(), password, password));
    std::vector<std::string> pages;
    if (!doc || doc->is_locked())
        return pages;
    for (int i = 0; i < doc->pages(); ++i) {
        // create_page hands over a page the caller owns, hence the unique_ptr.
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        // to_utf8 returns a byte array without a terminating zero, so the string is built from the
        // range and not from a pointer.
        const auto bytes = page->text().to_utf8();
        pages.emplace_back(bytes.begin(), bytes.end());
    }
    return pages;
}

// Every file below `root`, relative, sorted.
std::vector<std::string> tree(const fs::path& root)
{
    std::vector<std::string> names;
    // Throws when root does not exist, so a run that made no output folder fails the test instead
    // of looking like an empty one.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            names.push_back(e.path().lexically_relative(root).string());
    // Directory iteration has no defined order. Sorting makes the result comparable with a literal
    // list, which must therefore be written in byte order, such as "Letter.pdf" before
    // "Letter.txt".
    std::sort(names.begin(), names.end());
    return names;
}

// XDG_CACHE_HOME (where the OCR cache lives) pointed at `folder` for the
// life of the object, so that nothing cached before shows through.
class ScopedCacheHome {
public:
    // Changes the environment of the whole process, so the object has to exist before the run that
    // should see the redirected cache.
    explicit ScopedCacheHome(const fs::path& folder)
    {
        // The old value is copied into saved_ before setenv runs, because setenv may invalidate
        // the pointer that getenv returned.
        if (const char* previous = std::getenv("XDG_CACHE_HOME"))
            saved_ = previous;
        ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    // A variable that was unset before is removed again and not left as an empty string, so later
    // tests see the environment they would have seen without this object.
    ~ScopedCacheHome()
    {
        if (saved_)
            ::setenv("XDG_CACHE_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }
    // A copy would restore the variable when the first of the two objects dies, ending the
    // redirection while the other is still in use.
    ScopedCacheHome(const ScopedCacheHome&) = delete;
    ScopedCacheHome& operator=(const ScopedCacheHome&) = delete;

private:
    // Empty when the variable was not set at construction, which is kept apart from a variable set
    // to an empty string.
    std::optional<std::string> saved_;
};

// Gives each test a fresh directory, store and journal, as googletest constructs a new fixture per
// test. The order of the members matters: the store opens inside dir and the journal is built on
// the store, so they must be constructed in this order, and they are destroyed in reverse.
class PdfOutputsRun : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<Store> store = Store::open(dir / "settings");
    files::Journal journal{*store};

    void SetUp() override
    {
        // The folder has to exist before the first writeFile, since an ofstream does not create
        // directories.
        fs::create_directories(dir / "in");
        writeFile(dir / "in/letter.txt", "Dear Sir,\nyour lease of 3 March 2019 ends soon.\n");
        writeFile(dir / "in/notes.md", "# Notes of 4 May 2020\n");
        // Has a picture's extension but plain text as content, so it is chosen for conversion by
        // its type and then fails when it is read.
        writeFile(dir / "in/broken.png", "not a picture");
        // 300 x 150 pixels at 150 dpi make a picture of 2 x 1 inches. The fill value holds red,
        // green and blue from the top byte down: 0x20, 0x40 and 0x80.
        PIX* pix = pixCreate(300, 150, 32);
        pixSetAllArbitrary(pix, 0x20408000);
        pixSetResolution(pix, 150, 150);
        pixWrite((dir / "in/photo.png").c_str(), pix, IFF_PNG);
        // Leptonica takes the address of the pointer, frees the image and sets the pointer to
        // null.
        pixDestroy(&pix);
    }

    // Describes one file of the `in` folder and the name it gets in the run. The facts are the
    // same for every item, whatever the file says itself: date 2019-03-03, class letter. A test
    // that looks for the date on the metadata page finds this value.
    files::RunItem item(const std::string& name, const std::string& newName)
    {
        files::RunItem it;
        it.source = dir / "in" / name;
        it.newName = newName;
        it.facts.date = "2019-03-03";
        it.facts.dateSource = "content";
        it.facts.docClass = "letter";
        return it;
    }
};

} // namespace

// Switches on the metadata page, the metadata, the watermark and the password in one run. Of four
// items, "TXT" and "png" select the letter and both pictures; the notes are left out and the
// broken picture fails, so two PDFs stand beside four copies. The undo must then take away the
// PDFs as well as the copies.
TEST_F(PdfOutputsRun, CopyModeWritesProtectedPdfsBesideTheCopiesAndUndoRemovesThem)
{
    const std::string password = "run-secret-7";
    const Json options = {{"convert_pdf", true},
                          {"convert_types", {"TXT", "png"}},
                          {"metadata_page", {{"enabled", true}}},
                          {"pdf_metadata", {{"enabled", true}}},
                          {"pdf_watermark", {{"enabled", true}, {"text", "FILE COPY"}}},
                          {"pdf_password", {{"enabled", true}, {"allow_printing", true}}}};
    // Kept to show that the original is unchanged after the run and again after the undo.
    const std::string before = readAll(dir / "in/letter.txt");
    files::RunOrder order{"copy", dir / "out", "Letters", {}};
    order.items = {item("letter.txt", "2019-03-03 Letter.txt"), item("notes.md", "2020-05-04 Notes.md"),
                   item("broken.png", "2019-03-03 Broken.png"), item("photo.png", "2019-03-03 Photo.png")};
    order.outputs.push_back(jobs::pdfOutputs(options, password));
    files::RunState state;
    files::performRun(*store, order, state);
    order.outputs.clear();

    EXPECT_EQ(state.phase, "finished");
    EXPECT_EQ(tree(dir / "out"),
              (std::vector<std::string>{"2019-03-03 Broken.png", "2019-03-03 Letter.pdf", "2019-03-03 Letter.txt",
                                        "2019-03-03 Photo.pdf", "2019-03-03 Photo.png", "2020-05-04 Notes.md"}))
        << "no PDF for a type the task leaves out, none (and no partial file) for the broken picture";
    // One unreadable picture costs its own PDF and one error line. The phase is still "finished",
    // the picture's copy is in the listing above, and the item after it is converted. The error is
    // reported under the new name, not the source name.
    ASSERT_EQ(state.errors.size(), 1u);
    EXPECT_EQ(state.errors[0], "2019-03-03 Broken.png: Cannot read the image 2019-03-03 Broken.png.");
    EXPECT_EQ(readAll(dir / "in/letter.txt"), before);

    const fs::path letter = dir / "out/2019-03-03 Letter.pdf";
    EXPECT_TRUE(pagesText(letter).empty()) << "opens only with the password";
    const auto pages = pagesText(letter, password);
    // The metadata page comes first and the letter's single page second. ASSERT is needed because
    // the next lines index both pages.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("2019-03-03"), std::string::npos); // the metadata page
    EXPECT_NE(pages[0].find("letter.txt"), std::string::npos);
    EXPECT_NE(pages[1].find("3 March 2019"), std::string::npos);
    // The title is a document property and not page text, so the file is opened once more. It is
    // expected to be the new name without its extension.
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(letter.string(), password, password));
    const auto title = doc->info_key("Title").to_utf8();
    EXPECT_EQ(std::string(title.begin(), title.end()), "2019-03-03 Letter");

    // The password is in no journal row, no error line and not in the store.
    for (const auto& c : journal.changes(state.runId)) {
        EXPECT_EQ(c.source.find(password), std::string::npos);
        EXPECT_EQ(c.error.find(password), std::string::npos);
    }
    // Searches the raw bytes of the files under the settings folder, which reaches further than
    // the rows the journal returns.
    for (const auto& e : fs::recursive_directory_iterator(dir / "settings"))
        if (e.is_regular_file())
            EXPECT_EQ(readAll(e.path()).find(password), std::string::npos) << e.path();

    int outputs = 0;
    // A true comparison adds 1. The expected 2 are the PDFs of the letter and the photo, so the
    // four copies must not appear here as finished rows of kind "created".
    for (const auto& c : journal.changes(state.runId))
        outputs += c.kind == "created" && c.state == "done";
    EXPECT_EQ(outputs, 2);
    const auto outcome = test::undoRun(*store, state.runId);
    EXPECT_TRUE(outcome.errors.empty()) << (outcome.errors.empty() ? "" : outcome.errors[0]);
    // Checks the folder and not just its files: the run created `out`, so the undo has to remove
    // it as well.
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_EQ(readAll(dir / "in/letter.txt"), before);
}

// The PDF outputs and the run's report are steps of one run: each file's PDF
// and the report are written and journalled as made files, and one undo
// removes them all.
TEST_F(PdfOutputsRun, PdfsAndTheReportAreStepsOfOneRunAndOneUndo)
{
    // Both modes run one after the other in the same directory. The second pass relies on the
    // first undo having left the inputs as they were.
    for (const std::string mode : {"copy", "in_place"}) {
        SCOPED_TRACE(mode);
        files::RunOrder order{mode, mode == "copy" ? dir / "out" : fs::path(), "Letters", {}};
        // In place, the new name equals the current one, so the item needs no rename and the PDF
        // and the report are the changes to look for. The PDF takes its stem from the new name:
        // Letter.pdf in copy mode, letter.pdf in place.
        order.items = {item("letter.txt", mode == "copy" ? "Letter.txt" : "letter.txt")};
        order.items[0].relDir = "";
        order.outputs.push_back(jobs::pdfOutputs({{"convert_pdf", true}}, {}));
        outputs::OutputOptions report;
        // With the PDF report off and the CSV on, the report adds one file. Together with the
        // letter's PDF that gives the 2 made files expected below.
        report.report = true;
        report.reportPdf = false;
        report.reportCsv = true;
        // The vector holds one default ItemFacts, matching the single item of the order.
        outputs::RunOutputs::attach(std::make_shared<outputs::RunOutputs>(report, std::vector<outputs::ItemFacts>(1)),
                                    order);
        files::RunState state;
        files::performRun(*store, order, state);
        ASSERT_EQ(state.phase, "finished");
        // googletest evaluates the streamed message only when the check fails. The list then has
        // at least one entry, so front() is valid there; the errors[0] messages in this file rely
        // on the same.
        EXPECT_TRUE(state.errors.empty()) << state.errors.front();

        const fs::path folder = mode == "copy" ? dir / "out" : dir / "in";
        const auto names = tree(folder);
        const auto pdf = std::find(names.begin(), names.end(), mode == "copy" ? "Letter.pdf" : "letter.pdf");
        // The report is found by its extension, as this test does not fix its name.
        const auto csv = std::find_if(names.begin(), names.end(),
                                      [](const std::string& n) { return n.ends_with(".csv"); });
        // The iterators are dereferenced after the undo, so a missing name has to stop the test
        // here. They point into `names`, a list taken before the undo, and stay valid when the
        // files are gone.
        ASSERT_NE(pdf, names.end());
        ASSERT_NE(csv, names.end());
        int made = 0;
        for (const auto& c : journal.changes(state.runId))
            made += c.kind == "created" && c.state == "done";
        EXPECT_EQ(made, 2);

        const auto outcome = test::undoRun(*store, state.runId);
        EXPECT_TRUE(outcome.errors.empty()) << (outcome.errors.empty() ? "" : outcome.errors[0]);
        EXPECT_FALSE(fs::exists(folder / *pdf));
        EXPECT_FALSE(fs::exists(folder / *csv));
        EXPECT_TRUE(fs::exists(dir / "in/letter.txt"));
    }
}

// Merges the PDFs of two renamed files into one Merged.pdf beside them. Numbering starts at 3, so
// the letter's page carries 3 and the notes' page 4, in the order of the items.
TEST_F(PdfOutputsRun, InPlaceMergeNumbersPagesAndUndoLeavesTheOriginals)
{
    const Json options = {{"convert_pdf", true},
                          {"pdf_merge",
                           {{"enabled", true},
                            {"number_pages", true},
                            {"number_pages_start", 3},
                            {"number_pages_position", "bottom-right"}}}};
    files::RunOrder order{"in_place", {}, "Letters", {}};
    order.items = {item("letter.txt", "2019-03-03 Letter.txt"), item("notes.md", "2020-05-04 Notes.md")};
    order.outputs.push_back(jobs::pdfOutputs(options, {}));
    files::RunState state;
    files::performRun(*store, order, state);
    order.outputs.clear();
    EXPECT_TRUE(state.errors.empty()) << state.errors[0];
    const fs::path merged = dir / "in/Merged.pdf";
    const auto pages = pagesText(merged);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("3 March 2019"), std::string::npos);
    EXPECT_NE(pages[1].find("Notes of 4 May 2020"), std::string::npos);
    // The number is the lowest text of its page, so poppler gives it last.
    const auto lastWord = [](const std::string& text) {
        const auto end = text.find_last_not_of(" \n\f");
        const auto start = text.find_last_of(" \n", end);
        return text.substr(start + 1, end - start);
    };
    EXPECT_EQ(lastWord(pages[0]), "3");
    EXPECT_EQ(lastWord(pages[1]), "4");
    EXPECT_FALSE(fs::exists(dir / "in/2019-03-03 Letter.pdf")) << "merged parts are not published alone";

    const auto outcome = test::undoRun(*store, state.runId);
    EXPECT_TRUE(outcome.errors.empty());
    // Compares the whole listing, so it covers both restored names and shows that neither
    // Merged.pdf nor a temporary file is left.
    EXPECT_EQ(tree(dir / "in"), (std::vector<std::string>{"broken.png", "letter.txt", "notes.md", "photo.png"}));
}

TEST_F(PdfOutputsRun, OptionsThatAskForNoPdfMakeNoStepAndAMissingPasswordWritesNothing)
{
    // Three ways to ask for nothing: no options, conversion switched off beside a watermark whose
    // "enabled" is a string, and a bare true where pdf_merge takes an object. None of them may
    // yield a step or throw.
    for (const Json& none : {Json::object(), Json{{"convert_pdf", false}, {"pdf_watermark", {{"enabled", "yes"}}}},
                             Json{{"pdf_merge", true}}})
        EXPECT_EQ(jobs::pdfOutputs(none, {}), nullptr) << none.dump();

    // The options ask for encryption but the password argument below is empty. The PDF must then
    // be withheld and an error reported, not written unprotected.
    const Json options = {{"convert_pdf", true}, {"pdf_password", {{"enabled", true}}}};
    files::RunOrder order{"copy", dir / "out", "Letters", {}};
    order.items = {item("letter.txt", "Letter.txt")};
    order.outputs.push_back(jobs::pdfOutputs(options, {}));
    files::RunState state;
    files::performRun(*store, order, state);
    ASSERT_EQ(state.errors.size(), 1u);
    EXPECT_EQ(state.errors[0], "Letter.txt: No password was handed to the run, so its PDF was not written.");
    // The copy itself does not depend on the password and is still made.
    EXPECT_EQ(tree(dir / "out"), (std::vector<std::string>{"Letter.txt"}));
}

// The types a task converts may be written with a dot or in capitals; a blank
// entry names no type, and a list of blanks converts every type as [] does.
TEST_F(PdfOutputsRun, ConvertTypesMatchWithoutTheDotInAnyCaseAndBlankEntriesAreIgnored)
{
    // `types` goes into convert_types as it stands; `pdfs` lists the expected PDFs in the sorted
    // order that tree() returns.
    struct Case {
        Json types;
        std::vector<std::string> pdfs;
    };
    // Surrounding spaces, the dot and the case are ignored, so " .Md " matches notes.md. In
    // {".TXT", ""} the blank is dropped and txt alone remains. A lone "." counts as blank too, so
    // a list of such entries filters nothing. "docx" is a real type that no item has, giving no
    // PDF and no error.
    const std::vector<Case> cases = {
        {Json::array(), {"Letter.pdf", "Notes.pdf", "Photo.pdf"}},
        {{".TXT", ""}, {"Letter.pdf"}},
        {{" .Md ", "PNG"}, {"Notes.pdf", "Photo.pdf"}},
        {{"", " ", "."}, {"Letter.pdf", "Notes.pdf", "Photo.pdf"}},
        {{"docx"}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The folder gets a new number for each case, out1 to out5, because the runs are not
        // undone and PDFs of an earlier case would otherwise be listed again.
        const fs::path out = dir / ("out" + std::to_string(++n));
        const Json options = {{"convert_pdf", true}, {"convert_types", c.types}};
        files::RunOrder order{"copy", out, "Letters", {}};
        order.items = {item("letter.txt", "Letter.txt"), item("notes.md", "Notes.md"), item("photo.png", "Photo.png")};
        order.outputs.push_back(jobs::pdfOutputs(options, {}));
        files::RunState state;
        files::performRun(*store, order, state);
        order.outputs.clear();
        EXPECT_TRUE(state.errors.empty()) << c.types.dump();
        std::vector<std::string> pdfs;
        for (const auto& name : tree(out))
            if (fs::path(name).extension() == ".pdf")
                pdfs.push_back(name);
        EXPECT_EQ(pdfs, c.pdfs) << c.types.dump();
    }
}

// A run of an earlier build killed while it wrote its PDFs in place: its
// rows are of kind "output", name the file each PDF was made from and know
// the PDF by its hash. The one that got its name is kept (and undo can remove
// it), the half-written one goes, and neither original is touched.
TEST_F(PdfOutputsRun, RecoverySettlesOutputsOfAKilledRunOfAnEarlierJournal)
{
    const auto run = journal.beginRun("in_place", "Letters", "", false);
    // Inserts the row with SQL, because its kind "output" belongs to the earlier journal. The
    // state "pending" is what makes recover() take the row up.
    const auto earlier = [&](int seq, const fs::path& madeFrom, const fs::path& target, const std::string& hash) {
        store->exec("INSERT INTO changes (run_id, seq, source, target, state, kind, content_hash)"
                    " VALUES (?, ?, ?, ?, 'pending', 'output', ?)",
                    run, seq, madeFrom.string(), target.string(), hash);
    };
    writeFile(dir / "in/Done.pdf", "%PDF-1.7 whole");
    // The hash is taken from the file on disk, so this row matches its target and can be settled
    // as done.
    earlier(0, dir / "in/letter.txt", dir / "in/Done.pdf", files::contentHash(dir / "in/Done.pdf"));
    // The prefix marks the file as a run's temporary, which is how recovery can tell it from a
    // user's file. Half.pdf does not exist, so the second row has no finished target and must
    // fail.
    const fs::path temporary = dir / "in" / (std::string(files::kTemporaryPrefix) + "x");
    writeFile(temporary, "%PDF-1.7 ha");
    earlier(1, dir / "in/notes.md", dir / "in/Half.pdf", "0123");

    // Both settled rows are counted, the failed one as well as the finished one.
    EXPECT_EQ(journal.recover(), 2);
    const auto changes = journal.changes(run);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].state, "done");
    // Recovery rewrites the kind from "output" to "created", the kind that the runs in the tests
    // above record for their PDFs.
    EXPECT_EQ(changes[0].kind, "created");
    EXPECT_EQ(changes[1].state, "failed");
    EXPECT_TRUE(fs::exists(dir / "in/notes.md"));
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(fs::exists(dir / "in/letter.txt"));

    // Written after the recovery and known to no journal row, so the undo has to leave it alone
    // while it removes Done.pdf.
    writeFile(dir / "in/Other.pdf", "x");
    EXPECT_TRUE(test::undoRun(*store, run).errors.empty());
    EXPECT_FALSE(fs::exists(dir / "in/Done.pdf"));
    EXPECT_TRUE(fs::exists(dir / "in/letter.txt"));
    EXPECT_TRUE(fs::exists(dir / "in/Other.pdf"));
}

// The text layer of a picture, and a file met again takes its layer from
// the OCR cache instead of recognising it again.
TEST_F(PdfOutputsRun, TextLayerComesFromTheCacheForAFileMetAgain)
{
    // An empty cache of its own lets the test find the one layer file that the first run writes,
    // and keeps layers from elsewhere out of the result.
    const ScopedCacheHome cache(dir / "cache");
    test::scanPng(dir / "in/scan.png", {"RECEIPT 2231", "Paid on 9 July 2017"});
    const Json options = {{"convert_pdf", true}, {"ocr_writeback", true}};

    // Converts the same picture into a new output folder and returns the text of the first page,
    // or an empty string when there is no readable page, so that the checks below fail with a
    // message instead of indexing an empty list.
    const auto runOnce = [&](const std::string& outName) {
        files::RunOrder order{"copy", dir / outName, "Receipts", {}};
        order.items = {item("scan.png", "2017-07-09 Receipt.png")};
        order.outputs.push_back(jobs::pdfOutputs(options, {}));
        files::RunState state;
        files::performRun(*store, order, state);
        EXPECT_TRUE(state.errors.empty()) << state.errors[0];
        const auto pages = pagesText(dir / outName / "2017-07-09 Receipt.pdf");
        return pages.empty() ? std::string() : pages[0];
    };
    const std::string first = runOnce("out1");
    EXPECT_NE(first.find("Paid on 9 July 2017"), std::string::npos) << first;

    // The cached layer is what a second run lays over the same content.
    std::vector<fs::path> layers;
    // Layer files are recognised by the start of their name; rfind with position 0 looks at the
    // beginning only.
    for (const auto& e : fs::recursive_directory_iterator(dir / "cache"))
        if (e.path().filename().string().rfind("layer-", 0) == 0)
            layers.push_back(e.path());
    ASSERT_EQ(layers.size(), 1u);
    // Overwrites the cached layer with one recognised from another picture. scan.png itself still
    // says something else, so if "FROM THE CACHE" turns up in the second PDF, its text can only
    // have come from the cached file and not from a new recognition.
    test::scanPng(dir / "other.png", {"FROM THE CACHE"});
    pdf::recogniseTextLayer(dir / "other.png", layers[0]);
    const std::string second = runOnce("out2");
    EXPECT_NE(second.find("FROM THE CACHE"), std::string::npos) << second;
}

// The batch joins three one-page PDFs marked "1 of 2", "2 of 2" and "1 of 1". The first two belong
// together, so part 1 has two pages and part 2 has one.
TEST_F(PdfOutputsRun, ACompoundPdfIsSplitIntoNumberedParts)
{
    const fs::path a = dir / "a.pdf", b = dir / "b.pdf", c = dir / "c.pdf";
    pdf::typesetText("Invoice 1\n\n1 of 2", a);
    pdf::typesetText("Invoice 1 terms\n\n2 of 2", b);
    pdf::typesetText("Invoice 2\n\n1 of 1", c);
    pdf::merge({a, b, c}, dir / "in/batch.pdf");
    // Splitting makes a step by itself; convert_pdf is not set.
    const Json options = {{"split_compound", true}};
    files::RunOrder order{"copy", dir / "out", "Invoices", {}};
    order.items = {item("batch.pdf", "2019-03-03 Invoices.pdf")};
    order.outputs.push_back(jobs::pdfOutputs(options, {}));
    files::RunState state;
    files::performRun(*store, order, state);
    EXPECT_TRUE(state.errors.empty());
    // The parts stand before the copy because a space sorts before a dot.
    EXPECT_EQ(tree(dir / "out"),
              (std::vector<std::string>{"2019-03-03 Invoices - part 1.pdf", "2019-03-03 Invoices - part 2.pdf",
                                        "2019-03-03 Invoices.pdf"}));
    EXPECT_EQ(pdf::pageCount(dir / "out/2019-03-03 Invoices - part 1.pdf"), 2);
    EXPECT_EQ(pdf::pageCount(dir / "out/2019-03-03 Invoices - part 2.pdf"), 1);
    EXPECT_EQ(pdf::pageCount(dir / "out/2019-03-03 Invoices.pdf"), 3); // the copy itself
}

// The certification goes on the metadata page only when the task says so.
TEST_F(PdfOutputsRun, CertificationOfTheMetadataPageFollowsItsSwitch)
{
    // Runs the same order twice with only the switch changed, into separate folders so that the
    // second PDF does not meet the first.
    for (const bool onMetadataPage : {false, true}) {
        const Json options = {{"convert_pdf", true},
                              {"metadata_page", {{"enabled", true}}},
                              {"pdf_certify",
                               {{"enabled", true},
                                {"statement", "Certified true copy."},
                                {"name", "Ann Notary"},
                                {"metadata_page", onMetadataPage}}}};
        const std::string out = onMetadataPage ? "with" : "without";
        files::RunOrder order{"copy", dir / out, "Letters", {}};
        order.items = {item("letter.txt", "Letter.txt")};
        order.outputs.push_back(jobs::pdfOutputs(options, {}));
        files::RunState state;
        files::performRun(*store, order, state);
        const auto pages = pagesText(dir / out / "Letter.pdf");
        ASSERT_EQ(pages.size(), 2u) << out;
        // Compares two booleans, so one line checks both directions: the statement must be on the
        // metadata page when the switch is on and missing when it is off. The letter's own page
        // carries it in both cases.
        EXPECT_EQ(pages[0].find("Certified true copy.") != std::string::npos, onMetadataPage) << out;
        EXPECT_NE(pages[1].find("Certified true copy."), std::string::npos) << out;
        EXPECT_NE(pages[1].find("Ann Notary"), std::string::npos) << out;
    }
}

// The password reaches no child program: LibreOffice (a stand-in that keeps
// its arguments) and Ghostscript (PDF/A) run before the file is encrypted.
TEST_F(PdfOutputsRun, ThePasswordIsOnNoCommandLine)
{
    const std::string password = "cmdline-secret-3";
    const fs::path sample = dir / "sample.pdf";
    // Has to exist before the run, as the script below copies this file as its conversion result.
    pdf::typesetText("converted", sample);
    const fs::path program = dir / "office";
    // Appends its arguments to `args`, one to a line, then walks through them: the one after
    // --outdir becomes `out`, and the last one is the input. For an input ending in Memo.docx it
    // copies the sample to Memo.pdf in that folder, so the caller finds the result under the
    // input's stem.
    writeFile(program, "#!/bin/sh\n"
                       "printf '%s\\n' \"$@\" >> '" +
                           (dir / "args").string() +
                           "'\n"
                           "for a; do prev=$last; last=$a; [ \"$prev\" = --outdir ] && out=$a; done\n"
                           "base=$(basename \"$last\"); cp '" +
                           sample.string() + "' \"$out/${base%.*}.pdf\"\n");
    // A newly written file is not executable, and the pool has to start this one as a program.
    fs::permissions(program, fs::perms::owner_all);
    // The content does not matter, as the script looks at the name alone.
    writeFile(dir / "in/memo.docx", "x");
    auto office = std::make_shared<pdf::OfficePool>(
        pdf::OfficeOptions{program, 1, std::chrono::seconds(20), dir / "p"});
    const Json options = {
        {"convert_pdf", true}, {"pdf_pdfa", {{"enabled", true}}}, {"pdf_password", {{"enabled", true}}}};
    files::RunOrder order{"copy", dir / "out", "Memos", {}};
    order.items = {item("memo.docx", "Memo.docx")};
    order.outputs.push_back(jobs::pdfOutputs(options, password, office));
    files::RunState state;
    files::performRun(*store, order, state);
    EXPECT_TRUE(state.errors.empty()) << state.errors[0];
    const std::string args = readAll(dir / "args");
    // Without this check, an empty args file would let the password check below pass without
    // proving a thing. The capital M also shows that the conversion gets the file under its new
    // name.
    EXPECT_NE(args.find("Memo.docx"), std::string::npos) << "the stand-in ran: " << args;
    EXPECT_EQ(args.find(password), std::string::npos);
    EXPECT_TRUE(pagesText(dir / "out/Memo.pdf").empty());
    const auto pages = pagesText(dir / "out/Memo.pdf", password);
    ASSERT_EQ(pages.size(), 1u);
    // The word comes from the sample, so the final PDF went through the script's output and was
    // still readable after PDF/A and encryption.
    EXPECT_NE(pages[0].find("converted"), std::string::npos);
}

// Web pages, e-mails and HEIF pictures come out as PDFs of their own beside
// the copies, with the text or picture they hold.
TEST_F(PdfOutputsRun, WebPagesEmailsAndHeifPicturesConvert)
{
    writeFile(dir / "in/page.html", "<html><body><h1>Notice of 9 May 2021</h1><script>x()</script></body></html>");
    // Mail headers end with CRLF, and the empty line separates them from the body.
    writeFile(dir / "in/mail.eml",
              "From: A <a@example.org>\r\nSubject: Renewal\r\nDate: Sun, 9 May 2021 10:00:00 +0000\r\n"
              "Content-Type: text/plain\r\n\r\nThe renewal is due.\r\n");
    test::writeHeic(dir / "in/photo.heic", 120, 90);
    files::RunOrder order{"copy", dir / "out", "Letters", {}};
    order.items = {item("page.html", "2021-05-09 Notice.html"), item("mail.eml", "2021-05-09 Renewal.eml"),
                   item("photo.heic", "2021-05-09 Photo.heic")};
    order.outputs.push_back(jobs::pdfOutputs({{"convert_pdf", true}}, {}));
    files::RunState state;
    files::performRun(*store, order, state);
    order.outputs.clear();
    EXPECT_TRUE(state.errors.empty()) << state.errors[0];
    EXPECT_EQ(tree(dir / "out"),
              (std::vector<std::string>{"2021-05-09 Notice.html", "2021-05-09 Notice.pdf", "2021-05-09 Photo.heic",
                                        "2021-05-09 Photo.pdf", "2021-05-09 Renewal.eml", "2021-05-09 Renewal.pdf"}));
    // Position 0 means the heading is the first text on the page, with nothing printed before it.
    // at(0) throws when the PDF has no page, which fails the test cleanly.
    EXPECT_EQ(pagesText(dir / "out/2021-05-09 Notice.pdf").at(0).find("Notice of 9 May 2021"), 0u);
    const std::string mail = pagesText(dir / "out/2021-05-09 Renewal.pdf").at(0);
    // The body writes "renewal" in lower case, so this match cannot come from there; the subject
    // has the capital.
    EXPECT_NE(mail.find("Renewal"), std::string::npos);
    EXPECT_NE(mail.find("The renewal is due."), std::string::npos);
    // Only the page count is checked, as no text layer was asked for and the picture has no text
    // of its own.
    EXPECT_EQ(pagesText(dir / "out/2021-05-09 Photo.pdf").size(), 1u);
}

// A HEIF picture's text layer is recognised from its page, as no other
// library than libheif reads the picture itself.
TEST_F(PdfOutputsRun, AHeifPictureGetsItsTextLayer)
{
    // Starts with an empty cache, so the text found below must have been recognised during this
    // run.
    const ScopedCacheHome cache(dir / "cache");
    test::scanHeic(dir / "in/receipt.heic", {"RECEIPT", "Paid on 14 February 2003"});
    files::RunOrder order{"copy", dir / "out", "Receipts", {}};
    order.items = {item("receipt.heic", "2003-02-14 Receipt.heic")};
    order.outputs.push_back(jobs::pdfOutputs({{"convert_pdf", true}, {"ocr_writeback", true}}, {}));
    files::RunState state;
    files::performRun(*store, order, state);
    order.outputs.clear();
    EXPECT_TRUE(state.errors.empty()) << state.errors[0];
    const auto pages = pagesText(dir / "out/2003-02-14 Receipt.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("February 2003"), std::string::npos) << pages[0];
}
