// Tests the pdf functions one by one on files they typeset or draw themselves, and checks the
// results with other tools than the code under test. Poppler supplies text, word positions and
// rendered colours; qpdf supplies page boxes, raw streams and encryption details, and its command
// line checks the file structure. Inputs and results go into a temporary directory per test, and a
// function's output often serves as input to the next. The macro selects qpdf's std::shared_ptr
// interface and must be defined before a qpdf header is included.
#define POINTERHOLDER_TRANSITION 4
#include "pdf/pdf.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <leptonica/allheaders.h>
#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Buffer.hh>

#include <algorithm>
#include <fstream>
#include <random>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace dw::engine;
using dw::engine::test::TempDir;

namespace {

// Returns null for a file that is missing, damaged or still locked, so callers have one condition
// to test.
std::unique_ptr<poppler::document> openDoc(const fs::path& file, const std::string& password = {})
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string(), password, password));
    if (doc && doc->is_locked())
        doc.reset(); // the password is wrong or missing
    return doc;
}

// The index counts from 0. A file that does not open and an index past the last page both give an
// empty string, the same as a page without text.
std::string pageText(const fs::path& file, int index, const std::string& password = {})
{
    auto doc = openDoc(file, password);
    if (!doc || index >= doc->pages())
        return {};
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    auto bytes = page->text().to_utf8();
    return {bytes.begin(), bytes.end()};
}

// Joins the pages with a newline after each. A file that cannot be opened gives an empty string,
// which the password test uses as its sign of a locked PDF.
std::string allText(const fs::path& file, const std::string& password = {})
{
    auto doc = openDoc(file, password);
    std::string text;
    for (int i = 0; doc && i < doc->pages(); ++i)
        text += pageText(file, i, password) + "\n";
    return text;
}

// qpdf's own structural check of a written file.
bool qpdfCheck(const fs::path& file)
{
    // The quotes keep a path with spaces together. qpdf exits with 0 only when it finds neither
    // errors nor warnings, so a warning also counts as a failure, as does a missing qpdf program.
    const std::string command = "qpdf --check '" + file.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Long enough to fill more than one page. The 140 numbered paragraphs let a test notice a line
// lost at a page break.
std::string longLetter()
{
    std::string text = "Dear Ms Example,\n\nThank you for your letter of 3 March 2019.\n\n";
    for (int i = 0; i < 140; ++i)
        text += "Paragraph " + std::to_string(i) + " tells more about the lease of the garden shed.\n";
    return text + "\nYours sincerely,\nA. Writer\n";
}

// A PNG of `w` x `h` pixels at `dpi`, noisy when asked (so it compresses badly).
fs::path writePng(const fs::path& file, int w, int h, int dpi, bool noisy)
{
    PIX* pix = pixCreate(w, h, 32);
    // The fixed seed gives the same noise on each run.
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The plain picture is a chequerboard of 20-pixel squares. At (25, 5) the sum is 1 +
            // 0, which is odd and gives white; at (5, 5) it is 0 and gives the blue.
            const l_uint32 v = noisy ? rng() & 0xffffff : ((x / 20 + y / 20) % 2 ? 0xffffff : 0x2040a0);
            // Leptonica keeps red, green and blue in the upper three bytes of a 32-bit pixel, so
            // the RGB value moves up by eight bits.
            pixSetPixel(pix, x, y, v << 8);
        }
    pixSetResolution(pix, dpi, dpi);
    pixWrite(file.c_str(), pix, IFF_PNG);
    pixDestroy(&pix);
    return file;
}

// Width and height in points, taken as differences of the MediaBox corners so that a box not
// starting at 0, 0 is measured correctly. The index counts from 0, and one past the end throws.
std::pair<double, double> pageSize(const fs::path& file, int index)
{
    QPDF q;
    q.processFile(file.c_str());
    auto pages = QPDFPageDocumentHelper(q).getAllPages();
    const auto box = pages.at(index).getMediaBox().getArrayAsRectangle();
    return {box.urx - box.llx, box.ury - box.lly};
}

// Pixels of a page, rendered at 30 dpi, that are clearly red.
int reddishPixels(const fs::path& file, int index)
{
    auto doc = openDoc(file);
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    poppler::page_renderer renderer;
    const poppler::image img = renderer.render_page(page.get(), 30, 30);
    int count = 0;
    for (int y = 0; y < img.height(); ++y) {
        // Rows are addressed through bytes_per_row, as a row may be longer than its pixels need.
        const auto* row = reinterpret_cast<const unsigned char*>(img.const_data()) + y * img.bytes_per_row();
        for (int x = 0; x < img.width(); ++x) {
            // Poppler's default ARGB pixels lie in memory as blue, green, red, alpha on a
            // little-endian machine, so blue is byte 0 and red is byte 2.
            const unsigned char b = row[4 * x], r = row[4 * x + 2];
            // Black, white and grey have equal red and blue and are not counted. The margin of 20
            // leaves out slight tints: red 220 with blue 190 counts, red 200 with blue 190 does
            // not.
            count += r > b + 20;
        }
    }
    return count;
}

// The words poppler finds on a page.
std::vector<std::string> pageWords(const fs::path& file, int index)
{
    auto doc = openDoc(file);
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    std::vector<std::string> words;
    // Poppler returns a box for each word, so a search here does not depend on how words are
    // joined into lines.
    for (const auto& box : page->text_list()) {
        const auto u = box.text().to_utf8();
        words.emplace_back(u.begin(), u.end());
    }
    return words;
}

// Matches whole words including their punctuation: "original." is found, "original" is not.
bool hasWord(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

fs::path typeset(const TempDir& dir, const std::string& name, const std::string& text)
{
    const fs::path out = dir / name;
    pdf::typesetText(text, out);
    return out;
}

} // namespace

// Samples every seventh paragraph from 0 on as well as the last one, 139. The space after the
// number keeps "Paragraph 7 " from matching "Paragraph 70".
TEST(PdfPages, TextIsTypesetOverPagesAndSearchable)
{
    TempDir dir;
    const fs::path out = typeset(dir, "letter.pdf", longLetter());
    EXPECT_TRUE(qpdfCheck(out));
    EXPECT_GE(pdf::pageCount(out), 2);
    const std::string text = allText(out);
    EXPECT_NE(text.find("3 March 2019"), std::string::npos);
    EXPECT_NE(text.find("Paragraph 139"), std::string::npos);
    EXPECT_NE(text.find("Yours sincerely"), std::string::npos);
    // No line is lost between pages.
    for (int i = 0; i < 140; i += 7)
        EXPECT_NE(text.find("Paragraph " + std::to_string(i) + " "), std::string::npos) << i;
}

TEST(PdfPages, ImagesBecomePagesAtTheirOwnResolution)
{
    TempDir dir;
    struct Case {
        int w, h, dpi;
        double pageW, pageH;
    };
    // The expected size is pixels / dpi * 72 points: 400 / 100 * 72 = 288 and 200 / 100 * 72 =
    // 144, while 600 pixels at 300 dpi give 144.
    for (const Case c : {Case{400, 200, 100, 288, 144}, Case{600, 600, 300, 144, 144}}) {
        const fs::path png = writePng(dir / ("scan" + std::to_string(c.dpi) + ".png"), c.w, c.h, c.dpi, false);
        const fs::path out = dir / ("scan" + std::to_string(c.dpi) + ".pdf");
        pdf::imageToPdf(png, out);
        EXPECT_TRUE(qpdfCheck(out));
        EXPECT_EQ(pdf::pageCount(out), 1);
        const auto [w, h] = pageSize(out, 0);
        EXPECT_NEAR(w, c.pageW, 0.5) << c.dpi;
        EXPECT_NEAR(h, c.pageH, 0.5) << c.dpi;
    }
    // A source that cannot be read is reported as PdfError and not as an empty PDF.
    EXPECT_THROW(pdf::imageToPdf(dir / "missing.png", dir / "missing.pdf"), pdf::PdfError);
}

TEST(PdfPages, MetadataPageDescribesTheDocument)
{
    TempDir dir;
    const fs::path out = dir / "meta.pdf";
    // The title holds <, > and &, which must come out as typed and not be taken for markup. The
    // two keywords are expected as one line, joined by a comma and a space.
    pdf::metadataPage({"Lease <garden> & shed", "2019-03-03", "the letter's text", "scan_0042.jpg", {"lease", "shed"}},
                      out);
    EXPECT_TRUE(qpdfCheck(out));
    const std::string text = allText(out);
    for (const char* expected :
         {"Lease <garden> & shed", "2019-03-03", "the letter's text", "scan_0042.jpg", "lease, shed"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST(PdfStructure, MergeNumbersPagesAtTheAskedPosition)
{
    TempDir dir;
    const fs::path a = typeset(dir, "a.pdf", longLetter());
    const fs::path b = typeset(dir, "b.pdf", "A short note.");
    const fs::path merged = dir / "merged.pdf";
    pdf::merge({a, b}, merged);
    // The note fits on one page, so the merged file has the letter's pages and one more, with the
    // note last.
    const int pages = pdf::pageCount(a) + 1;
    ASSERT_EQ(pdf::pageCount(merged), pages);
    EXPECT_NE(pageText(merged, pages - 1).find("A short note."), std::string::npos);

    struct Case {
        std::string position;
        int first, expectedFirst;
    };
    // The middle case covers the fallbacks: a first number of 0 starts at 1, and an empty position
    // means the middle of the page's foot.
    for (const Case& c : {Case{"bottom-left", 1, 1}, Case{"", 0, 1}, Case{"bottom-right", 7, 7}}) {
        const fs::path numbered = dir / ("numbered" + c.position + ".pdf");
        pdf::numberPages(merged, numbered, c.first, pdf::numberPositionFrom(c.position));
        EXPECT_TRUE(qpdfCheck(numbered));
        ASSERT_EQ(pdf::pageCount(numbered), pages);
        auto doc = openDoc(numbered);
        for (int i = 0; i < pages; ++i) {
            std::unique_ptr<poppler::page> page(doc->create_page(i));
            const double width = page->page_rect().width();
            const std::string number = std::to_string(c.expectedFirst + i);
            bool found = false;
            for (const auto& box : page->text_list()) {
                const auto u = box.text().to_utf8();
                // The letter contains small numbers too, so a match must also lie in the lowest
                // tenth of the page. Poppler measures y from the top, hence the 0.9.
                if (std::string(u.begin(), u.end()) != number || box.bbox().y() < page->page_rect().height() * 0.9)
                    continue;
                const double centre = box.bbox().x() + box.bbox().width() / 2;
                // The centre of the number must be in the left quarter, in the right quarter, or
                // within 20 points of the middle, depending on the position asked for.
                if (c.position == "bottom-left")
                    found = centre < width / 4;
                else if (c.position == "bottom-right")
                    found = centre > width * 3 / 4;
                else
                    found = std::abs(centre - width / 2) < 20;
                if (found)
                    break;
            }
            EXPECT_TRUE(found) << c.position << " page " << i;
        }
    }
    // Merging an empty list is refused instead of producing a PDF without pages.
    EXPECT_THROW(pdf::merge({}, dir / "none.pdf"), pdf::PdfError);
}

TEST(PdfStructure, WatermarkAndCertificationAreOnTheRightPages)
{
    TempDir dir;
    const fs::path in = typeset(dir, "in.pdf", longLetter());
    const int pages = pdf::pageCount(in);
    // The size before certification, against which the grown or unchanged pages are compared
    // below.
    const auto original = pageSize(in, 0);

    const fs::path marked = dir / "marked.pdf";
    pdf::watermark(in, marked, "CONFIDENTIAL COPY");
    EXPECT_TRUE(qpdfCheck(marked));
    for (int i = 0; i < pages; ++i) {
        // Diagonal text comes out of poppler in pieces; its colour shows it.
        EXPECT_EQ(reddishPixels(in, i), 0);
        // The unmarked page has no reddish pixel at all, so this count comes from the watermark.
        EXPECT_GT(reddishPixels(marked, i), 200) << i;
        EXPECT_NE(pageText(marked, i).find("CO"), std::string::npos) << i;
        EXPECT_NE(pageText(marked, i).find("Paragraph"), std::string::npos) << i; // the content is still there
    }
    EXPECT_THROW(pdf::watermark(in, dir / "empty.pdf", ""), pdf::PdfError);

    struct Case {
        pdf::CertifyPages where;
        bool resize;
    };
    // Covers both choices of pages and both settings of resize in two cases: the last page
    // enlarged, and every page at its old size.
    for (const Case c : {Case{pdf::CertifyPages::Last, true}, Case{pdf::CertifyPages::Every, false}}) {
        const fs::path out = dir / (std::string("cert") + (c.resize ? "r" : "") + ".pdf");
        pdf::certify(
            in, out,
            {"I certify that this is a true copy of the original.", "Ann Notary", "Solicitor", c.where, c.resize});
        EXPECT_TRUE(qpdfCheck(out));
        for (int i = 0; i < pages; ++i) {
            // With Last, the words must be missing from the earlier pages; with Every, they are
            // expected throughout.
            const bool expected = c.where == pdf::CertifyPages::Every || i == pages - 1;
            const auto words = pageWords(out, i);
            for (const char* word : {"certify", "original.", "Notary,", "Solicitor"})
                EXPECT_EQ(hasWord(words, word), expected) << i << " " << word;
            const auto size = pageSize(out, i);
            // Resizing adds 96 points to the height of a certified page. Pages without the
            // certificate keep their height even when resize is on.
            EXPECT_NEAR(size.second, original.second + (expected && c.resize ? 96 : 0), 0.5) << i;
        }
    }
}

TEST(PdfStructure, MetadataIsWrittenToInfoAndXmp)
{
    TempDir dir;
    const fs::path in = typeset(dir, "in.pdf", "Invoice 42");
    const fs::path out = dir / "out.pdf";
    // The title has letters outside ASCII and an ampersand, to test the encoding of the Info entry
    // and the escaping in the XMP.
    pdf::writeMetadata(in, out, {"Invoice from Ünïcode & Co", "2021-11-30", "", "", {"invoice", "garden"}});
    EXPECT_TRUE(qpdfCheck(out));
    auto doc = openDoc(out);
    ASSERT_TRUE(doc);
    const auto title = doc->info_key("Title").to_utf8();
    EXPECT_EQ(std::string(title.begin(), title.end()), "Invoice from Ünïcode & Co");
    const auto keywords = doc->info_key("Keywords").to_utf8();
    EXPECT_EQ(std::string(keywords.begin(), keywords.end()), "invoice, garden");
    // Poppler reads the Info entries above; the XMP packet is fetched through qpdf so that its
    // exact markup can be searched.
    QPDF q;
    q.processFile(out.c_str());
    const auto buffer = q.getRoot().getKey("/Metadata").getStreamData();
    const std::string xmp(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    EXPECT_NE(xmp.find("<dc:date><rdf:Seq><rdf:li>2021-11-30</rdf:li>"), std::string::npos);
    // In XML the ampersand must be written as &amp;, while the Info title above keeps the plain
    // character.
    EXPECT_NE(xmp.find("Invoice from Ünïcode &amp; Co"), std::string::npos) << xmp;
    EXPECT_NE(xmp.find("<rdf:li>garden</rdf:li>"), std::string::npos);
    // The date is given without a time and is stored as midnight UTC, whatever the time zone of
    // the machine.
    EXPECT_EQ(doc->info_date_t("CreationDate"), time_t(1638230400)) << "2021-11-30 00:00 UTC";
}

TEST(PdfStructure, PasswordIsRequiredAndPermissionsHold)
{
    TempDir dir;
    const fs::path in = typeset(dir, "in.pdf", "Private letter");
    const std::string password = "s3cret pass";
    struct Case {
        bool allowPrinting, lock;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        // The two flags become digits in the name, as in locked10.pdf, so the three cases do not
        // overwrite each other.
        const fs::path out = dir / ("locked" + std::to_string(c.allowPrinting) + std::to_string(c.lock) + ".pdf");
        pdf::encrypt(in, out, {password, c.allowPrinting, c.lock});
        QPDF without;
        without.setSuppressWarnings(true);
        // Opening without a password must fail outright and not merely report restrictions.
        EXPECT_THROW(without.processFile(out.c_str()), QPDFExc);
        QPDF with;
        with.processFile(out.c_str(), password.c_str());
        EXPECT_TRUE(with.isEncrypted());
        int r = 0, p = 0;
        QPDF::encryption_method_e stream{}, string{}, file{};
        // r is passed for two of the numbers because neither is checked; the stream method is what
        // matters here.
        ASSERT_TRUE(with.isEncrypted(r, p, r, stream, string, file));
        EXPECT_EQ(stream, QPDF::e_aesv3); // AES-256
        // The flags are read back as permissions: printing follows allowPrinting, and modifying is
        // denied exactly when lock is set.
        EXPECT_EQ(with.allowPrintHighRes(), c.allowPrinting);
        EXPECT_EQ(with.allowModifyOther(), !c.lock);
        // openDoc drops a locked document, so the text is empty without the password, and the next
        // line shows that the same file is readable with it.
        EXPECT_EQ(allText(out), "");
        EXPECT_NE(allText(out, password).find("Private letter"), std::string::npos) << "readable with poppler";
        // The password is nowhere in the file.
        std::ifstream bytes(out, std::ios::binary);
        const std::string all{std::istreambuf_iterator<char>(bytes), {}};
        EXPECT_EQ(all.find(password), std::string::npos);
    }
}
