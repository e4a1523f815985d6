#include "dating/evidence.hpp"
#include "documents/reader.hpp"
#include "documents/text_extract.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <zip.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>

namespace dw::engine::documents {
namespace {

using test::TempDir;
using test::writeFile;

FileFacts factsOf(const std::filesystem::path& path)
{
    FileFacts f;
    f.path = path;
    f.name = path.filename().string();
    f.ext = path.extension().string();
    for (char& c : f.ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    f.size = std::filesystem::file_size(path);
    return f;
}

DocumentReading readWith(const std::shared_ptr<const Reader>& reader, const std::filesystem::path& path)
{
    prepareReaders();
    DocumentReading out;
    std::atomic<bool> abandon{false};
    const FileFacts facts = factsOf(path);
    EXPECT_TRUE(reader->accepts(facts)) << path;
    reader->read(facts, out, abandon);
    return out;
}

std::string chosenDate(const DocumentReading& r)
{
    const auto d = dating::chooseDocumentDate(r.dates, r.text, r.textSource, dating::DayOrder::DayFirst);
    return d.chosen ? dating::toIso(d.chosen->date) : "none";
}

TEST(TextReader, ReadsPlainHtmlAndRtf)
{
    TempDir dir;
    writeFile(dir / "note.md", "# Minutes\n\nMeeting held on 4 May 2021.\n");
    writeFile(dir / "page.html",
              "<html><head><title>Receipt</title><script>var d='1 January 2001';</script></head>"
              "<body><p>Paid&nbsp;on</p><p>Date:&#32;7&nbsp;June&nbsp;2022</p><!-- 2 May 2001 --></body></html>");
    writeFile(dir / "letter.rtf",
              "{\\rtf1\\ansi{\\fonttbl{\\f0 Times 12 May 2001;}}{\\info{\\creatim\\yr2001}}"
              "\\f0 Caf\\'e9 du Port\\par Paris, le 3 f\\'e9vrier 2020\\par}");
    // Windows-1252: "Café" and "März".
    writeFile(dir / "old.txt", std::string("Caf\xE9\nK\xF6ln, 5. M\xE4rz 2019\n"));

    const auto reader = makeTextReader();
    const auto md = readWith(reader, dir / "note.md");
    EXPECT_EQ(chosenDate(md), "2021-05-04");

    const auto html = readWith(reader, dir / "page.html");
    EXPECT_NE(html.text.find("Receipt"), std::string::npos);
    EXPECT_EQ(html.text.find("var d"), std::string::npos);
    EXPECT_EQ(html.text.find("2 May 2001"), std::string::npos);
    EXPECT_EQ(chosenDate(html), "2022-06-07");

    const auto rtf = readWith(reader, dir / "letter.rtf");
    EXPECT_NE(rtf.text.find("Café du Port"), std::string::npos);
    EXPECT_EQ(rtf.text.find("Times"), std::string::npos);
    EXPECT_EQ(chosenDate(rtf), "2020-02-03");

    const auto latin = readWith(reader, dir / "old.txt");
    EXPECT_NE(latin.text.find("Café"), std::string::npos);
    EXPECT_EQ(chosenDate(latin), "2019-03-05");
}

TEST(TextReader, ConvertsUtf16)
{
    // Out-of-range RTF parameters are clamped, not thrown.
    EXPECT_NO_THROW(textFromRtf("{\\rtf1 \\uc99999999999999 \\u-99999999999999 x\\par}"));
    EXPECT_EQ(textFromRtf("{\\rtf1 \\u233?t\\'e9}"), "ét\u00e9");
    const std::string le("\xFF\xFE" "D\0a\0t\0e\0:\0 \0" "1\0 \0M\0a\0y\0 \0" "2\0" "0\0" "2\0" "0\0", 34);
    EXPECT_EQ(toUtf8(le), "Date: 1 May 2020");
    EXPECT_EQ(toUtf8("\xEF\xBB\xBFok"), "ok");
}

void addToZip(zip_t* zip, const char* name, const std::string& content)
{
    auto* copy = new std::string(content);
    zip_source_t* src = zip_source_buffer(zip, copy->data(), copy->size(), 0);
    ASSERT_NE(src, nullptr);
    ASSERT_GE(zip_file_add(zip, name, src, ZIP_FL_OVERWRITE), 0);
    // The buffer must live until the archive is written.
    static std::vector<std::unique_ptr<std::string>> keep;
    keep.emplace_back(copy);
}

void makeZip(const std::filesystem::path& path, const std::vector<std::pair<const char*, std::string>>& parts)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, content] : parts)
        addToZip(zip, name, content);
    ASSERT_EQ(zip_close(zip), 0);
}

TEST(OfficeReader, ReadsPropertiesAndBodyOfOoxmlAndOdf)
{
    const test::ScopedTimeZone utc("UTC0"); // the created stamps are in UTC
    TempDir dir;
    makeZip(dir / "agreement.docx",
            {{"docProps/core.xml",
              "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\" xmlns:dcterms=\"t\">"
              "<dc:title>Service agreement</dc:title><dc:creator>A. Author</dc:creator>"
              "<dcterms:created>2020-04-01T09:00:00Z</dcterms:created></cp:coreProperties>"},
             {"word/document.xml",
              "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\"><w:body>"
              "<w:p><w:r><w:t>SERVICE AGREEMENT</w:t></w:r></w:p>"
              "<w:p><w:r><w:t xml:space=\"preserve\">This Agreement is dated </w:t></w:r><w:r><w:t>14 April 2020</w:t></w:r></w:p>"
              "</w:body></w:document>"}});
    const auto reader = makeOfficeReader();
    const auto docx = readWith(reader, dir / "agreement.docx");
    ASSERT_EQ(docx.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(docx.dates[0].date), "2020-04-01");
    EXPECT_EQ(docx.fields.at("title"), "Service agreement");
    EXPECT_EQ(docx.fields.at("author"), "A. Author");
    EXPECT_NE(docx.text.find("This Agreement is dated 14 April 2020"), std::string::npos);
    EXPECT_EQ(docx.docClass, "agreement");
    EXPECT_EQ(chosenDate(docx), "2020-04-14");

    makeZip(dir / "notes.odt",
            {{"meta.xml", "<office:document-meta xmlns:office=\"o\" xmlns:meta=\"m\"><office:meta>"
                          "<meta:creation-date>2018-09-03T10:00:00</meta:creation-date></office:meta></office:document-meta>"},
             {"content.xml", "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body><office:text>"
                             "<text:p>Team notes</text:p><text:p>Nothing dated here.</text:p>"
                             "</office:text></office:body></office:document-content>"}});
    const auto odt = readWith(reader, dir / "notes.odt");
    EXPECT_EQ(chosenDate(odt), "2018-09-03");
    EXPECT_NE(odt.text.find("Team notes"), std::string::npos);
}

TEST(OfficeReader, ReadsABooksPackageDate)
{
    TempDir dir;
    makeZip(dir / "book.epub",
            {{"mimetype", "application/epub+zip"},
             {"META-INF/container.xml",
              "<container><rootfiles><rootfile full-path=\"OPS/package.opf\"/></rootfiles></container>"},
             {"OPS/package.opf", "<package><metadata xmlns:dc=\"d\"><dc:title>Field Notes</dc:title>"
                                 "<dc:date>2011-05-06</dc:date></metadata></package>"}});
    const auto book = readWith(makeOfficeReader(), dir / "book.epub");
    ASSERT_EQ(book.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(book.dates[0].date), "2011-05-06");
    EXPECT_EQ(book.fields.at("title"), "Field Notes");
}

TEST(OfficeReader, RefusesWhatIsNotAnArchive)
{
    TempDir dir;
    writeFile(dir / "broken.docx", "PK\x03\x04 not really a zip");
    const auto reader = makeOfficeReader();
    DocumentReading out;
    std::atomic<bool> abandon{false};
    EXPECT_THROW(reader->read(factsOf(dir / "broken.docx"), out, abandon), ReadError);
}

TEST(EmailReader, TakesTheSentDateAsWrittenAndTheBody)
{
    TempDir dir;
    writeFile(dir / "m.eml",
              "From: Ann Lee <ann@example.org>\r\nTo: b@example.org\r\nSubject: Quarterly figures\r\n"
              "Date: Tue, 30 Jun 2020 23:30:00 -0700\r\nMIME-Version: 1.0\r\n"
              "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
              "--b1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nThe deadline is 15 July 2020.\r\n"
              "--b1\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"figures.pdf\"\r\n"
              "Content-Transfer-Encoding: base64\r\n\r\nJVBERg==\r\n--b1--\r\n");
    const auto m = readWith(makeEmailReader(), dir / "m.eml");
    ASSERT_FALSE(m.dates.empty());
    // The header's own calendar day, not the UTC one (1 July).
    EXPECT_EQ(dating::toIso(m.dates[0].date), "2020-06-30");
    EXPECT_EQ(m.dates[0].time, "23:30:00");
    EXPECT_EQ(m.dates[0].kind, dating::evidence::kEmailSent);
    EXPECT_EQ(m.fields.at("title"), "Quarterly figures");
    EXPECT_EQ(m.fields.at("sender"), "Ann Lee");
    EXPECT_EQ(m.fields.at("attachments"), "figures.pdf");
    EXPECT_NE(m.text.find("deadline"), std::string::npos);
    EXPECT_EQ(m.docClass, "email");
    EXPECT_EQ(chosenDate(m), "2020-06-30");
}

TEST(EmailReader, CopesWithBrokenHeaders)
{
    TempDir dir;
    writeFile(dir / "bad.eml", "Date: not a date at all\r\nSubject: =?utf-8?B?broken\r\n\r\n<html><p>Hi</p>");
    writeFile(dir / "empty.eml", "");
    const auto reader = makeEmailReader();
    DocumentReading bad;
    std::atomic<bool> abandon{false};
    EXPECT_NO_THROW(reader->read(factsOf(dir / "bad.eml"), bad, abandon));
    EXPECT_TRUE(bad.dates.empty());
    DocumentReading empty;
    try {
        reader->read(factsOf(dir / "empty.eml"), empty, abandon);
    } catch (const ReadError&) {
    }
    EXPECT_TRUE(empty.dates.empty());
}

std::string be32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string box(const std::string& type, const std::string& body) { return be32(8 + body.size()) + type + body; }

std::string movie(std::uint64_t created, bool version1)
{
    std::string mvhd;
    if (version1) {
        mvhd = std::string("\x01\0\0\0", 4);
        mvhd += be32(static_cast<std::uint32_t>(created >> 32)) + be32(static_cast<std::uint32_t>(created));
        mvhd += std::string(8, '\0') + be32(600) + std::string(8, '\0');
    } else {
        mvhd = std::string(4, '\0') + be32(static_cast<std::uint32_t>(created)) + be32(0) + be32(600) + be32(0);
    }
    mvhd += std::string(80, '\0');
    return box("ftyp", "isom" + be32(0x200) + "isommp41") + box("free", "xx")
        + box("moov", box("udta", "") + box("mvhd", mvhd));
}

TEST(VideoReader, ReadsTheMovieHeaderTimeInLocalTime)
{
    TempDir dir;
    // 2019-08-10 22:15:00 UTC, counted from 1904.
    const std::int64_t unix = 1565475300;
    const std::uint64_t since1904 = static_cast<std::uint64_t>(unix) + 2082844800ULL;
    writeFile(dir / "clip.mp4", movie(since1904, false));
    writeFile(dir / "clip64.mov", movie(since1904, true));
    writeFile(dir / "unset.m4v", movie(0, false));
    writeFile(dir / "cut.3gp", movie(since1904, false).substr(0, 40));

    std::tm local{};
    const std::time_t t = unix;
    localtime_r(&t, &local);
    const dating::CivilDate expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};

    const auto reader = makeVideoReader();
    for (const char* name : {"clip.mp4", "clip64.mov"}) {
        const auto r = readWith(reader, dir / name);
        ASSERT_EQ(r.dates.size(), 1u) << name;
        EXPECT_EQ(r.dates[0].date, expected) << name;
        EXPECT_NE(r.dates[0].evidence.find("2019-08-10 22:15:00 UTC"), std::string::npos) << name;
    }
    EXPECT_TRUE(readWith(reader, dir / "unset.m4v").dates.empty());
    DocumentReading cut;
    std::atomic<bool> abandon{false};
    EXPECT_THROW(reader->read(factsOf(dir / "cut.3gp"), cut, abandon), ReadError);
}

// A one-page PDF whose text layer holds `lines`, in Helvetica.
std::string pdfWithText(const std::vector<std::string>& lines, int fontSize = 12)
{
    std::string stream = "BT /F1 " + std::to_string(fontSize) + " Tf 72 720 Td " + std::to_string(fontSize + 6) + " TL\n";
    for (const auto& l : lines)
        stream += "(" + l + ") Tj T*\n";
    stream += "ET";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto o : offsets) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", o);
        pdf += buf;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(PdfTextReader, ReadsTheTextLayer)
{
    TempDir dir;
    writeFile(dir / "invoice.pdf", pdfWithText({"INVOICE 77", "Invoice date: 3 March 2021", "Due date: 2 April 2021"}));
    const auto r = readWith(makePdfTextReader(), dir / "invoice.pdf");
    EXPECT_NE(r.text.find("Invoice date: 3 March 2021"), std::string::npos);
    EXPECT_EQ(r.textSource, "PDF text");
    EXPECT_EQ(r.docClass, "invoice");
    EXPECT_EQ(chosenDate(r), "2021-03-03");

    // No text layer: marked as a scan for text recognition.
    writeFile(dir / "blank.pdf", pdfWithText({}));
    const auto blank = readWith(makePdfTextReader(), dir / "blank.pdf");
    EXPECT_TRUE(blank.text.empty());
    EXPECT_EQ(blank.fields.count("scan"), 1u);
}

TEST(OcrReader, ReadsAScannedPage)
{
    TempDir dir;
    // A page image made from a text-layer PDF, saved without its text.
    writeFile(dir / "source.pdf", pdfWithText({"Town Council", "", "Date: 9 October 2018"}, 28));
    prepareReaders();
    {
        // Render through the OCR path of a scanned PDF: a PDF page image only.
        DocumentReading out;
        out.fields["scan"] = "yes";
        std::atomic<bool> abandon{false};
        setOcrEnabled(true);
        const auto reader = makeOcrReader();
        const FileFacts facts = factsOf(dir / "source.pdf");
        ASSERT_TRUE(reader->accepts(facts));
        reader->read(facts, out, abandon);
        EXPECT_EQ(out.textSource, "scanned text (OCR)");
        EXPECT_EQ(chosenDate(out), "2018-10-09") << out.text;
    }
    // Off: not even considered.
    setOcrEnabled(false);
    EXPECT_FALSE(makeOcrReader()->accepts(factsOf(dir / "source.pdf")));
    setOcrEnabled(true);
    // A document that has a text layer is not recognised again.
    DocumentReading withText;
    withText.text = "already read";
    std::atomic<bool> abandon{false};
    makeOcrReader()->read(factsOf(dir / "source.pdf"), withText, abandon);
    EXPECT_EQ(withText.text, "already read");
}

// What text recognition makes of `file` read as a scanned document.
DocumentReading readAsScan(const Reader& reader, const std::filesystem::path& file)
{
    DocumentReading out;
    out.fields["scan"] = "yes";
    std::atomic<bool> abandon{false};
    reader.read(factsOf(file), out, abandon);
    return out;
}

TEST(OcrReader, ReadsThePageTopFirstAndEachLineOnce)
{
    TempDir dir;
    prepareReaders();
    setOcrEnabled(true);
    const auto reader = makeOcrReader();
    const auto recognise = [&](const std::filesystem::path& file) { return readAsScan(*reader, file); };
    const auto count = [](const std::string& text, const std::string& word) {
        std::size_t n = 0;
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++n;
        return n;
    };
    std::vector<std::string> body = {"Harbour Office", ""};
    for (int i = 0; i < 12; ++i)
        body.push_back("Minutes of the meeting, item " + std::to_string(i + 1));

    // The date at the foot: the rest of the page is read, and the top is not read again.
    auto foot = body;
    foot.push_back("Date: 9 October 2018");
    writeFile(dir / "foot.pdf", pdfWithText(foot, 24));
    const auto footRead = recognise(dir / "foot.pdf");
    EXPECT_EQ(chosenDate(footRead), "2018-10-09") << footRead.text;
    EXPECT_EQ(count(footRead.text, "Harbour"), 1u) << footRead.text;
    EXPECT_EQ(count(footRead.text, "item"), 12u) << footRead.text;

    // A labelled date in the top ends the reading there.
    auto head = body;
    head.insert(head.begin() + 1, "Date: 3 March 2016");
    head.push_back("Filed 1 January 2017");
    writeFile(dir / "head.pdf", pdfWithText(head, 24));
    const auto headRead = recognise(dir / "head.pdf");
    EXPECT_EQ(chosenDate(headRead), "2016-03-03") << headRead.text;
    EXPECT_EQ(headRead.text.find("2017"), std::string::npos) << headRead.text;
}

TEST(OcrReader, RecognisedTextIsKeptByContent)
{
    TempDir dir;
    const char* before = std::getenv("XDG_CACHE_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    writeFile(dir / "scan.pdf", pdfWithText({"Town Council", "", "Date: 9 October 2018"}, 28));
    prepareReaders();
    setOcrEnabled(true);
    const auto reader = makeOcrReader();
    const auto recognise = [&](const std::filesystem::path& file) { return readAsScan(*reader, file); };
    EXPECT_EQ(chosenDate(recognise(dir / "scan.pdf")), "2018-10-09");
    std::vector<std::filesystem::path> entries;
    for (const auto& e : std::filesystem::directory_iterator(dir / "cache" / "Datewright" / "ocr"))
        entries.push_back(e.path());
    ASSERT_EQ(entries.size(), 1u);

    // The kept text stands in for recognition, for a copy under another name too.
    writeFile(entries[0], "Letter\nDate: 1 February 2003\n");
    std::filesystem::copy_file(dir / "scan.pdf", dir / "renamed.pdf");
    EXPECT_EQ(chosenDate(recognise(dir / "scan.pdf")), "2003-02-01");
    EXPECT_EQ(chosenDate(recognise(dir / "renamed.pdf")), "2003-02-01");

    // Other content is recognised afresh.
    writeFile(dir / "other.pdf", pdfWithText({"Parish Council", "", "Date: 9 October 2018"}, 28));
    EXPECT_EQ(chosenDate(recognise(dir / "other.pdf")), "2018-10-09");

    // An abandoned recognition keeps nothing.
    writeFile(dir / "third.pdf", pdfWithText({"Third", "", "Date: 1 May 2011"}, 28));
    DocumentReading cut;
    cut.fields["scan"] = "yes";
    std::atomic<bool> abandon{true};
    reader->read(factsOf(dir / "third.pdf"), cut, abandon);
    std::size_t kept = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "cache" / "Datewright" / "ocr"))
        ++kept;
    EXPECT_EQ(kept, 2u);

    if (before)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

} // namespace
} // namespace dw::engine::documents
