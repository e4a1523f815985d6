/*
 * Builds small sample documents in a temporary directory, runs the matching reader over each one
 * and checks what comes back. A reader fills a DocumentReading with text, fields, its own dates
 * and a document class, and chosenDate then settles on one date from that reading, so many samples
 * plant a second date that has to lose. Zip, movie and PDF samples are put together in memory by
 * helpers, which keeps every expected offset, serial number and byte visible here. The OCR tests
 * depend on process-wide state, namely the recognition switch and the cache directory variable, so
 * they set it before they read and put back what they change.
 */
#include "dating/evidence.hpp"
#include "documents/reader.hpp"
#include "documents/text_extract.hpp"
#include "reader_support.hpp"
#include "support.hpp"

#include <gtest/gtest.h>
#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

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

// Each sample pairs one real date with decoys in places that are not prose: a script and a comment
// in the HTML, a font name and a bare creation year in the RTF. A decoy that leaks into the text
// could change the chosen date, so both the text and the date are checked.
TEST(TextReader, ReadsPlainHtmlAndRtf)
{
    TempDir dir;
    writeFile(dir / "note.md", "# Minutes\n\nMeeting held on 4 May 2021.\n");
    writeFile(dir / "page.html",
              "<html><head><title>Receipt</title><script>var d='1 January 2001';</script></head>"
              "<body><p>Paid&nbsp;on</p><p>Date:&#32;7&nbsp;June&nbsp;2022</p><!-- 2 May 2001 --></body></html>");
    writeFile(dir / "letter.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Times 12 May 2001;}}{\\info{\\creatim\\yr2001}}"
                                  "\\f0 Caf\\'e9 du Port\\par Paris, le 3 f\\'e9vrier 2020\\par}");
    // Windows-1252: "Café" and "März".
    writeFile(dir / "old.txt", std::string("Caf\xE9\nK\xF6ln, 5. M\xE4rz 2019\n"));

    // One reader serves the four formats, so nothing from one file may linger into the next.
    const auto reader = makeTextReader();
    const auto md = readWith(reader, dir / "note.md");
    EXPECT_EQ(chosenDate(md), "2021-05-04");

    const auto html = readWith(reader, dir / "page.html");
    EXPECT_NE(html.text.find("Receipt"), std::string::npos);
    EXPECT_EQ(html.text.find("var d"), std::string::npos);
    EXPECT_EQ(html.text.find("2 May 2001"), std::string::npos);
    // The date only comes together once the entities are decoded:
    // "Date:&#32;7&nbsp;June&nbsp;2022" has to become plain words with spaces between them.
    EXPECT_EQ(chosenDate(html), "2022-06-07");

    const auto rtf = readWith(reader, dir / "letter.rtf");
    EXPECT_NE(rtf.text.find("Café du Port"), std::string::npos);
    EXPECT_EQ(rtf.text.find("Times"), std::string::npos);
    // \'e9 is one byte in the document's code page. Only when it decodes to é does "3 février
    // 2020" become a French month name that can be dated.
    EXPECT_EQ(chosenDate(rtf), "2020-02-03");

    const auto latin = readWith(reader, dir / "old.txt");
    EXPECT_NE(latin.text.find("Café"), std::string::npos);
    // The file has no byte order mark and E9, F6 and E4 followed by ASCII letters or a line break
    // are not valid UTF-8, so the text has to be taken as a single-byte encoding before "März" can
    // be recognised.
    EXPECT_EQ(chosenDate(latin), "2019-03-05");
}

TEST(TextReader, ConvertsUtf16)
{
    // Out-of-range RTF parameters are clamped, not thrown.
    EXPECT_NO_THROW(textFromRtf("{\\rtf1 \\uc99999999999999 \\u-99999999999999 x\\par}"));
    EXPECT_EQ(textFromRtf("{\\rtf1 \\u233?t\\'e9}"), "ét\u00e9");
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 2 bytes of mark plus 16 characters of 2 bytes make 34. The digits sit in separate literals
    // because "\0" followed directly by a digit such as 0 would be read as one longer octal
    // escape.
    const std::string le("\xFF\xFE"
                         "D\0a\0t\0e\0:\0 \0"
                         "1\0 \0M\0a\0y\0 \0"
                         "2\0"
                         "0\0"
                         "2\0"
                         "0\0",
                         34);
    EXPECT_EQ(toUtf8(le), "Date: 1 May 2020");
    // The three-byte UTF-8 mark must go as well, or it would stand in front of the first word.
    EXPECT_EQ(toUtf8("\xEF\xBB\xBFok"), "ok");
}

// Returns void because the ASSERT macros leave a function with a plain return. A failure here
// therefore ends only this helper, and the caller carries on with its next statement.
void addToZip(zip_t* zip, const char* name, const std::string& content)
{
    auto* copy = new std::string(content);
    // The last argument, 0, tells libzip not to free the data. libzip keeps the pointer and reads
    // the bytes in zip_close, which is why the string is copied to the heap and not taken from the
    // caller's argument.
    zip_source_t* src = zip_source_buffer(zip, copy->data(), copy->size(), 0);
    ASSERT_NE(src, nullptr);
    // Once the entry is added the archive owns the source, so it is not freed here.
    // ZIP_FL_OVERWRITE replaces an entry that already has this name.
    ASSERT_GE(zip_file_add(zip, name, src, ZIP_FL_OVERWRITE), 0);
    // The buffer must live until the archive is written.
    static std::vector<std::unique_ptr<std::string>> keep;
    // The vector is static, so the buffers last until the program ends and outlive the zip_close
    // in makeZip. Moving the unique_ptrs when the vector grows does not move the strings they
    // point to.
    keep.emplace_back(copy);
}

// Writes the parts in the order given. Some tests rely on that and store parts out of their
// logical order to show that the reader sorts them itself.
void makeZip(const std::filesystem::path& path, const std::vector<std::pair<const char*, std::string>>& parts)
{
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the path exists, so no entry of an earlier
    // file can remain.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, content] : parts)
        addToZip(zip, name, content);
    // This call does the real writing, so problems with the file or with a part's data show up
    // here and not in addToZip.
    ASSERT_EQ(zip_close(zip), 0);
}

// Covers both outcomes when a package carries a creation stamp: the agreement states its own date,
// which wins over the stamp, while the notes state none and fall back on it.
TEST(OfficeReader, ReadsPropertiesAndBodyOfOoxmlAndOdf)
{
    const test::ScopedTimeZone utc("UTC0"); // the created stamps are in UTC
    TempDir dir;
    makeZip(dir / "agreement.docx",
            {{"docProps/core.xml",
              "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\" xmlns:dcterms=\"t\">"
              "<dc:title>Service agreement</dc:title><dc:creator>A. Author</dc:creator>"
              "<dcterms:created>2020-04-01T09:00:00Z</dcterms:created></cp:coreProperties>"},
             {"word/document.xml", "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\"><w:body>"
                                   "<w:p><w:r><w:t>SERVICE AGREEMENT</w:t></w:r></w:p>"
                                   "<w:p><w:r><w:t xml:space=\"preserve\">This Agreement is dated "
                                   "</w:t></w:r><w:r><w:t>14 April 2020</w:t></w:r></w:p>"
                                   "</w:body></w:document>"}});
    const auto reader = makeOfficeReader();
    const auto docx = readWith(reader, dir / "agreement.docx");
    // Only the stamp from the properties is in dates. The 14 April that chosenDate returns further
    // down is found in the text, so the two sources stay apart until then.
    ASSERT_EQ(docx.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(docx.dates[0].date), "2020-04-01");
    EXPECT_EQ(docx.fields.at("title"), "Service agreement");
    EXPECT_EQ(docx.fields.at("author"), "A. Author");
    // The sentence is split over two runs of one paragraph. Runs have to be joined with nothing
    // added and the trailing space of the first kept, or the date would stick to "dated" or be
    // torn from it.
    EXPECT_NE(docx.text.find("This Agreement is dated 14 April 2020"), std::string::npos);
    EXPECT_EQ(docx.docClass, "agreement");
    EXPECT_EQ(chosenDate(docx), "2020-04-14");

    makeZip(dir / "notes.odt",
            {{"meta.xml",
              "<office:document-meta xmlns:office=\"o\" xmlns:meta=\"m\"><office:meta>"
              "<meta:creation-date>2018-09-03T10:00:00</meta:creation-date></office:meta></office:document-meta>"},
             {"content.xml", "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body><office:text>"
                             "<text:p>Team notes</text:p><text:p>Nothing dated here.</text:p>"
                             "</office:text></office:body></office:document-content>"}});
    const auto odt = readWith(reader, dir / "notes.odt");
    // The text names no date, so the creation stamp from meta.xml is all there is to choose.
    EXPECT_EQ(chosenDate(odt), "2018-09-03");
    EXPECT_NE(odt.text.find("Team notes"), std::string::npos);
}

// Checks the order in which a package's parts become text. That order is fixed by the kind and
// number of each part, not by its place in the archive.
TEST(OfficeReader, ReadsPageHeadersAndInlineWorksheetStrings)
{
    TempDir dir;
    // Header, body and footer parts differ here only in their root element, so one template serves
    // for "document", "hdr" and "ftr".
    const auto wordPart = [](const char* root, const std::string& paragraph) {
        return std::string("<?xml version=\"1.0\"?><w:") + root + " xmlns:w=\"w\"><w:p><w:r><w:t>" + paragraph +
               "</w:t></w:r></w:p></w:" + root + ">";
    };
    makeZip(dir / "report.docx", {{"word/document.xml", wordPart("document", "Results of the survey")},
                                  {"word/header2.xml", wordPart("hdr", "Quarterly report")},
                                  {"word/header1.xml", wordPart("hdr", "Status as of 20 August 2008")},
                                  {"word/footer1.xml", wordPart("ftr", "Page 1")}});
    const auto report = readWith(makeOfficeReader(), dir / "report.docx");
    // header2 is stored ahead of header1, yet header1 comes first in the text. Headers precede the
    // body and footers follow it, with a blank line between parts.
    EXPECT_EQ(report.text, "Status as of 20 August 2008\n\nQuarterly report\n\nResults of the survey\n\nPage 1\n");
    EXPECT_EQ(chosenDate(report), "2008-08-20");

    // No shared-string table: every string stands in its sheet.
    const auto sheet = [](const std::string& cells) {
        return "<worksheet xmlns=\"s\"><sheetData>" + cells + "</sheetData></worksheet>";
    };
    const auto inlineCell = [](const char* text) {
        return std::string("<c t=\"inlineStr\"><is><t>") + text + "</t></is></c>";
    };
    // Sheet 10 is stored first and sheet 1 last. Sorting the names as strings would give 1, 10, 2;
    // the expected text needs 1, 2, 10.
    makeZip(dir / "rates.xlsx",
            {{"xl/workbook.xml", "<workbook xmlns=\"s\"><sheets/></workbook>"},
             {"xl/worksheets/sheet10.xml", sheet("<row>" + inlineCell("Later sheet") + "</row>")},
             {"xl/worksheets/sheet2.xml", sheet("<row>" + inlineCell("Deposits") + "<c><v>41670</v></c></row>")},
             {"xl/worksheets/sheet1.xml",
              sheet("<row>" + inlineCell("Market rates") + "</row><row>" + inlineCell("Indications as of 01/31/2014") +
                    inlineCell("08:38") + "</row>")}});
    const auto rates = readWith(makeOfficeReader(), dir / "rates.xlsx");
    // Cells of a row are joined by a space and rows end in a line break. The bare number 41670
    // beside "Deposits" has no date style, so it is left out.
    EXPECT_EQ(rates.text, "Market rates\nIndications as of 01/31/2014 08:38\nDeposits\nLater sheet\n");
    EXPECT_EQ(rates.docClass, "spreadsheet");
    // 31 cannot be a month, so 01/31/2014 can only be read month first.
    EXPECT_EQ(chosenDate(rates), "2014-01-31");

    // With a shared-string table its strings come first, and its indices in
    // the cells are no text.
    makeZip(dir / "shared.xlsx",
            {{"xl/workbook.xml", "<workbook xmlns=\"s\"><sheets/></workbook>"},
             {"xl/sharedStrings.xml", "<sst xmlns=\"s\"><si><t>Invoice 12 March 2019</t></si></sst>"},
             {"xl/worksheets/sheet1.xml", sheet("<row><c t=\"s\"><v>0</v></c></row>")}});
    const auto shared = readWith(makeOfficeReader(), dir / "shared.xlsx");
    // The cell's 0 is an index to the first shared string. Printed as text it would add a stray
    // line after the invoice line.
    EXPECT_EQ(shared.text, "Invoice 12 March 2019\n");
}

// A workbook stores a day as a plain count, so only the cell's style tells a date from a number.
// The style part sets traps for that decision: a cellStyleXfs list that must not be counted, since
// its one xf would shift each index by one and put s="1" on the general format, and the quoted
// word "days", whose letters look like date codes unless the quotes are respected.
TEST(OfficeReader, WritesTheCellsThatShowADateAsTheirDay)
{
    TempDir dir;
    // Styles 0…6 of cellXfs: general, built-in 14 (a date), a day-first code,
    // a code with a locale in brackets, a time, a quoted word and a plain number.
    const std::string styles =
        "<styleSheet xmlns=\"s\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"[$-409]d\\-mmm\\-yy;@\"/><numFmt numFmtId=\"166\" formatCode=\"h:mm\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"0 &quot;days&quot;\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
        "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/>"
        "<xf numFmtId=\"2\"/></cellXfs></styleSheet>";
    // One cell and the text its sheet must give. An empty expected text means that the cell is
    // dropped, not that it is written as a number.
    struct Case {
        const char* cell;
        // Whether the workbook counts its days from 1904. The same day then has a serial 1462
        // lower: 43536 becomes 42074.
        bool from1904;
        const char* text; // what the sheet's row reads
    };
    // The serials around 60 matter because the 1900 count includes a 29 February 1900 that did not
    // exist. So 59 is 28 February, 61 is 1 March, 60 is no day at all, and from 61 on the serial
    // is one more than the true count of days. Serial 36526 is 1 January 2000 and 43536, which
    // lies 7010 days later, is 12 March 2019.
    const Case cases[] = {
        {"<c s=\"1\"><v>43536</v></c>", false, "2019-03-12\n"},
        {"<c s=\"2\" t=\"n\"><v>43536.75</v></c>", false, "2019-03-12\n"}, // a time of day on it
        {"<c s=\"3\"><v>36526</v></c>", false, "2000-01-01\n"},
        {"<c s=\"1\"><v>59</v></c>", false, "1900-02-28\n"},
        {"<c s=\"1\"><v>61</v></c>", false, "1900-03-01\n"},
        {"<c s=\"1\"><v>42074</v></c>", true, "2019-03-12\n"},
        {"<c s=\"1\"><v>60</v></c>", false, ""}, // the day the format counts that never was
        {"<c s=\"4\"><v>0.5</v></c>", false, ""},
        {"<c s=\"5\"><v>43536</v></c>", false, ""},
        {"<c s=\"6\"><v>43536</v></c>", false, ""},
        {"<c><v>43536</v></c>", false, ""},
        {"<c s=\"9\"><v>43536</v></c>", false, ""},     // a style the workbook lacks
        {"<c s=\"1\" t=\"s\"><v>0</v></c>", false, ""}, // a shared-string index
        {"<c s=\"1\"><v>not a number</v></c>", false, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto file = dir / ("d" + std::to_string(n++) + ".xlsx");
        // The attribute is left out, not set to 0, for the ordinary case, so the 1900 count is
        // also shown to be the default.
        makeZip(file, {{"xl/workbook.xml", std::string("<workbook xmlns=\"s\"><workbookPr") +
                                               (c.from1904 ? " date1904=\"1\"" : "") + "/><sheets/></workbook>"},
                       {"xl/styles.xml", styles},
                       {"xl/worksheets/sheet1.xml", std::string("<worksheet xmlns=\"s\"><sheetData><row>") + c.cell +
                                                        "</row></sheetData></worksheet>"}});
        // Comparing the whole text, not searching in it, also catches a raw serial that slips in
        // beside the date.
        EXPECT_EQ(readWith(makeOfficeReader(), file).text, c.text) << c.cell;
    }
    // Beside its label, the date cell dates the sheet.
    makeZip(
        dir / "invoice.xlsx",
        {{"xl/workbook.xml", "<workbook xmlns=\"s\"><sheets/></workbook>"},
         {"xl/styles.xml", styles},
         {"xl/worksheets/sheet1.xml",
          "<worksheet xmlns=\"s\"><sheetData><row><c t=\"inlineStr\"><is><t>Invoice date</t></is></c>"
          "<c s=\"2\"><v>43536</v></c></row><row><c t=\"inlineStr\"><is><t>Due</t></is></c><c s=\"2\"><v>43566</v></c>"
          "</row></sheetData></worksheet>"}});
    const auto invoice = readWith(makeOfficeReader(), dir / "invoice.xlsx");
    // 43566 is 30 days after 43536, hence 11 April. Writing each date on the row of its label is
    // what lets the label decide between the two.
    EXPECT_EQ(invoice.text, "Invoice date 2019-03-12\nDue 2019-04-11\n");
    EXPECT_EQ(chosenDate(invoice), "2019-03-12");
}

// The book's date and title stand in a package file whose path is given by full-path in
// META-INF/container.xml, here in a folder of its own.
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

// The file opens with the four bytes that begin a real zip entry, so a look at the signature alone
// would accept it. The reader has to report it with ReadError and not return an empty reading.
TEST(OfficeReader, RefusesWhatIsNotAnArchive)
{
    TempDir dir;
    writeFile(dir / "broken.docx", "PK\x03\x04 not really a zip");
    const auto reader = makeOfficeReader();
    DocumentReading out;
    std::atomic<bool> abandon{false};
    EXPECT_THROW(reader->read(factsOf(dir / "broken.docx"), out, abandon), ReadError);
}

// The same drawing is read once as a single flat XML file and once as a zip package, along with a
// flat text and a flat sheet. Title, author and creation stamp must come out alike for both forms.
TEST(OfficeReader, ReadsFlatOpenDocumentAndDrawings)
{
    const test::ScopedTimeZone utc("UTC0");
    TempDir dir;
    // Shared by the flat files and by the packaged drawing, so the four cases can be held to the
    // same title and author.
    const std::string meta = "<office:meta><meta:creation-date>2017-02-03T08:00:00</meta:creation-date>"
                             "<dc:title>Quarter report</dc:title><meta:initial-creator>R. Ortiz</meta:initial-creator>"
                             "</office:meta>";
    // Wraps a body in one complete flat document. The style name holds "1 May 2001" as a decoy,
    // which would enter the text if attribute values or style definitions were read as content.
    const auto flat = [&](const char* kind, const std::string& body) {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document xmlns:office=\"o\" "
                           "xmlns:meta=\"m\" xmlns:dc=\"d\" xmlns:text=\"t\" xmlns:table=\"b\" xmlns:draw=\"g\" "
                           "office:mimetype=\"application/vnd.oasis.opendocument.") +
               kind + "\">" + meta +
               "<office:styles><style:style xmlns:style=\"s\" style:name=\"Standard 1 May 2001\"/></office:styles>" +
               "<office:body>" + body + "</office:body></office:document>";
    };
    writeFile(dir / "report.fodt",
              flat("text", "<office:text><text:h>Quarter report</text:h><text:p>Madrid, 21 de marzo de 2017</text:p>"
                           "</office:text>"));
    writeFile(dir / "sheet.fods",
              flat("spreadsheet", "<office:spreadsheet><table:table><table:table-row><table:table-cell>"
                                  "<text:p>Total</text:p></table:table-cell></table:table-row></table:table>"
                                  "</office:spreadsheet>"));
    writeFile(dir / "plan.fodg",
              flat("graphics", "<office:drawing><draw:page><draw:frame><draw:text-box><text:p>Site plan</text:p>"
                               "</draw:text-box></draw:frame></draw:page></office:drawing>"));
    makeZip(
        dir / "plan.odg",
        {{"meta.xml", "<office:document-meta xmlns:office=\"o\" xmlns:meta=\"m\">" + meta + "</office:document-meta>"},
         {"content.xml", "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body>"
                         "<office:drawing><text:p>Site plan</text:p></office:drawing></office:body>"
                         "</office:document-content>"}});
    // The body leaves its paragraph and its office:text element open, so the closing tags after it
    // do not match and the XML is not well formed.
    writeFile(dir / "cut.fodt", flat("text", "<office:text><text:p>Unfinished").substr(0, 700));
    const auto reader = makeOfficeReader();

    // What one file must give. An empty docClass means that the class is not checked, as opposed
    // to being required to be empty.
    struct Case {
        const char* file;
        const char* text;
        const char* chosen;
        const char* docClass;
    };
    // The cases form a temporary list that lives until the loop ends, so the reference c stays
    // valid throughout. The report is the only one that names a date in its text, 21 March 2017;
    // the other three fall back on the stamp of 3 February.
    for (const Case& c :
         {Case{"report.fodt", "Madrid, 21 de marzo de 2017", "2017-03-21", ""},
          Case{"sheet.fods", "Total", "2017-02-03", "spreadsheet"}, Case{"plan.fodg", "Site plan", "2017-02-03", ""},
          Case{"plan.odg", "Site plan", "2017-02-03", ""}}) {
        SCOPED_TRACE(c.file);
        const auto r = readWith(reader, dir / c.file);
        EXPECT_NE(r.text.find(c.text), std::string::npos) << r.text;
        // Style names are no text.
        EXPECT_EQ(r.text.find("Standard"), std::string::npos);
        EXPECT_EQ(r.fields.at("title"), "Quarter report");
        EXPECT_EQ(r.fields.at("author"), "R. Ortiz");
        EXPECT_EQ(chosenDate(r), c.chosen);
        if (*c.docClass) {
            EXPECT_EQ(r.docClass, c.docClass);
        }
        // A note marks a reading that was not complete, so an intact file must have none. The
        // damaged one below must have exactly one.
        EXPECT_TRUE(r.notes.empty());
    }
    // Damage in the body does not fail the reading: it returns normally, with a note that says the
    // text is incomplete.
    const auto cut = readWith(reader, dir / "cut.fodt");
    EXPECT_EQ(cut.notes, std::vector<std::string>{
                             "The document's text could not be read in full; it may be damaged or too large."});
}

// The bytes only make sense in the encoding that the XML declaration names; in windows-1251 C8 is
// И and C3 is Г. The book also has two authors and two dates, one of each for the work and one for
// the file, and the picture data at the end must stay out of the text.
TEST(OfficeReader, ReadsAFictionBookInItsOwnEncoding)
{
    TempDir dir;
    // windows-1251: "Записки" (title), "Иван Петров" (author), "Глава" in the body.
    const std::string book =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
        "<title-info><author><first-name>\xC8\xE2\xE0\xED</first-name><last-name>\xCF\xE5\xF2\xF0\xEE\xE2</last-name>"
        "</author><book-title>\xC7\xE0\xEF\xE8\xF1\xEA\xE8</book-title><date value=\"1901-01-01\">1901</date>"
        "</title-info><document-info><author><nickname>scanner</nickname></author>"
        "<date value=\"2015-04-02\">2 April 2015</date></document-info></description>"
        "<body><section><title><p>\xC3\xEB\xE0\xE2\xE0 1</p></title><p>Text of the book.</p></section></body>"
        "<binary id=\"c.jpg\">LzlqLzRBQVFTa1pKUmdBQkFRRUFTQUJJQUFE</binary></FictionBook>";
    writeFile(dir / "notes.fb2", book);
    const auto r = readWith(makeOfficeReader(), dir / "notes.fb2");
    EXPECT_EQ(r.fields.at("title"), "Записки");
    // The name is joined from first-name and last-name of title-info. The nickname in
    // document-info belongs to whoever made the file and must not replace it.
    EXPECT_EQ(r.fields.at("author"), "Иван Петров");
    // The document's own date, not the work's year.
    ASSERT_EQ(r.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(r.dates[0].date), "2015-04-02");
    EXPECT_NE(r.text.find("Глава 1"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("Text of the book."), std::string::npos);
    // The start of the embedded picture's encoded data. Finding it would mean that the binary
    // element was treated as prose.
    EXPECT_EQ(r.text.find("LzlqLz"), std::string::npos);
    EXPECT_EQ(r.docClass, "book");
}

// The information part has both a creation-date and a later date, and the first is the one to
// keep. The image's own name, "Layer 1", must not become the title.
TEST(OfficeReader, ReadsAPaintingsDocumentInfo)
{
    TempDir dir;
    makeZip(dir / "sketch.kra",
            {{"mimetype", "application/x-krita"},
             {"maindoc.xml", "<DOC><IMAGE name=\"Layer 1\"/></DOC>"},
             {"documentinfo.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><document-info "
              "xmlns=\"http://www.calligra.org/DTD/document-info\">"
              "<about><title>Harbour sketch</title><creation-date>2020-10-11T15:42:00</creation-date>"
              "<date>2021-01-05T10:00:00</date></about><author><full-name>Mia Kovac</full-name></author>"
              "</document-info>"}});
    // A package without documentinfo.xml, to show that the missing part gives a reading with no
    // dates.
    makeZip(dir / "bare.kra", {{"mimetype", "application/x-krita"}});
    const auto reader = makeOfficeReader();
    const auto r = readWith(reader, dir / "sketch.kra");
    ASSERT_EQ(r.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(r.dates[0].date), "2020-10-11");
    EXPECT_EQ(r.fields.at("title"), "Harbour sketch");
    EXPECT_EQ(r.fields.at("author"), "Mia Kovac");
    EXPECT_TRUE(readWith(reader, dir / "bare.kra").dates.empty());
}

// Runs one set of checks over RTF as different programs write it. The samples differ mainly in how
// a byte becomes a character and in which groups are hidden from the reader of the page.
TEST(TextReader, ReadsRtfFromEachProducer)
{
    // One sample document and what may and may not be found in it.
    struct Case {
        const char* producer;
        // A std::string and not a pointer, because the last sample is put together at run time
        // around a run of 614400 characters.
        std::string rtf;
        std::vector<std::string> texts;  // each must be in the text
        std::vector<std::string> absent; // none may be
        // An empty value is a check too: the reading must then hold no dates at all.
        const char* created;             // the \creatim date, or ""
        // An empty value leaves the title unchecked, unlike an empty created.
        const char* title;
    };
    const std::vector<Case> cases = {
        {"word processor, Cyrillic font",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
         "{\\f1\\fswiss\\fcharset204 Arial;}}{\\*\\generator Riched20 10.0;}"
         "{\\info{\\title Offer}{\\author J. "
         "Smith}{\\creatim\\yr2018\\mo11\\dy5\\hr9\\min30}{\\revtim\\yr2019\\mo1\\dy2}}"
         "{\\*\\themedata 504b0304}\\f1 \\'cc\\'ee\\'f1\\'ea\\'e2\\'e0, 12 \\'ec\\'e0\\'f0\\'f2\\'e0 2019\\par"
         "\\f0 Caf\\'e9\\par}",
         {"Москва, 12 марта 2019", "Café"},
         {"Arial", "Riched20", "504b"},
         "2018-11-05",
         "Offer"},
        {"text editor, escaped line breaks",
         "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{"
         "\\fonttbl\\f0\\fswiss\\fcharset0 "
         "Helvetica;}\n{\\colortbl;\\red255\\green255\\blue255;}\n{\\*\\expandedcolortbl;;}\n\\paperw11900\\paperh16840"
         "\\pard\\tx566\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf0 Z\\'fcrich, 3. M\\'e4rz "
         "2021\\\nRechnung}",
         {"Zürich, 3. März 2021\nRechnung"},
         {"Helvetica", "255"},
         "",
         ""},
        {"office suite, Unicode with fallbacks",
         "{\\rtf1\\ansi\\deff3\\adeflang1025{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Liberation Serif;}}"
         "{\\*\\generator LibreOffice/7.4}{\\info{\\creatim\\yr2020\\mo6\\dy1\\hr14\\min2}{\\printim\\yr0\\mo0\\dy0}}"
         "\\pard\\plain \\uc1 Gda\\u324\\'3fsk, 1 czerwca 2020 \\u-10179?\\u-8704?\\par}",
         {"Gdańsk, 1 czerwca 2020 \U0001F600"},
         {"?", "LibreOffice"},
         "2020-06-01",
         ""},
        {"default font with its own character set",
         "{\\rtf1\\ansi\\ansicpg1252\\deff1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Arial Greek;}}"
         "\\pard \\'c1\\'e8\\'de\\'ed\\'e1, 7 \\'cc\\'e1\\'c0\\'ef\\'f5 2016\\par}",
         {"Αθήνα, 7 Μαΐου 2016"},
         {"Arial"},
         "",
         ""},
        {"word pad, Central European page",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset238 Calibri;}}"
         "\\pard\\f0 Krak\\'f3w, 4 pa\\'9fdziernika 2016\\par}",
         {"Kraków, 4 października 2016"},
         {"Calibri"},
         "",
         ""},
        {"mail client, HTML inside RTF",
         "{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
         "{\\*\\htmltag19 <html>}\\htmlrtf {\\htmlrtf0 Meeting on 4 May 2021\\par}\\htmlrtf hidden markup\\htmlrtf0 "
         "done}",
         {"Meeting on 4 May 2021", "done"},
         {"<html>", "hidden"},
         "",
         ""},
        {"pictures, fields and raw binary data",
         "{\\rtf1\\ansi A{\\pict\\wmetafile8\\bin6 {}\\{x}}B "
         "{\\field{\\fldinst DATE \\\\@ \"d MMMM yyyy\"}{\\fldrslt 5 June 2020}}"
         "{\\field{\\*\\fldinst HYPERLINK \"http://x.example/2001-01-01\"}{\\fldrslt link}}\\emdash\\~end}",
         {"AB 5 June 2020link\u2014 end"},
         {"MMMM", "2001"},
         "",
         ""},
        {"a letterhead picture larger than a text file before the first word",
         "{\\rtf1\\ansi{\\header{\\pict\\pngblip " + std::string(600 * 1024, 'a') + "}}Oslo, 5. mai 2018\\par}",
         {"Oslo, 5. mai 2018"},
         {"aaaa"},
         "",
         ""},
    };
    TempDir dir;
    const auto reader = makeTextReader();
    for (const auto& c : cases) {
        // Adds the producer's name to each failure below, since the checks are the same for all
        // samples.
        SCOPED_TRACE(c.producer);
        writeFile(dir / "doc.rtf", c.rtf);
        const auto r = readWith(reader, dir / "doc.rtf");
        for (const auto& t : c.texts)
            EXPECT_NE(r.text.find(t), std::string::npos) << r.text;
        // These strings come from font tables, generator names, field instructions and other
        // groups that are not shown on the page.
        for (const auto& t : c.absent)
            EXPECT_EQ(r.text.find(t), std::string::npos) << t << " in " << r.text;
        if (*c.created) {
            ASSERT_EQ(r.dates.size(), 1u);
            EXPECT_EQ(dating::toIso(r.dates[0].date), c.created);
            // The kind tells a stamp from the file's information group from a date found in its
            // text. \revtim in the first sample must not add a second entry.
            EXPECT_EQ(r.dates[0].kind, dating::evidence::kMetadataCreated);
        } else {
            EXPECT_TRUE(r.dates.empty());
        }
        if (*c.title) {
            EXPECT_EQ(r.fields.at("title"), c.title);
        }
    }
}

// The message is sent on 30 June by its own clock, while its body names a later deadline that must
// not win.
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
    // Stops the test before dates[0] is touched if the header gave nothing.
    ASSERT_FALSE(m.dates.empty());
    // The header's own calendar day, not the UTC one (1 July).
    EXPECT_EQ(dating::toIso(m.dates[0].date), "2020-06-30");
    EXPECT_EQ(m.dates[0].time, "23:30:00");
    EXPECT_EQ(m.dates[0].kind, dating::evidence::kEmailSent);
    EXPECT_EQ(m.fields.at("title"), "Quarterly figures");
    // The sender is the display name alone, without the address in angle brackets.
    EXPECT_EQ(m.fields.at("sender"), "Ann Lee");
    // The PDF part is listed by its file name. The text that is checked next comes from the plain
    // part.
    EXPECT_EQ(m.fields.at("attachments"), "figures.pdf");
    EXPECT_NE(m.text.find("deadline"), std::string::npos);
    EXPECT_EQ(m.docClass, "email");
    EXPECT_EQ(chosenDate(m), "2020-06-30");
}

// With no Date header a message still carries the stamps of the servers it passed. The cases
// settle which stamp counts, that a Date header outranks them, and that an unusable stamp gives no
// date at all.
TEST(EmailReader, WithoutASentDateTakesTheLastServersArrivalStamp)
{
    TempDir dir;
    struct Case {
        const char* headers;
        const char* date; // "none" when the message gives none
    };
    // The second case puts the stamp on a folded line that begins with a tab. Its day also has to
    // stay as written, because 23:30 at -0500 is already 1 January 2022 in UTC.
    const Case cases[] = {
        // the topmost Received header is the last hop; its date follows the last ';'
        {"Received: from mx.example.net by mail.example.org; Mon, 8 Jul 2019 09:12:00 +0100\r\n"
         "Received: from relay.example.com (relay; port 25) by mx.example.net; Sun, 7 Jul 2019 23:59:00 -0700\r\n",
         "2019-07-08"},
        {"Received: from a.example by b.example;\r\n\tFri, 31 Dec 2021 23:30:00 -0500\r\n", "2021-12-31"},
        // a sent date wins over any stamp of arrival
        {"Date: Tue, 2 Mar 2021 19:40:11 +0100\r\nReceived: by b.example; Wed, 3 Mar 2021 08:00:00 +0100\r\n",
         "2021-03-02"},
        {"Received: from a.example by b.example\r\n", "none"},
        {"Received: by b.example; not a date\r\n", "none"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto file = dir / ("m" + std::to_string(n++) + ".eml");
        // The body names a later date, as a notice does.
        writeFile(file,
                  std::string("From: clerk@example.org\r\nSubject: Notice\r\n") + c.headers +
                      "MIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\nThe hall is closed on 20 July 2022.\r\n");
        const auto m = readWith(makeEmailReader(), file);
        // Null when the reader found no date of its own. In the "none" cases the body still names
        // 20 July 2022, so a null here shows that the body's date was not passed off as a date of
        // sending.
        const dating::DateReading* best = strongest(m);
        EXPECT_EQ(best ? dating::toIso(best->date) : "none", c.date) << c.headers;
        if (best) {
            EXPECT_EQ(best->kind, dating::evidence::kEmailSent) << c.headers;
            EXPECT_EQ(chosenDate(m), c.date) << c.headers;
        }
    }
}

// Headers that cannot be parsed must cost only the date, never the whole message. The subject
// opens an encoded word that is not closed, and the date is plain prose.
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
    // An empty file may be refused with ReadError or read as an empty message; both are accepted.
    // Another kind of exception is not caught and fails the test.
    try {
        reader->read(factsOf(dir / "empty.eml"), empty, abandon);
    } catch (const ReadError&) {}
    EXPECT_TRUE(empty.dates.empty());
}

// Four bytes, highest first, as movie files store numbers: 600 is 0x258 and becomes 00 00 02 58.
// The braces build the string from a list of characters, so zero bytes are kept and do not end it.
std::string be32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The size field counts itself and the four-letter type as well as the body, so a body of two
// bytes gives a size of 10 and an empty one gives 8.
std::string box(const std::string& type, const std::string& body)
{
    return be32(8 + body.size()) + type + body;
}

// Builds the smallest movie that has a header time. The boxes "free" and "udta" stand ahead of
// mvhd so that a reader has to step over boxes by their size to reach it.
std::string movie(std::uint64_t created, bool version1)
{
    std::string mvhd;
    if (version1) {
        // Version 1 stores the created and modified times and the duration in 8 bytes each, where
        // version 0 uses 4. The length is passed because the literal holds zero bytes.
        mvhd = std::string("\x01\0\0\0", 4);
        mvhd += be32(static_cast<std::uint32_t>(created >> 32)) + be32(static_cast<std::uint32_t>(created));
        mvhd += std::string(8, '\0') + be32(600) + std::string(8, '\0');
    } else {
        mvhd = std::string(4, '\0') + be32(static_cast<std::uint32_t>(created)) + be32(0) + be32(600) + be32(0);
    }
    // The rest of the header is zeros. With it version 0 is 4 + 16 + 80 = 100 bytes long and
    // version 1 is 4 + 28 + 80 = 112.
    mvhd += std::string(80, '\0');
    return box("ftyp", "isom" + be32(0x200) + "isommp41") + box("free", "xx") +
           box("moov", box("udta", "") + box("mvhd", mvhd));
}

// The header counts seconds in UTC, while the date given is the day in the machine's own time
// zone. The test works out that day itself and so holds in any zone.
TEST(VideoReader, ReadsTheMovieHeaderTimeInLocalTime)
{
    TempDir dir;
    // 2019-08-10 22:15:00 UTC, counted from 1904.
    const std::int64_t unix = 1565475300;
    // 2082844800 is the number of seconds from the start of 1904 to the start of 1970. The sum is
    // 3648320100, which fits 32 bits only when they are unsigned, so a signed read in the version
    // 0 file would turn it negative.
    const std::uint64_t since1904 = static_cast<std::uint64_t>(unix) + 2082844800ULL;
    writeFile(dir / "clip.mp4", movie(since1904, false));
    writeFile(dir / "clip64.mov", movie(since1904, true));
    writeFile(dir / "unset.m4v", movie(0, false));
    // ftyp takes 24 bytes and free takes 10, so byte 40 falls inside the type name of moov and the
    // file ends before that box's header is complete.
    writeFile(dir / "cut.3gp", movie(since1904, false).substr(0, 40));

    std::tm local{};
    const std::time_t t = unix;
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0. At 22:15 UTC a zone two hours ahead already has
    // 11 August, which is why the day is not written as a constant.
    const dating::CivilDate expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};

    const auto reader = makeVideoReader();
    for (const char* name : {"clip.mp4", "clip64.mov"}) {
        const auto r = readWith(reader, dir / name);
        ASSERT_EQ(r.dates.size(), 1u) << name;
        EXPECT_EQ(r.dates[0].date, expected) << name;
        // The evidence text quotes the time in UTC, so this string is the same whatever the local
        // zone is.
        EXPECT_NE(r.dates[0].evidence.find("2019-08-10 22:15:00 UTC"), std::string::npos) << name;
    }
    // A time of 0 means that the camera or program did not set it. It must not be reported as a
    // day in 1904.
    EXPECT_TRUE(readWith(reader, dir / "unset.m4v").dates.empty());
    DocumentReading cut;
    std::atomic<bool> abandon{false};
    EXPECT_THROW(reader->read(factsOf(dir / "cut.3gp"), cut, abandon), ReadError);
}

// A one-page PDF whose text layer holds `lines`, in Helvetica.
std::string pdfWithText(const std::vector<std::string>& lines, int fontSize = 12)
{
    // Text starts at 72, 720, an inch in from the left and an inch below the top of a 792-point
    // page. Lines are the font size plus 6 points apart, and T* moves down by that much.
    std::string stream = "BT /F1 " + std::to_string(fontSize) + " Tf 72 720 Td " + std::to_string(fontSize + 6) +
                         " TL\n";
    // Lines go between parentheses as they are, so they must not contain parentheses or
    // backslashes. An empty line draws nothing but still moves down, which leaves a gap on the
    // page.
    for (const auto& l : lines)
        stream += "(" + l + ") Tj T*\n";
    stream += "ET";
    // The order is binding: entry i becomes object i + 1, and references such as "4 0 R" are
    // written out with that in mind.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
        ">>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset has to be noted before the object is appended, because the cross-reference
        // table points to an object's first byte.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // One more than the number of objects, as the table begins with the fixed free entry for
    // object 0. The trailer's /Size counts the same way.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto o : offsets) {
        char buf[32];
        // A table entry must be exactly 20 bytes: ten digits, a space, five digits, a space, the
        // letter, a space and the line break.
        std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", o);
        pdf += buf;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Two labelled dates compete here, and the invoice date has to win over the due date.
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
    // This field is the link to text recognition. The OCR tests set it by hand on a fresh reading
    // to stand in for this step.
    EXPECT_EQ(blank.fields.count("scan"), 1u);
}

TEST(OcrReader, ReadsAScannedPage)
{
    TempDir dir;
    // A page image made from a text-layer PDF, saved without its text.
    writeFile(dir / "source.pdf", pdfWithText({"Town Council", "", "Date: 9 October 2018"}, 28));
    // The OCR tests call this before they make a reader.
    prepareReaders();
    {
        // Render through the OCR path of a scanned PDF: a PDF page image only.
        DocumentReading out;
        // The sample does have a text layer, so the mark is set by hand and the page goes through
        // recognition as a scan would.
        out.fields["scan"] = "yes";
        std::atomic<bool> abandon{false};
        // The switch belongs to the process and not to a reader, so each OCR test turns it on for
        // itself and does not rely on the order of the tests.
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
    // Undoes the change above, which would otherwise reach the rest of this test and later tests
    // in the same process.
    setOcrEnabled(true);
    // A document that has a text layer is not recognised again.
    DocumentReading withText;
    withText.text = "already read";
    std::atomic<bool> abandon{false};
    // This reading already has text and lacks the scan mark. It has to come back unchanged.
    makeOcrReader()->read(factsOf(dir / "source.pdf"), withText, abandon);
    EXPECT_EQ(withText.text, "already read");
}

// What text recognition makes of `file` read as a scanned document.
DocumentReading readAsScan(const Reader& reader, const std::filesystem::path& file)
{
    // Starts from an empty reading on each call, so text from an earlier file cannot make the
    // reader skip this one.
    DocumentReading out;
    out.fields["scan"] = "yes";
    std::atomic<bool> abandon{false};
    reader.read(factsOf(file), out, abandon);
    return out;
}

// Recognition takes the upper part of a page first and goes on to the rest only when that part
// does not settle the date. One page has its date at the foot and one at the head, to cover both
// ways.
TEST(OcrReader, ReadsThePageTopFirstAndEachLineOnce)
{
    TempDir dir;
    prepareReaders();
    setOcrEnabled(true);
    const auto reader = makeOcrReader();
    const auto recognise = [&](const std::filesystem::path& file) { return readAsScan(*reader, file); };
    // Counts occurrences, since a mere search would not show a line that was read twice.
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
    // The heading is in the part read first. A count of 2 would mean that the top was recognised
    // again together with the rest.
    EXPECT_EQ(count(footRead.text, "Harbour"), 1u) << footRead.text;
    EXPECT_EQ(count(footRead.text, "item"), 12u) << footRead.text;

    // A labelled date in the top ends the reading there.
    auto head = body;
    // Inserted after the heading, so the labelled date is the second line and well inside the top
    // part.
    head.insert(head.begin() + 1, "Date: 3 March 2016");
    head.push_back("Filed 1 January 2017");
    writeFile(dir / "head.pdf", pdfWithText(head, 24));
    const auto headRead = recognise(dir / "head.pdf");
    EXPECT_EQ(chosenDate(headRead), "2016-03-03") << headRead.text;
    // The closing line holds a date of its own, so its absence shows that reading stopped at the
    // top.
    EXPECT_EQ(headRead.text.find("2017"), std::string::npos) << headRead.text;
}

// The picture is drawn from a generated PDF, so its content is known and only the resolution makes
// it hard to read.
TEST(OcrReader, ReadsAPictureOfAPageScannedAtALowResolution)
{
    TempDir dir;
    prepareReaders();
    setOcrEnabled(true);
    writeFile(dir / "page.pdf", pdfWithText({"Town Council", "", "Date: 9 October 2018"}, 20));
    // Poppler hands over raw pointers that the caller must delete. The document is declared before
    // the page so that it is destroyed after it.
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file((dir / "page.pdf").string()));
    ASSERT_TRUE(doc);
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    poppler::page_renderer renderer;
    // One 8-bit grey channel, as a plain scan would have.
    renderer.set_image_format(poppler::image::format_gray8);
    // A whole page a few hundred pixels wide, its letters ten pixels tall or less:
    // read at this size, its date line is lost or misread.
    for (const double dpi : {35.0, 45.0}) {
        const auto file = dir / ("page-" + std::to_string(static_cast<int>(dpi)) + ".png");
        ASSERT_TRUE(renderer.render_page(page.get(), dpi, dpi).save(file.string(), "png"));
        const auto read = readAsScan(*makeOcrReader(), file);
        EXPECT_EQ(chosenDate(read), "2018-10-09") << dpi << " dpi: " << read.text;
    }
}

// Follows one cache entry through its life: it is written by a first recognition, reused for the
// same content under another name, and not used for different content.
TEST(OcrReader, RecognisedTextIsKeptByContent)
{
    TempDir dir;
    const char* before = std::getenv("XDG_CACHE_HOME");
    // Copied at once, because the setenv that follows may invalidate the string getenv returned.
    // From then on the pointer only tells whether the variable was set.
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
    // One file was recognised, so there is one entry. The next step writes to entries[0], so the
    // test stops here if that does not hold.
    ASSERT_EQ(entries.size(), 1u);

    // The kept text stands in for recognition, for a copy under another name too.
    writeFile(entries[0], "Letter\nDate: 1 February 2003\n");
    // The copy has the same bytes under a new name. Getting the planted 2003 date for both files
    // shows that the entry is found by content, not by path, and that the page was not recognised
    // again.
    std::filesystem::copy_file(dir / "scan.pdf", dir / "renamed.pdf");
    EXPECT_EQ(chosenDate(recognise(dir / "scan.pdf")), "2003-02-01");
    EXPECT_EQ(chosenDate(recognise(dir / "renamed.pdf")), "2003-02-01");

    // Other content is recognised afresh.
    writeFile(dir / "other.pdf", pdfWithText({"Parish Council", "", "Date: 9 October 2018"}, 28));
    // The two pages differ in one word only, which is enough to miss the planted entry.
    EXPECT_EQ(chosenDate(recognise(dir / "other.pdf")), "2018-10-09");

    // An abandoned recognition keeps nothing.
    writeFile(dir / "third.pdf", pdfWithText({"Third", "", "Date: 1 May 2011"}, 28));
    DocumentReading cut;
    cut.fields["scan"] = "yes";
    // Set before the call, so the reader finds the request to stop as soon as it looks at the
    // flag.
    std::atomic<bool> abandon{true};
    reader->read(factsOf(dir / "third.pdf"), cut, abandon);
    std::size_t kept = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "cache" / "Datewright" / "ocr"))
        ++kept;
    // One entry for scan.pdf, shared with renamed.pdf, and one for other.pdf. The abandoned
    // third.pdf must not add another, or a partial text would later pass for the whole page.
    EXPECT_EQ(kept, 2u);

    // A variable that was not set is removed and not set to an empty string, so later tests find
    // the environment as it was.
    if (before)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

} // namespace
} // namespace dw::engine::documents
