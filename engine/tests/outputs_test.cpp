/*
 * Tests what a run produces besides the renamed files: pieces taken out of e-mails, report and
 * catalogue tables, colour tags, and the journal entries that let all of it be undone. The first
 * tests call the output functions directly on small inputs built here. The RunOutputsTest fixture
 * then puts the same letter through a whole run: order() drops the files and attaches the outputs,
 * performRun carries the order out, and undoRun takes it back using the run's id. The expected
 * names and counts there follow from kLetter, config() and triggers(), so a change to one of these
 * moves several expectations.
 */
#include "files/journal.hpp"
#include "files/run.hpp"
#include "outputs/made_files.hpp"
#include "outputs/report_pdf.hpp"
#include "outputs/mail_pieces.hpp"
#include "outputs/run_outputs.hpp"
#include "outputs/tables.hpp"
#include "outputs/tags.hpp"
#include "store/store.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <zip.h>

#include <algorithm>
#include <sys/xattr.h>

namespace fs = std::filesystem;
using namespace dw::engine;
using dw::engine::test::namesIn;
using dw::engine::test::readFile;
using dw::engine::test::runTool;
using dw::engine::test::TempDir;
using dw::engine::test::writeFile;

namespace {

// The tags stored on a file as one comma-separated text. A missing attribute, a file that cannot
// be read and a value longer than 255 bytes all come back as an empty string.
std::string tagsOf(const fs::path& file)
{
    char buf[256] = {};
    // The l form reads the attributes of a link itself and not those of its target, so a tag that
    // went through a link to the wrong file would show up on the target only.
    const ssize_t n = ::lgetxattr(file.c_str(), outputs::kTagAttribute, buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// One part of a zip as text; "" when it is missing.
std::string zipPart(const std::string& bytes, const char* name)
{
    zip_error_t error;
    // The 0 means libzip borrows the buffer and does not free it, so bytes has to outlive the
    // archive handle. It does, as the handle is closed before returning.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* zip = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!zip) {
        // A failed open leaves the source with the caller. After a successful open the archive
        // owns it, and zip_close releases it.
        zip_source_free(src);
        return {};
    }
    std::string out;
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) == 0) {
        // st.size is the unpacked size, so one read should fill the string exactly. A short or
        // failed read empties it, and the caller sees the same result as for a missing part.
        out.resize(st.size);
        zip_file_t* f = zip_fopen(zip, name, 0);
        if (!f || zip_fread(f, out.data(), out.size()) != static_cast<zip_int64_t>(out.size()))
            out.clear();
        if (f)
            zip_fclose(f);
    }
    zip_close(zip);
    return out;
}

// A letter with two attachments (one named in a Content-Type only) and a
// forwarded message carrying an attachment of its own.
const char* kLetter = "From: Ada Clerk <ada@example.org>\r\n"
                      "To: files@example.org\r\n"
                      "Subject: Re: Lease of Flat 3\r\n"
                      "Date: Tue, 14 Mar 2023 09:30:00 +0000\r\n"
                      "MIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=\"outer\"\r\n"
                      "\r\n"
                      "--outer\r\n"
                      "Content-Type: text/plain; charset=utf-8\r\n"
                      "\r\n"
                      "Please find the signed lease and the inventory attached.\r\n"
                      "--outer\r\n"
                      "Content-Type: application/pdf\r\n"
                      "Content-Disposition: attachment; filename=\"lease/signed.pdf\"\r\n"
                      "Content-Transfer-Encoding: base64\r\n"
                      "\r\n"
                      "JVBERi0xLjQKJSBsZWFzZQo=\r\n"
                      "--outer\r\n"
                      "Content-Type: text/csv; name=\"inventory.csv\"\r\n"
                      "Content-Disposition: attachment\r\n"
                      "\r\n"
                      "item,count\r\nchair,4\r\n"
                      "--outer\r\n"
                      "Content-Type: message/rfc822\r\n"
                      "Content-Disposition: attachment\r\n"
                      "\r\n"
                      "From: Landlord <owner@example.org>\r\n"
                      "Subject: Deposit receipt\r\n"
                      "Date: Fri, 03 Feb 2023 16:00:00 +0100\r\n"
                      "MIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=\"inner\"\r\n"
                      "\r\n"
                      "--inner\r\n"
                      "Content-Type: text/plain\r\n"
                      "\r\n"
                      "Receipt attached.\r\n"
                      "--inner\r\n"
                      "Content-Type: text/plain\r\n"
                      "Content-Disposition: attachment; filename=\"receipt.txt\"\r\n"
                      "\r\n"
                      "Received 1200.\r\n"
                      "--inner--\r\n"
                      "--outer--\r\n";

// Three messages of a thread, one after another.
const char* kThread =
    "From ada@example.org Mon Jan  9 10:00:00 2023\n"
    "From: Ada <ada@example.org>\nSubject: Boundary wall\nDate: Mon, 09 Jan 2023 10:00:00 +0000\n\nIs the wall "
    "ours?\n\n"
    "From bob@example.org Tue Jan 10 11:00:00 2023\n"
    "From: Bob <bob@example.org>\nSubject: Re: Boundary wall\nDate: Tue, 10 Jan 2023 11:00:00 +0000\n\nIt is the "
    "neighbour's.\n\n"
    "From ada@example.org Sun Jan 15 12:00:00 2023\n"
    "From: Ada <ada@example.org>\nSubject: Re: Boundary wall\nDate: Sun, 15 Jan 2023 12:00:00 +0000\n\nThanks.\n";

// Writes one stream into a compound file storage. FALSE asks for a stream, where TRUE elsewhere
// asks for a storage that can hold children. The stream is closed before its reference is dropped,
// and this has to happen before the parent is closed.
void writeStream(GsfOutfile* parent, const char* name, const std::string& bytes)
{
    GsfOutput* child = gsf_outfile_new_child(parent, name, FALSE);
    gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    gsf_output_close(child);
    g_object_unref(child);
}

// Widens ASCII to little-endian UTF-16 by putting a zero byte after each character: "ab" becomes
// 61 00 62 00. There is no byte order mark and no terminator, and text outside ASCII would come
// out wrong.
std::string utf16(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// An Outlook message with a subject and two attached files, written with libgsf.
void writeMsg(const fs::path& path)
{
    // Built from the outside in and closed from the inside out. The ASSERT below leaves only this
    // helper when it fails, which is also why the helper has to return void.
    gsf_init();
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
    ASSERT_TRUE(sink);
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    // The end of a stream's name goes with the form of its content. In this function names ending
    // in 001F hold UTF-16 text, those ending in 0102 hold raw bytes, and the one ending in 000D is
    // a storage with a whole message in it.
    writeStream(root, "__substg1.0_0037001F", utf16("Survey report"));
    const std::pair<const char*, const char*> files[] = {{"survey.pdf", "%PDF-1.4 survey"}, {"plan.png", "PNG plan"}};
    int i = 0;
    for (const auto& [name, bytes] : files) {
        char storage[40];
        // Numbers the storages from zero in eight hex digits, so the two files get #00000000 and
        // #00000001. The forwarded message below uses the fixed name #00000002, which has to move
        // on if a file is added to the list. The longest name is 29 characters and fits the
        // buffer.
        std::snprintf(storage, sizeof storage, "__attach_version1.0_#%08X", i++);
        GsfOutput* attach = gsf_outfile_new_child(root, storage, TRUE);
        writeStream(GSF_OUTFILE(attach), "__substg1.0_3707001F", utf16(name));
        writeStream(GSF_OUTFILE(attach), "__substg1.0_37010102", bytes);
        // The storage is closed only after both of its streams, which writeStream has closed by
        // now.
        gsf_output_close(attach);
        g_object_unref(attach);
    }
    // A message forwarded as an attachment, sent 2 May 2023 09:00 UTC, with a file of its own.
    GsfOutput* attach = gsf_outfile_new_child(root, "__attach_version1.0_#00000002", TRUE);
    GsfOutput* inner = gsf_outfile_new_child(GSF_OUTFILE(attach), "__substg1.0_3701000D", TRUE);
    writeStream(GSF_OUTFILE(inner), "__substg1.0_0037001F", utf16("FW: Site visit"));
    writeStream(GSF_OUTFILE(inner), "__substg1.0_0C1A001F", utf16("Surveyor"));
    writeStream(GSF_OUTFILE(inner), "__substg1.0_1000001F", utf16("Minutes attached."));
    // The properties stream of the nested message is a header of 24 zero bytes followed by a
    // single 16-byte entry, 40 bytes in all.
    std::string props(24, '\0');
    // Windows file time: 100-nanosecond ticks since 1601. The first number is the distance to
    // 1970, the second the Unix time in seconds, scaled by ten million. The sum is
    // 133274916000000000, which needs the 64-bit type.
    const std::uint64_t sent = 116444736000000000ULL + 1683018000ULL * 10000000ULL;
    std::string entry(16, '\0');
    const std::uint32_t tag = 0x00390040;
    // Lowest byte first, whatever the byte order of the machine: 0x00390040 is stored as 40 00 39
    // 00. Bytes 4 to 7 of the entry stay zero.
    for (int k = 0; k < 4; ++k)
        entry[static_cast<std::size_t>(k)] = static_cast<char>(tag >> (8 * k));
    // The time fills the second half of the entry, bytes 8 to 15, also lowest byte first.
    for (int k = 0; k < 8; ++k)
        entry[static_cast<std::size_t>(8 + k)] = static_cast<char>(sent >> (8 * k));
    writeStream(GSF_OUTFILE(inner), "__properties_version1.0", props + entry);
    GsfOutput* innerAttach = gsf_outfile_new_child(GSF_OUTFILE(inner), "__attach_version1.0_#00000000", TRUE);
    writeStream(GSF_OUTFILE(innerAttach), "__substg1.0_3707001F", utf16("minutes.txt"));
    writeStream(GSF_OUTFILE(innerAttach), "__substg1.0_37010102", "Met on site.");
    // Children before parents: the file's storage, then the message holding it, then the
    // attachment holding the message.
    for (GsfOutput* o : {innerAttach, inner, attach}) {
        gsf_output_close(o);
        g_object_unref(o);
    }
    // The root still writes to the sink while it closes, so the sink is released last.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(sink);
}

// The part of a mail piece that the table of cases compares. The bytes and the ownName are left
// out here and checked separately, which keeps the expected lists short.
struct Piece {
    std::string name, date, what;
};

// Runs mailPieces and keeps its order, because the cases are compared position by position.
std::vector<Piece> piecesOf(const fs::path& file, const outputs::MailOptions& o)
{
    std::vector<Piece> out;
    for (const auto& p : outputs::mailPieces(file, o))
        out.push_back({p.name, p.date, p.what});
    return out;
}

} // namespace

TEST(MailPieces, AttachmentsNestedMessagesAndThreads)
{
    TempDir dir;
    writeFile(dir / "letter.eml", kLetter);
    writeFile(dir / "thread.eml", kThread);
    writeMsg(dir / "survey.msg");
    // Each set of options starts from the defaults, where nothing is taken out. The last case
    // relies on that: with plain MailOptions the Outlook message yields no pieces, although it has
    // three attachments.
    outputs::MailOptions all;
    all.attachments = all.nestedAsEml = all.splitThreads = true;
    outputs::MailOptions noNested = all;
    // Leaves out only the nested message as a file of its own. Its attachment is still taken out,
    // as receipt.txt in the second case shows.
    noNested.nestedAsEml = false;
    outputs::MailOptions templated = all;
    // The {name} is the attachment's name without its extension, which is added again after the
    // filled template: lease/signed.pdf gives "2023-03-14 Lease of Flat 3 (lease-signed).pdf".
    templated.attTemplate = "{date} {subject} ({name})";
    // Differs from every date in the letter, so it would be noticed if it won over a date the
    // message does have. The expected names still begin with 2023-03-14 and 2023-02-03.
    templated.fallbackDate = "2023-03-20";
    outputs::MailOptions threadsOnly;
    threadsOnly.splitThreads = true;
    outputs::MailOptions msg = all;
    msg.fallbackDate = "2023-05-01"; // the message's own date is not in the file

    // One call of mailPieces: the file to read, the options, and the pieces it should return in
    // order.
    struct Case {
        const char* file;
        outputs::MailOptions options;
        std::vector<Piece> expected;
    };
    // Reply and forward prefixes are dropped in names, so "Re: Boundary wall" and "FW: Site visit"
    // lose theirs. The order differs between the formats: in the letter the nested message comes
    // before its own attachment, in the Outlook file after it.
    const std::vector<Case> cases = {
        // The separator in an attachment's name cannot leave its folder; the
        // nested message and its attachment carry its own date.
        {"letter.eml",
         all,
         {{"2023-03-14 - lease-signed.pdf", "2023-03-14", "attachment"},
          {"2023-03-14 - inventory.csv", "2023-03-14", "attachment"},
          {"2023-02-03 - Deposit receipt.eml", "2023-02-03", "message"},
          {"2023-02-03 - receipt.txt", "2023-02-03", "attachment"}}},
        {"letter.eml",
         noNested,
         {{"2023-03-14 - lease-signed.pdf", "2023-03-14", "attachment"},
          {"2023-03-14 - inventory.csv", "2023-03-14", "attachment"},
          {"2023-02-03 - receipt.txt", "2023-02-03", "attachment"}}},
        {"letter.eml",
         templated,
         {{"2023-03-14 Lease of Flat 3 (lease-signed).pdf", "2023-03-14", "attachment"},
          {"2023-03-14 Lease of Flat 3 (inventory).csv", "2023-03-14", "attachment"},
          {"2023-02-03 Deposit receipt (Deposit receipt).eml", "2023-02-03", "message"},
          {"2023-02-03 Deposit receipt (receipt).txt", "2023-02-03", "attachment"}}},
        {"thread.eml",
         threadsOnly,
         {{"2023-01-09 - Boundary wall.eml", "2023-01-09", "thread message"},
          {"2023-01-10 - Boundary wall.eml", "2023-01-10", "thread message"},
          {"2023-01-15 - Boundary wall.eml", "2023-01-15", "thread message"}}},
        {"letter.eml", threadsOnly, {}}, // one message is no thread
        {"survey.msg",
         msg,
         {{"2023-05-01 - survey.pdf", "2023-05-01", "attachment"},
          {"2023-05-01 - plan.png", "2023-05-01", "attachment"},
          {"2023-05-02 - minutes.txt", "2023-05-02", "attachment"},
          {"2023-05-02 - Site visit.eml", "2023-05-02", "message"}}},
        {"survey.msg", outputs::MailOptions{}, {}},
    };
    for (const auto& c : cases) {
        const auto got = piecesOf(dir / c.file, c.options);
        // Has to stop the test on a difference, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(got.size(), c.expected.size()) << c.file;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.expected[i].name) << c.file << " #" << i;
            EXPECT_EQ(got[i].date, c.expected[i].date) << c.file << " #" << i;
            EXPECT_EQ(got[i].what, c.expected[i].what) << c.file << " #" << i;
        }
    }

    // The bytes are the decoded content, and a nested message is a whole message.
    const auto pieces = outputs::mailPieces(dir / "letter.eml", all);
    // The letter carries this attachment in base64, and the piece holds the decoded bytes.
    EXPECT_EQ(pieces[0].bytes, "%PDF-1.4\n% lease\n");
    // No line end after the last row, although the letter has one there: in a multipart message
    // the line break before a boundary belongs to the boundary.
    EXPECT_EQ(pieces[1].bytes, "item,count\r\nchair,4");
    // Headers and the text of the inner attachment are both found, so the piece holds the nested
    // message with its parts and not just its body.
    EXPECT_NE(pieces[2].bytes.find("Subject: Deposit receipt"), std::string::npos);
    EXPECT_NE(pieces[2].bytes.find("Received 1200."), std::string::npos);
    // The ownName is the bare name, without date or extension but with the separator already
    // replaced. The catalogue test further down finds the same names in its cells.
    EXPECT_EQ(pieces[0].ownName, "lease-signed");
    EXPECT_EQ(pieces[2].ownName, "Deposit receipt");
    // The index 3 below follows the order in the table of cases: two files, the nested message's
    // file, then the message itself.
    const auto fromMsg = outputs::mailPieces(dir / "survey.msg", msg);
    EXPECT_EQ(fromMsg[0].bytes, "%PDF-1.4 survey");
    // The nested Outlook message as a MIME message, with its sender, date and file.
    const std::string& eml = fromMsg[3].bytes;
    // The subject keeps its "FW:" here, as only the file name drops the prefix. The storage holds
    // no finished mail text, so these headers have to be put together from its separate streams.
    for (const char* expected : {"Subject: FW: Site visit", "From: Surveyor", "Date: Tue, 02 May 2023",
                                 "Minutes attached.", "filename=minutes.txt", "TWV0IG9uIHNpdGUu"})
        EXPECT_NE(eml.find(expected), std::string::npos) << expected << "\n" << eml;
}

// Feeds names that would climb out of a folder, hide a file, carry control characters or be too
// long for a file system. Each must still give a piece: a bad name is changed, and the attachment
// is not dropped.
TEST(MailPieces, AttachmentNamesStayInTheirFolder)
{
    TempDir dir;
    std::string mail = "From: x@example.org\r\nSubject: Names\r\nDate: Mon, 09 Jan 2023 10:00:00 +0000\r\n"
                       "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    // The literal with the control character is split because a hex escape takes in every hex
    // digit that follows, and the "c" of "c.txt" is one. The last name is 304 bytes, over the
    // usual limit of 255 for a single file name.
    const std::vector<std::string> names = {"../../.bashrc", "..", ".hidden",
                                            "a\tb\x01"
                                            "c.txt",
                                            std::string(300, 'n') + ".pdf"};
    // The name goes between the quotes as it is, so a quote or line break in a new test name would
    // break the header itself.
    for (const std::string& name : names)
        mail += "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" + name +
                "\"\r\n\r\nx\r\n";
    mail += "--b--\r\n";
    writeFile(dir / "names.eml", mail);
    outputs::MailOptions o;
    o.attachments = true;
    o.attTemplate = "{name}"; // nothing but the attachment's own name
    const auto pieces = outputs::mailPieces(dir / "names.eml", o);
    // One piece for each name above, in the same order. The check of pieces[4] at the end depends
    // on both.
    ASSERT_EQ(pieces.size(), 5u);
    for (const auto& p : pieces) {
        EXPECT_EQ(p.name.find('/'), std::string::npos) << p.name;
        // Also relies on the name not being empty, since front() needs a character to return.
        EXPECT_NE(p.name.front(), '.') << p.name;
        EXPECT_NE(p.name, "..");
        EXPECT_LE(p.name.size(), 255u) << p.name;
        // The test for c >= 0 matters where char is signed: the bytes of a UTF-8 character are
        // negative there and would otherwise count as control characters.
        EXPECT_TRUE(std::none_of(p.name.begin(), p.name.end(), [](char c) { return c >= 0 && c < 0x20; })) << p.name;
    }
    // The 304-byte name has to be shortened before its extension, or the file would lose its type.
    EXPECT_TRUE(pieces[4].name.ends_with(".pdf")) << pieces[4].name;
}

TEST(RunTables, LongReportTablesGoOnOverPages)
{
    TempDir dir;
    std::vector<outputs::Row> rows;
    // Enough rows to need a third page. The day is i % 28 + 1, so it runs from 1 to 28 and is not
    // padded: row 1 gets 2023-01-2 and row 28 gets 2023-01-1.
    for (int i = 1; i <= 120; ++i)
        rows.push_back({"scan " + std::to_string(i) + ".pdf", "2023-01-" + std::to_string(i % 28 + 1) + " Letter.pdf"});
    writeFile(dir / "r.pdf", outputs::reportPdf("Report", {"120 files"}, {{"Files", {"Original", "New name"}, rows}}));
    // Takes the text of page 3 alone, so a header found in it cannot be the one from the first
    // page.
    ASSERT_TRUE(runTool({"pdftotext", "-f", "3", "-l", "3", (dir / "r.pdf").string(), (dir / "p3.txt").string()}));
    const std::string third = readFile(dir / "p3.txt");
    EXPECT_NE(third.find("Original"), std::string::npos) << third; // the header again
    // Now the whole report, to see that rows at the start, middle and end have come through the
    // page breaks. The ".pdf" in each searched text keeps "scan 1.pdf" from matching "scan
    // 11.pdf".
    ASSERT_TRUE(runTool({"pdftotext", (dir / "r.pdf").string(), (dir / "all.txt").string()}));
    const std::string all = readFile(dir / "all.txt");
    for (const char* row : {"scan 1.pdf", "scan 61.pdf", "scan 120.pdf"})
        EXPECT_NE(all.find(row), std::string::npos) << row;
}

TEST(RunTables, CsvCellsAreNeutralised)
{
    // Two steps show in these pairs. A cell starting with =, +, -, @, tab or carriage return gets
    // an apostrophe in front, so that a spreadsheet takes it as text. Then a cell with a comma,
    // quote or line break is put in quotes, with inner quotes doubled, and the apostrophe ends up
    // inside them. Only the first character counts for the first step, so the hyphens in
    // "2023-01-09 a-b" change nothing, while the plain number -2 is changed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1+1", "'+1+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},
        {"a,b", "\"a,b\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"2023-01-09 a-b", "2023-01-09 a-b"},
        {"", ""},
    };
    for (const auto& [value, cell] : cases)
        EXPECT_EQ(outputs::csvCell(value), cell) << value;
    // The table starts with a UTF-8 byte order mark and ends each row, the last included, with CR
    // LF.
    EXPECT_EQ(outputs::csvTable({"date", "title"}, {{"2023-01-09", "=cmd|' /C calc'!A0"}}),
              "\xEF\xBB\xBF"
              "date,title\r\n2023-01-09,'=cmd|' /C calc'!A0\r\n");
}

TEST(RunTables, WordTableIsAnOoxmlPackage)
{
    // The title and cells hold characters that XML needs escaped, one cell is empty, and one has a
    // control character that XML 1.0 does not allow. That one has to go, as "badchar" below shows.
    const std::string docx = outputs::docxTable("Smith & Co <lease>", {"date", "title"},
                                                {{"2023-03-14", "Lease \"signed\""},
                                                 {"", "bad\x01"
                                                      "char"}});
    // The first two bytes of a zip file.
    EXPECT_EQ(docx.substr(0, 2), "PK");
    // A reader finds the text by way of these two parts: the content types say what the main part
    // is, and the relationships say where it is.
    EXPECT_NE(zipPart(docx, "[Content_Types].xml").find("wordprocessingml.document.main+xml"), std::string::npos);
    EXPECT_NE(zipPart(docx, "_rels/.rels").find("Target=\"word/document.xml\""), std::string::npos);
    const std::string xml = zipPart(docx, "word/document.xml");
    for (const char* expected : {"Smith &amp; Co &lt;lease&gt;", "<w:tblHeader/>", ">date</w:t>", ">title</w:t>",
                                 ">2023-03-14</w:t>", ">Lease &quot;signed&quot;</w:t>", ">badchar</w:t>"})
        EXPECT_NE(xml.find(expected), std::string::npos) << expected;
    // Two header cells and four data cells in three rows, the first a header.
    const auto count = [&](const std::string& what) {
        std::size_t n = 0;
        // Moves on one character after each match. The searched tags include their closing
        // bracket, so "<w:tc>" does not count longer tags such as "<w:tcPr>".
        for (auto at = xml.find(what); at != std::string::npos; at = xml.find(what, at + 1))
            ++n;
        return n;
    };
    // The empty cell counts as well. Leaving it out would give its row fewer cells than the
    // header.
    EXPECT_EQ(count("<w:tc>"), 6u);
    EXPECT_EQ(count("<w:tr>"), 3u);
    EXPECT_EQ(count("<w:tblHeader/>"), 1u);
}

TEST(RunTags, AddedToTheFreedesktopAttributeOrANote)
{
    TempDir dir;
    writeFile(dir / "a.pdf", "a");
    EXPECT_TRUE(outputs::addTag(dir / "a.pdf", "red").added);
    EXPECT_TRUE(outputs::addTag(dir / "a.pdf", "blue").added);
    // A tag that is already there is neither added nor explained: added is false and there is no
    // note. The value stays "red,blue", in the order of adding.
    const auto again = outputs::addTag(dir / "a.pdf", "red"); // there already
    EXPECT_FALSE(again.added);
    EXPECT_FALSE(again.note);
    EXPECT_EQ(tagsOf(dir / "a.pdf"), "red,blue");
    // A link takes no user attributes: a note, the link's target untouched.
    fs::create_symlink(dir / "a.pdf", dir / "link.pdf");
    // The note names the link, so a reader of the report can tell which file went without its tag.
    const auto note = outputs::addTag(dir / "link.pdf", "green").note;
    ASSERT_TRUE(note);
    EXPECT_NE(note->find("link.pdf"), std::string::npos) << *note;
    EXPECT_EQ(tagsOf(dir / "a.pdf"), "red,blue");
}

// Sets up a folder with three files and an order to run on them. The tests differ in the mode,
// copy or in place, and the last one uses only the folder and the store.
class RunOutputsTest : public ::testing::Test {
protected:
    // Declared before the store because members are destroyed in reverse order: the store closes
    // before the folder it lives in is removed.
    TempDir dir;
    std::unique_ptr<Store> store = Store::open(dir / "settings");

    // Switches on every output the tests look for. The slash in the matter turns into a hyphen in
    // the file name, "Smith-Jones lease.docx", but stays in the title inside the document.
    Json config() const
    {
        return {
            {"extract_attachments", true},
            {"save_nested_msg_as_eml", {{"enabled", true}}},
            {"split_threads", true},
            {"review_tag_by_confidence", true},
            {"report", {{"enabled", true}, {"csv", true}}},
            {"review_in_report", true},
            {"catalogue_document",
             {{"enabled", true}, {"matter", "Smith/Jones lease"}, {"format", "docx"}, {"columns", {"date", "name"}}}}};
    }
    // Both triggers name a tag colour, but only the undated one puts its files in the catalogue.
    // This is why notes.txt is listed there and card.txt is not.
    Json triggers() const
    {
        return {{"undated", {{"enabled", true}, {"tag_color", "purple"}, {"catalogue", true}}},
                {"sensitive", {{"enabled", true}, {"tag_color", "red"}}}};
    }

    // Drops mail/letter.eml, notes.txt (undated) and card.txt (sensitive) into in/.
    files::RunOrder order(const std::string& mode)
    {
        fs::create_directories(dir / "in/mail");
        writeFile(dir / "in/mail/letter.eml", kLetter);
        writeFile(dir / "in/notes.txt", "notes");
        writeFile(dir / "in/card.txt", "=card 4111 1111 1111 1111");
        files::RunOrder o;
        o.mode = mode;
        // An in-place run has no output folder, so the path stays empty.
        o.output = mode == "copy" ? dir / "out" : fs::path();
        o.task = "Leases";
        const auto item = [](fs::path source, std::string name, files::ChangeFacts facts) {
            files::RunItem i;
            // Read from source before the next line moves it away. The folder name carries over to
            // the output, so the letter goes to out/mail.
            i.relDir = source.parent_path().filename() == "mail" ? "mail" : "";
            i.source = std::move(source);
            i.newName = std::move(name);
            i.facts = std::move(facts);
            return i;
        };
        o.items.push_back(item(dir / "in/mail/letter.eml", "2023-03-14 Lease.eml",
                               {"2023-03-14", "e-mail sent date", "high", "email", ""}));
        // No facts and an unchanged name: in place, this file is tagged but not renamed, and the
        // undo counts depend on that.
        o.items.push_back(item(dir / "in/notes.txt", "notes.txt", {}));
        o.items.push_back(
            item(dir / "in/card.txt", "=2023-01-01 card.txt", {"2023-01-01", "text", "medium", "text", ""}));
        // One entry for each item, in the order the items were added. The reasons are set by hand,
        // so the flags in these tests come from here and not from reading the files.
        std::vector<outputs::ItemFacts> facts(3);
        facts[0].tokens = {{"date", "2023-03-14"}, {"name", "letter"}};
        facts[1].reasons = {"undated"};
        facts[1].tokens = {{"name", "notes"}};
        facts[2].reasons = {"sensitive"};
        facts[2].tokens = {{"date", "2023-01-01"}, {"name", "=card"}};
        // The outputs travel with the order, so the tests only have to hand it to performRun. The
        // separator and date pattern passed here give names such as "2023-03-14 - inventory.csv".
        outputs::RunOutputs::attach(
            std::make_shared<outputs::RunOutputs>(
                outputs::OutputOptions::from(config(), triggers(), " - ", "yyyy-MM-dd"), std::move(facts)),
            o);
        return o;
    }
};

TEST_F(RunOutputsTest, ACopyRunWritesEverythingAndUndoRemovesIt)
{
    const files::RunOrder o = order("copy");
    files::RunState state;
    files::performRun(*store, o, state);
    ASSERT_EQ(state.phase, "finished");
    EXPECT_TRUE(state.errors.empty()) << state.errors.front();

    std::string report, csv;
    // Only the start and the extension of the report's names are known here, so both files are
    // searched for and their full names used from then on.
    for (const auto& name : namesIn(dir / "out")) {
        if (name.ends_with(".pdf") && name.starts_with("Datewright report"))
            report = name;
        if (name.ends_with(".csv") && name.starts_with("Datewright report"))
            csv = name;
    }
    ASSERT_FALSE(report.empty());
    ASSERT_FALSE(csv.empty());
    std::vector<std::string> expected = {"=2023-01-01 card.txt",   csv,    report,
                                         "Smith-Jones lease.docx", "mail", "notes.txt"};
    // The place of the two report names in the list is not known beforehand, so the list is sorted
    // to match what namesIn returns.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir / "out"), expected);
    // The parts of an e-mail beside it.
    EXPECT_EQ(namesIn(dir / "out/mail"),
              (std::vector<std::string>{"2023-02-03 - Deposit receipt.eml", "2023-02-03 - receipt.txt",
                                        "2023-03-14 - inventory.csv", "2023-03-14 - lease-signed.pdf",
                                        "2023-03-14 Lease.eml"}));

    // Tags: the undated file by its confidence, the sensitive one by its colour.
    EXPECT_EQ(tagsOf(dir / "out/notes.txt"), "red");
    // The undated trigger asks for purple, so the red found on notes.txt above shows that
    // review_tag_by_confidence goes before the trigger's colour when a file has no date.
    EXPECT_EQ(tagsOf(dir / "out/=2023-01-01 card.txt"), "red");
    // A letter with a date of high confidence is not up for review and gets no tag.
    EXPECT_EQ(tagsOf(dir / "out/mail/2023-03-14 Lease.eml"), "");
    EXPECT_EQ(tagsOf(dir / "in/notes.txt"), ""); // the original is never touched

    // The report's CSV: every file, the formula-like name neutralised, the reasons.
    const auto lines = test::splitLines(readFile(dir / "out" / csv));
    // The header and one line for each of the three dropped files. The pieces of the letter have
    // no line here. The lines are split at LF, so each expected text below still ends in CR.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF"
                        "Original,New name,Date,Source,Confidence,Review,Why\r");
    EXPECT_EQ(lines[1], "letter.eml,2023-03-14 Lease.eml,2023-03-14,e-mail sent date,high,,\r");
    EXPECT_EQ(lines[2], "notes.txt,notes.txt,,,,yes,no date found\r");
    EXPECT_EQ(lines[3], "card.txt,'=2023-01-01 card.txt,2023-01-01,text,medium,yes,holds personal identifiers\r");

    // The catalogue: the produced documents, the flagged one whose trigger
    // does not catalogue it left out.
    const std::string xml = zipPart(readFile(dir / "out/Smith-Jones lease.docx"), "word/document.xml");
    for (const char* cell : {">Smith/Jones lease</w:t>", ">2023-03-14</w:t>", ">letter</w:t>", ">notes</w:t>",
                             ">lease-signed</w:t>", ">Deposit receipt</w:t>", ">receipt</w:t>"})
        EXPECT_NE(xml.find(cell), std::string::npos) << cell;
    // Looks for the word anywhere in the document, so card.txt may not appear under its old name,
    // its new one or its token "=card".
    EXPECT_EQ(xml.find("card"), std::string::npos);

    // The report's PDF: its text, and a page that renders.
    ASSERT_TRUE(runTool({"pdftotext", "-layout", (dir / "out" / report).string(), (dir / "report.txt").string()}));
    const std::string text = readFile(dir / "report.txt");
    for (const char* expected : {"Task: Leases", "3 of 3 files placed, 0 failed, 4 files taken out of e-mails.",
                                 "Flagged for review", "holds personal identifiers", "2023-03-14 Lease.eml",
                                 "2023-02-03 - receipt.txt (attachment of 2023-03-14 Lease.eml)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // A coarse picture of the first page is enough to show that it renders. The number in
    // page-1.png has no leading zero as long as the report has fewer than ten pages.
    ASSERT_TRUE(runTool({"pdftoppm", "-png", "-r", "40", "-f", "1", "-l", "1", (dir / "out" / report).string(),
                         (dir / "page").string()}));
    EXPECT_TRUE(fs::exists(dir / "page-1.png"));

    files::Journal journal(*store);
    const auto outcome = test::undoRun(*store, state.runId);
    EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front();
    // Three copies, four pieces of the letter, two report files and the catalogue make ten.
    EXPECT_EQ(outcome.undone + outcome.made, 10);
    EXPECT_FALSE(fs::exists(dir / "out")); // the run made it and the folder below, and both are empty again
    EXPECT_EQ(namesIn(dir / "in"), (std::vector<std::string>{"card.txt", "mail", "notes.txt"}));
    EXPECT_EQ(namesIn(dir / "in/mail"), std::vector<std::string>{"letter.eml"});
}

TEST_F(RunOutputsTest, AnInPlaceRunIsUndoneToTheDroppedFilesAlone)
{
    const files::RunOrder o = order("in_place");
    // A tag of the user's own, set before the run. It has to survive both the run and its undo.
    // The file system under the temporary folder must accept user attributes, or the test stops
    // here.
    ASSERT_EQ(::lsetxattr((dir / "in/notes.txt").c_str(), outputs::kTagAttribute, "work", 4, 0), 0);
    files::RunState state;
    files::performRun(*store, o, state);
    ASSERT_EQ(state.phase, "finished");
    EXPECT_TRUE(state.errors.empty()) << state.errors.front();
    EXPECT_EQ(namesIn(dir / "in").size(), 6u); // two renamed, the mail folder, report (2) and catalogue
    // The renamed letter and the four pieces taken out of it.
    EXPECT_EQ(namesIn(dir / "in/mail").size(), 5u);
    EXPECT_TRUE(fs::exists(dir / "in/mail/2023-03-14 - lease-signed.pdf"));
    EXPECT_TRUE(fs::exists(dir / "in/Smith-Jones lease.docx"));

    // The run adds its tag after the user's and does not replace the value.
    EXPECT_EQ(tagsOf(dir / "in/notes.txt"), "work,red");
    EXPECT_EQ(tagsOf(dir / "in/=2023-01-01 card.txt"), "red");

    // A file the run made and the user changed since is kept.
    writeFile(dir / "in/mail/2023-03-14 - inventory.csv", "edited");
    files::Journal journal(*store);
    const auto outcome = test::undoRun(*store, state.runId);
    EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front();
    // The edited file is reported by name and does not count as an error. The run's other files
    // are still removed.
    EXPECT_EQ(outcome.kept, std::vector<std::string>{"2023-03-14 - inventory.csv"});
    // The tags taken off notes.txt and card.txt.
    EXPECT_EQ(outcome.untagged, 2);
    // The letter and card.txt get their old names back.
    EXPECT_EQ(outcome.undone, 2); // notes.txt kept its name
    EXPECT_EQ(namesIn(dir / "in"), (std::vector<std::string>{"card.txt", "mail", "notes.txt"}));
    EXPECT_EQ(namesIn(dir / "in/mail"), (std::vector<std::string>{"2023-03-14 - inventory.csv", "letter.eml"}));
    // The run's tags are taken off again; the user's own stays.
    EXPECT_EQ(tagsOf(dir / "in/notes.txt"), "work");
    // The tag was set under the new name, so the undo has to find the file across the rename to
    // clear it.
    EXPECT_EQ(tagsOf(dir / "in/card.txt"), "");
}

// Writes by hand what a run leaves behind when it is killed at two different moments, then lets
// the journal sort it out. The seq numbers keep the two entries apart within the run.
TEST_F(RunOutputsTest, AMadeFileLeftPendingByAKilledRunIsSettled)
{
    files::Journal journal(*store);
    fs::create_directories(dir / "in");
    const auto run = journal.beginRun("in_place", "", "", false);
    int seq = 0;
    // Written under its temporary name, journalled, then killed before its rename.
    writeFile(dir / "in/.datewright-partial-0001", "report");
    // The journal has both the temporary and the final path, so it can later tell from what is on
    // disk how far the run got.
    journal.intendCreated(run, seq++, dir / "in/.datewright-partial-0001", dir / "in/report.pdf");
    // A second one killed after its rename, before its confirmation.
    writeFile(dir / "in/.datewright-partial-0002", "catalogue");
    journal.intendCreated(run, seq++, dir / "in/.datewright-partial-0002", dir / "in/catalogue.csv");
    fs::rename(dir / "in/.datewright-partial-0002", dir / "in/catalogue.csv");

    // Both entries are settled, but differently. The first file still has its temporary name and
    // is removed, so report.pdf never appears. The second has its final name and is kept as made
    // by the run.
    EXPECT_EQ(journal.recover(), 2);
    EXPECT_EQ(namesIn(dir / "in"), (std::vector<std::string>{"catalogue.csv"}));
    const auto outcome = test::undoRun(*store, run);
    EXPECT_TRUE(outcome.errors.empty());
    // Only catalogue.csv is left to undo, since the first entry ended without a file.
    EXPECT_EQ(outcome.made, 1);
    EXPECT_TRUE(namesIn(dir / "in").empty());
}
