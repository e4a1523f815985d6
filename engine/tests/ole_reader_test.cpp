/*
 * Builds small compound files (OLE2) with libgsf, such as Outlook messages and old Office
 * documents, and checks the dates, fields, text and notes the OLE reader gets from them. The
 * helpers work in layers: le() and the string encoders make bytes, properties(), header() and the
 * Word builders arrange them into streams, and writeCompound() saves a Storage tree to disk.
 * readOle() then reads the file with that one reader. Tests that expect a local date or time first
 * set a FixedZone, because stored times are in UTC and the results are local.
 */
#include "dating/evidence.hpp"
#include "documents/reader.hpp"
#include "reader_support.hpp"
#include "support.hpp"

#include <gsf/gsf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dw::engine::documents {
namespace {

using test::TempDir;
using test::writeFile;

// Local time two hours east of UTC, without summer time, for one test.
class FixedZone {
public:
    // In a POSIX TZ string the sign counts westwards, so "XYZ-2" is two hours ahead of UTC. 23:30
    // UTC thus becomes 01:30 on the next day, and a result that mixed up UTC and local time would
    // show a wrong date.
    FixedZone()
    {
        // Copied into a string, because the pointer from getenv() may no longer hold after
        // setenv().
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz;
        setenv("TZ", "XYZ-2", 1);
        // Makes the C library take up the new TZ value; local time functions need not all look at
        // it by themselves.
        tzset();
    }
    ~FixedZone()
    {
        // An unset TZ has to become unset again, since an empty value is not the same thing.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all.
    std::optional<std::string> saved_;
};

// Runs the OLE reader alone, so no other reader can supply a result. The abandon flag stays false,
// so the read is never called off.
DocumentReading readOle(const std::filesystem::path& path)
{
    std::atomic<bool> abandon{false};
    return readDocument(factsOf(path), {makeOleReader()}, abandon);
}

// Puts out the lowest byte first, as compound files and the formats inside them store numbers:
// le(0x0102, 2) gives 02 01. At most 8 bytes make sense, because shifting a 64-bit value by 64 or
// more is undefined.
std::string le(std::uint64_t v, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Ends with a 16-bit zero, which becomes part of the stored stream. wide() further down encodes
// without it.
std::string utf16(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += le(c, 2);
    return out + le(0, 2);
}

// Turns Unix seconds into a Windows FILETIME, which counts steps of 100 nanoseconds from the year
// 1601. A second is 10,000,000 steps and the constant is the distance between the two starting
// points, so fileTime(0) is 116444736000000000.
std::uint64_t fileTime(std::int64_t unix)
{
    return static_cast<std::uint64_t>(unix) * 10000000ULL + 116444736000000000ULL;
}

// One storage of a compound file: its streams and sub-storages.
struct Storage {
    // The keys are the names used in the file. A map sorts them, so streams are written in name
    // order whatever order a test adds them in.
    std::map<std::string, std::string> streams;
    std::map<std::string, Storage> storages;
};

// Writes the streams, then calls itself for each sub-storage. It returns void because ASSERT_NE
// needs that; a failed assertion leaves only this call, not the test. Each child is closed before
// its reference is dropped, and a sub-storage only after everything in it has been written.
void writeStorage(GsfOutfile* out, const Storage& s)
{
    for (const auto& [name, data] : s.streams) {
        GsfOutput* child = gsf_outfile_new_child(out, name.c_str(), FALSE);
        ASSERT_NE(child, nullptr);
        gsf_output_write(child, data.size(), reinterpret_cast<const guint8*>(data.data()));
        gsf_output_close(child);
        g_object_unref(child);
    }
    for (const auto& [name, sub] : s.storages) {
        // TRUE asks for a storage, FALSE above for a stream.
        GsfOutput* child = gsf_outfile_new_child(out, name.c_str(), TRUE);
        ASSERT_NE(child, nullptr);
        writeStorage(GSF_OUTFILE(child), sub);
        gsf_output_close(child);
        g_object_unref(child);
    }
}

// Writes a compound file; `extra` adds streams through libgsf's own writers.
void writeCompound(const std::filesystem::path& path, const Storage& root,
                   const std::function<void(GsfOutfile*)>& extra = {})
{
    gsf_init();
    GError* err = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &err);
    ASSERT_NE(sink, nullptr);
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    // The compound file holds its own reference to the sink, so this one can go at once.
    g_object_unref(sink);
    writeStorage(ole, root);
    // Has to run before the close below, which finishes the file; no stream can be added after
    // that.
    if (extra)
        extra(ole);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
}

// A message's property stream: the header of a top-level message (32 bytes)
// or of an attachment (8 bytes), then one 16-byte entry per property.
std::string properties(const std::map<std::uint32_t, std::uint64_t>& values, std::size_t header)
{
    std::string out(header, '\0');
    // Tag (4 bytes), flags (4) and value (8) make the 16 bytes of an entry. The low half of a tag
    // is its type: 0x0040 goes with a time, 0x0003 with an integer. Strings don't fit here and get
    // a stream of their own, named after their tag.
    for (const auto& [tag, value] : values)
        out += le(tag, 4) + le(6, 4) + le(value, 8);
    return out;
}

// Holds one string stream, chosen by the caller, so a test can give an attachment a long file
// name, a short one or neither. The header size of 8 is what sets an attachment's property stream
// apart from a message's.
Storage attachment(const std::string& stream, const std::string& data)
{
    Storage a;
    a.streams["__properties_version1.0"] = properties({{0x37050003, 1}}, 8);
    a.streams[stream] = data;
    return a;
}

// 2020-06-30 23:30:00 UTC: 1 July 01:30 two hours east.
constexpr std::int64_t kSent = 1593559800;
// 2019-03-04 22:10:00 UTC.
constexpr std::int64_t kDelivered = 1551737400;

// Carries both a sent and a delivery time, so a result dated by the sent time shows which one
// takes priority.
Storage wideMessage()
{
    Storage m;
    m.streams["__properties_version1.0"] = properties(
        {{0x00390040, fileTime(kSent)}, {0x0E060040, fileTime(kDelivered)}}, 32);
    // The last eight hex digits of a stream name are the property tag, and its final four tell how
    // the string is stored: 001F is UTF-16, 001E is 8-bit text and 0102 is binary.
    m.streams["__substg1.0_0037001F"] = utf16(u"Quarterly figures \u2013 Q2");
    m.streams["__substg1.0_0C1A001F"] = utf16(u"Ann Lee");
    m.streams["__substg1.0_5D01001F"] = utf16(u"ann@example.org");
    m.streams["__substg1.0_1000001F"] = utf16(u"Hello,\r\nthe deadline is 15 July 2020.\r\n");
    // One attachment has only a short name (3704), the other a long one (3707). The expected list
    // has number 0 before number 1, though they are added here the other way round.
    m.storages["__attach_version1.0_#00000001"] = attachment("__substg1.0_3704001F", utf16(u"NOTES~1.TXT"));
    m.storages["__attach_version1.0_#00000000"] = attachment("__substg1.0_3707001F", utf16(u"figures.pdf"));
    // A recipient's name sits in its own storage and must not turn up as the sender.
    m.storages["__recip_version1.0_#00000000"].streams["__substg1.0_3001001F"] = utf16(u"Bob");
    return m;
}

TEST(OleReader, ReadsAnOutlookMessage)
{
    // Declared before the files are read, so that every time below is converted in this zone, and
    // put back when the test ends.
    FixedZone zone;
    TempDir dir;
    writeCompound(dir / "m.msg", wideMessage());

    // Delivery time only, 8-bit strings: Windows-1252 by default, else the
    // message's code page.
    Storage latin;
    latin.streams["__properties_version1.0"] = properties({{0x0E060040, fileTime(kDelivered)}}, 32);
    latin.streams["__substg1.0_0037001E"] = "Caf\xE9 bill";
    // There is no sender name, and this address is a directory path, not a mail address. The
    // expected sender therefore comes from the 5D01 stream in the next line.
    latin.streams["__substg1.0_0C1F001E"] = "/O=EXCHANGE/OU=FIRST/CN=RECIPIENTS/CN=ANN";
    latin.streams["__substg1.0_5D01001E"] = "ann@example.org";
    // 26 characters and the stored closing NUL make 27; without the length, the string would end
    // before that NUL.
    latin.streams["__substg1.0_1000001E"] = std::string("Invoice date: 2 March 2019\0", 27);
    writeCompound(dir / "latin.msg", latin);

    Storage cyrillic;
    // 0x3FFD0003 holds the message's code page. With 1251 the bytes below are Cyrillic; under the
    // default 1252 they would come out as accented Latin letters.
    cyrillic.streams["__properties_version1.0"] = properties({{0x00390040, fileTime(kSent)}, {0x3FFD0003, 1251}}, 32);
    cyrillic.streams["__substg1.0_0037001E"] = "\xCF\xF0\xE8\xE2\xE5\xF2"; // "Привет"
    cyrillic.streams["__substg1.0_0042001E"] = "\xC0\xED\xED\xE0";         // "Анна"
    // The only body is HTML, so the text has to come from it, without tags and with &nbsp; turned
    // into a plain blank.
    cyrillic.streams["__substg1.0_10130102"] = "<html><body><p>Seen&nbsp;on 3 May 2020</p></body></html>";
    writeCompound(dir / "cyrillic.msg", cyrillic);

    struct Case {
        const char* file;
        const char* date;
        const char* time;
        const char* evidence;
        std::map<std::string, std::string> fields;
        const char* text;
    };
    // The date and time are local while the evidence stays in UTC. For latin.msg 22:10 on 4 March
    // becomes 00:10 on 5 March, so the two even name different days.
    const std::vector<Case> cases = {
        {"m.msg",
         "2020-07-01",
         "01:30:00",
         "Sent: 2020-06-30 23:30:00 UTC",
         {{"title", "Quarterly figures \u2013 Q2"}, {"sender", "Ann Lee"}, {"attachments", "figures.pdf, NOTES~1.TXT"}},
         "the deadline is 15 July 2020."},
        {"latin.msg",
         "2019-03-05",
         "00:10:00",
         "Delivered: 2019-03-04 22:10:00 UTC",
         {{"title", "Caf\u00e9 bill"}, {"sender", "ann@example.org"}},
         "Invoice date: 2 March 2019"},
        {"cyrillic.msg",
         "2020-07-01",
         "01:30:00",
         "Sent: 2020-06-30 23:30:00 UTC",
         {{"title", "\u041f\u0440\u0438\u0432\u0435\u0442"}, {"sender", "\u0410\u043d\u043d\u0430"}},
         "Seen on 3 May 2020"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto r = readOle(dir / c.file);
        EXPECT_TRUE(r.notes.empty());
        // Stops the test if there is no date, because dates[0] is read from here on.
        ASSERT_EQ(r.dates.size(), 1u);
        EXPECT_EQ(dating::toIso(r.dates[0].date), c.date);
        EXPECT_EQ(r.dates[0].time, c.time);
        EXPECT_EQ(r.dates[0].kind, dating::evidence::kEmailSent);
        EXPECT_EQ(r.dates[0].source, "e-mail sent date");
        EXPECT_EQ(r.dates[0].confidence, dating::confidence::kHigh);
        EXPECT_EQ(r.dates[0].evidence, c.evidence);
        EXPECT_EQ(r.fields, c.fields);
        EXPECT_EQ(r.docClass, "email");
        EXPECT_EQ(r.textSource, "e-mail text");
        EXPECT_NE(r.text.find(c.text), std::string::npos) << r.text;
        // The sent date outweighs the dates in the body.
        const auto chosen = dating::chooseDocumentDate(r.dates, r.text, r.textSource, dating::DayOrder::DayFirst);
        // The body of m.msg names 15 July 2020 and latin.msg 2 March 2019, and neither may win
        // over the message's own date.
        ASSERT_TRUE(chosen.chosen);
        EXPECT_EQ(dating::toIso(chosen.chosen->date), c.date);
    }
}

// Without a sent or delivery time the creation time is used, but as a weaker kind of evidence:
// medium confidence instead of high, so a labelled date in the text can beat it.
TEST(OleReader, DatesAMessageNeverSentByItsCreationTime)
{
    FixedZone zone;
    TempDir dir;
    Storage draft;
    // Created 2019-03-04 22:10:00 UTC, changed later; no submit or delivery time.
    draft.streams["__properties_version1.0"] = properties(
        {{0x30070040, fileTime(kDelivered)}, {0x30080040, fileTime(kSent)}}, 32);
    draft.streams["__substg1.0_0037001F"] = utf16(u"Notes");
    draft.streams["__substg1.0_1000001F"] = utf16(u"Nothing dated in here.");
    writeCompound(dir / "draft.msg", draft);
    // Differs from the draft only in its body, so the other chosen date can come only from that
    // text.
    Storage dated = draft;
    dated.streams["__substg1.0_1000001F"] = utf16(u"Minutes\r\nDate: 9 April 2019\r\n");
    writeCompound(dir / "dated.msg", dated);

    const auto r = readOle(dir / "draft.msg");
    ASSERT_EQ(r.dates.size(), 1u);
    // 22:10 UTC on 4 March is already 5 March in the test's zone. The later change time, also
    // stored, is not used.
    EXPECT_EQ(dating::toIso(r.dates[0].date), "2019-03-05");
    EXPECT_EQ(r.dates[0].kind, dating::evidence::kMetadataCreated);
    EXPECT_EQ(r.dates[0].confidence, dating::confidence::kMedium);
    EXPECT_EQ(r.dates[0].evidence, "Created: 2019-03-04 22:10:00 UTC");
    // Weaker than what the message itself says.
    const auto d = readOle(dir / "dated.msg");
    const auto chosen = dating::chooseDocumentDate(d.dates, d.text, d.textSource, dating::DayOrder::DayFirst);
    ASSERT_TRUE(chosen.chosen);
    EXPECT_EQ(dating::toIso(chosen.chosen->date), "2019-04-09");
}

// Shows that the standard set of readers includes this one and gives the same result as readOle().
TEST(OleReader, IsOneOfTheStandardReaders)
{
    FixedZone zone;
    TempDir dir;
    writeCompound(dir / "Mail.MSG", wideMessage());
    FileFacts facts = factsOf(dir / "Mail.MSG");
    // Set by hand in lower case, as the file's own name ends in ".MSG".
    facts.ext = ".msg";
    std::atomic<bool> abandon{false};
    const auto r = readDocument(facts, standardReaders(), abandon);
    ASSERT_EQ(r.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(r.dates[0].date), "2020-07-01");
    EXPECT_EQ(r.fields.at("title"), "Quarterly figures \u2013 Q2");
}

// 70,000 characters of three bytes are 210,000 bytes, over three times the 64 KiB limit. 65,536 is
// not a multiple of 3, so the most that fits is 65,535 bytes, or 21,845 whole characters.
TEST(OleReader, CapsAMessageBodyAtAWholeCharacter)
{
    TempDir dir;
    Storage m;
    m.streams["__properties_version1.0"] = properties({{0x00390040, fileTime(kSent)}}, 32);
    // Three UTF-8 bytes per character, so a plain byte cut splits one.
    m.streams["__substg1.0_1000001F"] = utf16(std::u16string(70000, u'\u20ac'));
    writeCompound(dir / "long.msg", m);
    const auto r = readOle(dir / "long.msg");
    // The lower bound makes sure that the text was cut near the limit and not dropped.
    EXPECT_GT(r.text.size(), 60000u);
    EXPECT_LE(r.text.size(), 64u * 1024u);
    EXPECT_EQ(r.text.size() % 3, 0u);
    EXPECT_TRUE(g_utf8_validate(r.text.data(), static_cast<gssize>(r.text.size()), nullptr));
}

// The meta data takes over both the name and the value, so the name is duplicated on the heap here
// and the callers allocate the value and never free it.
void insertValue(GsfDocMetaData* meta, const char* name, GValue* value)
{
    gsf_doc_meta_data_insert(meta, g_strdup(name), value);
}

void insertString(GsfDocMetaData* meta, const char* name, const char* text)
{
    // g_value_init() needs zeroed memory, hence g_new0. The value must not live on the stack,
    // since insertValue() gives it away.
    GValue* v = g_new0(GValue, 1);
    g_value_init(v, G_TYPE_STRING);
    g_value_set_string(v, text);
    insertValue(meta, name, v);
}

void insertTime(GsfDocMetaData* meta, const char* name, std::int64_t unix)
{
    GsfTimestamp* ts = gsf_timestamp_new();
    gsf_timestamp_set_time(ts, static_cast<guint64>(unix));
    GValue* v = g_new0(GValue, 1);
    g_value_init(v, GSF_TIMESTAMP_TYPE);
    gsf_timestamp_to_value(ts, v);
    // The value holds its own copy of the timestamp by now, so freeing this one does not affect
    // it.
    gsf_timestamp_free(ts);
    insertValue(meta, name, v);
}

// A compound file with a SummaryInformation property set and a stand-in
// for the document's own stream.
void writeOfficeFile(const std::filesystem::path& path, const std::function<void(GsfDocMetaData*)>& fill)
{
    Storage root;
    // The same filler goes into every file, whatever its ending. The different classes expected of
    // .xls and .ppt files can therefore come only from their names.
    root.streams["WordDocument"] = std::string(600, '\x11');
    writeCompound(path, root, [&](GsfOutfile* ole) {
        // An empty function means a file without a property set; calling it would throw.
        if (!fill)
            return;
        GsfDocMetaData* meta = gsf_doc_meta_data_new();
        fill(meta);
        // The byte 5 at the start is part of the stream's name, and a reader looks for it with
        // that byte.
        GsfOutput* summary = gsf_outfile_new_child(ole, "\005SummaryInformation", FALSE);
        EXPECT_TRUE(gsf_doc_meta_data_write_to_msole(meta, summary, FALSE));
        // The property stream is closed here, before writeCompound() closes the file around it.
        gsf_output_close(summary);
        g_object_unref(summary);
        g_object_unref(meta);
    });
}

// The creation time is preferred, and the last-saved time stands in when there is none, with less
// strength (40 against 48). With no properties at all there is no date, and no note either.
TEST(OleReader, ReadsLegacyOfficeProperties)
{
    FixedZone zone;
    TempDir dir;
    // Created 2011-05-06 23:15:00 UTC, last saved 2012-01-02 08:00:00 UTC.
    constexpr std::int64_t created = 1304723700;
    constexpr std::int64_t saved = 1325491200;
    // Holds both times, so the expected 2011 date shows that the creation time wins. 23:15 UTC on
    // 6 May is 01:15 on 7 May in the test's zone.
    writeOfficeFile(dir / "lease.doc", [&](GsfDocMetaData* meta) {
        insertString(meta, GSF_META_NAME_TITLE, "Lease of Unit 4");
        insertString(meta, GSF_META_NAME_CREATOR, "J. Smith");
        insertTime(meta, GSF_META_NAME_DATE_CREATED, created);
        insertTime(meta, GSF_META_NAME_DATE_MODIFIED, saved);
    });
    writeOfficeFile(dir / "budget.xls",
                    [&](GsfDocMetaData* meta) { insertTime(meta, GSF_META_NAME_DATE_MODIFIED, saved); });
    writeOfficeFile(dir / "talk.ppt", {});

    struct Case {
        const char* file;
        std::optional<std::string> date;
        const char* time;
        const char* evidence;
        int strength;
        std::map<std::string, std::string> fields;
        const char* docClass;
    };
    const std::vector<Case> cases = {
        {"lease.doc",
         "2011-05-07",
         "01:15:00",
         "Created 2011-05-06 23:15:00 UTC",
         48,
         {{"title", "Lease of Unit 4"}, {"author", "J. Smith"}},
         ""},
        {"budget.xls", "2012-01-02", "10:00:00", "Last saved 2012-01-02 08:00:00 UTC", 40, {}, "spreadsheet"},
        {"talk.ppt", std::nullopt, "", "", 0, {}, "presentation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto r = readOle(dir / c.file);
        EXPECT_TRUE(r.notes.empty());
        EXPECT_EQ(r.fields, c.fields);
        EXPECT_EQ(r.docClass, c.docClass);
        // A row without a date ends here, as the checks below read dates[0].
        if (!c.date) {
            EXPECT_TRUE(r.dates.empty());
            continue;
        }
        ASSERT_EQ(r.dates.size(), 1u);
        EXPECT_EQ(dating::toIso(r.dates[0].date), *c.date);
        EXPECT_EQ(r.dates[0].time, c.time);
        EXPECT_EQ(r.dates[0].kind, dating::evidence::kMetadataCreated);
        EXPECT_EQ(r.dates[0].source, "document properties");
        EXPECT_EQ(r.dates[0].confidence, dating::confidence::kMedium);
        EXPECT_EQ(r.dates[0].strength, c.strength);
        EXPECT_EQ(r.dates[0].evidence, c.evidence);
    }
}

// `size` zero bytes with little-endian fields written at their offsets.
struct Field {
    // Byte offset from the start of the header. It must lie inside it, because replace() throws
    // for a position past the end.
    std::size_t at;
    std::uint64_t value;
    int bytes;
};
std::string header(std::size_t size, std::initializer_list<Field> fields)
{
    // Zeros are the default, so a test names only the fields that matter to it. Each replacement
    // is as long as what it replaces, so the size stays as given so long as the fields fit.
    std::string out(size, '\0');
    for (const auto& f : fields)
        out.replace(f.at, f.bytes, le(f.value, f.bytes));
    return out;
}

// A Word 97 document: the FIB's fields the reader uses, the text pieces in the
// WordDocument stream and their piece table in "1Table".
struct WordPiece {
    std::string bytes; // as stored: Windows-1252, or UTF-16LE when not compressed
    bool compressed;
    std::uint32_t offset;      // in the WordDocument stream
    std::uint32_t claimed = 0; // where the piece table says it is; 0: at `offset`
};

// Text pieces lie at given offsets in WordDocument, and the piece table in the other stream says
// where each one is. ccpText is the length of the main text in characters, after which notes and
// the like follow. Flag 0x0200 says that the table is in "1Table"; adding 0x0100 marks the file as
// encrypted.
void writeWordFile(const std::filesystem::path& path, const std::vector<WordPiece>& pieces, std::uint32_t ccpText,
                   std::uint16_t flags = 0x0200)
{
    std::string doc = header(
        0x800,
        {{0, 0xA5EC, 2}, {2, 0xC1, 2}, {0x0A, flags, 2}, {32, 14, 2}, {62, 22, 2}, {0x4C, ccpText, 4}, {152, 93, 2}});
    const auto put = [&](std::size_t at, std::uint64_t v, int bytes) { doc.replace(at, bytes, le(v, bytes)); };
    // The table needs one character position more than it has pieces, so the list starts with 0
    // and each piece adds its end.
    std::string cps = le(0, 4), pcds;
    std::uint32_t cp = 0;
    for (const auto& p : pieces) {
        // Grows the stream to hold a piece at a far offset; the gap before it is zeros.
        if (doc.size() < p.offset + p.bytes.size())
            doc.resize(p.offset + p.bytes.size(), '\0');
        doc.replace(p.offset, p.bytes.size(), p.bytes);
        // Positions count characters, not bytes, so an uncompressed piece counts half its bytes.
        cp += static_cast<std::uint32_t>(p.compressed ? p.bytes.size() : p.bytes.size() / 2);
        cps += le(cp, 4);
        const std::uint32_t at = p.claimed ? p.claimed : p.offset;
        // For a compressed piece the offset is doubled and bit 30 is set: 0x800 is stored as
        // 0x40001000. An uncompressed piece stores its offset as it is. With the two bytes on
        // either side, a descriptor has 8 bytes.
        pcds += le(0, 2) + le(p.compressed ? (at * 2) | 0x40000000u : at, 4) + le(0, 2);
    }
    // All positions come first, then all descriptors. Two pieces give 3 * 4 + 2 * 8 = 28 bytes,
    // and a reader works out the number of pieces from that length.
    const std::string plc = cps + pcds;
    // A block of type 1 with two bytes of content comes first, so the reader has to step over it
    // by its length to reach the piece table, which is type 2.
    const std::string clx = std::string("\x01") + le(2, 2) + "ab" + "\x02" + le(plc.size(), 4) + plc;
    // 16 filler bytes keep the table from starting at 0, so a reader that ignored the stored
    // offset would fail. The two puts below record that offset and the length.
    const std::string table = std::string(16, 'x') + clx;
    put(0x01A2, 16, 4);
    put(0x01A6, clx.size(), 4);
    Storage root;
    root.streams["WordDocument"] = doc;
    root.streams["1Table"] = table;
    writeCompound(path, root);
}

// No closing zero, as this text lies inside a piece and a zero would be counted as one more
// character.
std::string wide(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += le(c, 2);
    return out;
}

TEST(OleReader, ReadsTheTextOfAWordDocument)
{
    TempDir dir;
    // Between 0x13 and 0x15 stands a field: its instruction, then 0x14, then its result, of which
    // only the result belongs in the text. 0x80 is the euro sign in Windows-1252, the cell mark
    // 0x07 becomes a tab, 0x01 is dropped, and each \r becomes a line break.
    const std::string first = "Acme Ltd\rInvoice\r\x13 DATE \\@ \"d MMMM yyyy\" \x14"
                              "12 May 2003\x15\r\x80 5\x07\x01\r";
    const std::string second = wide(u"Soci\u00e9t\u00e9 G\u00e9n\u00e9rale\r3 M\u00e4rz 2004 \u2013 fin\rfootnote");
    // Takes off the 9 characters of "\rfootnote", so the main text ends at "fin" and the rest must
    // not appear. The second piece has two bytes per character, hence the division.
    const std::uint32_t main = static_cast<std::uint32_t>(first.size() + second.size() / 2 - 9);
    writeWordFile(dir / "letter.doc", {{first, true, 0x800}, {second, false, 0x1000}}, main);
    auto r = readOle(dir / "letter.doc");
    EXPECT_EQ(r.text, "Acme Ltd\nInvoice\n12 May 2003\n\u20ac 5\t\nSoci\u00e9t\u00e9 G\u00e9n\u00e9rale\n"
                      "3 M\u00e4rz 2004 \u2013 fin");
    EXPECT_EQ(r.textSource, "document text");
    // Comes from the text, where "Invoice" stands on a line of its own; the file's name says
    // nothing of the kind.
    EXPECT_EQ(r.docClass, "invoice");
    EXPECT_TRUE(r.notes.empty());

    // A piece the table places beyond the stream: the text before it, and a note.
    writeWordFile(dir / "cut.doc", {{first, true, 0x800}, {second, false, 0x1000, 0x100000}}, main);
    // The second piece claims to start at 0x100000, far past the end of the stream, so only the
    // first piece can be read.
    r = readOle(dir / "cut.doc");
    EXPECT_EQ(r.text, "Acme Ltd\nInvoice\n12 May 2003\n\u20ac 5\t\n");
    EXPECT_EQ(r.notes, std::vector<std::string>{
                           "The document's text could not be read in full; it may be damaged or too large."});

    // Encrypted files and older formats give no text and no guess.
    writeWordFile(dir / "locked.doc", {{first, true, 0x800}}, static_cast<std::uint32_t>(first.size()), 0x0300);
    r = readOle(dir / "locked.doc");
    EXPECT_TRUE(r.text.empty());
}

// A Word 6 / Word 95 WordDocument stream: a FIB with its text's start and
// length and the save flags, then the 8-bit text itself.
std::string word6Stream(const std::string& text, std::uint16_t flags, std::uint32_t claimed)
{
    // The text follows the 0x300-byte header directly. Its real end is stored at 0x1C, while the
    // length at 0x34 is whatever the test claims, so the two can disagree.
    return header(0x300, {{0, 0xA5DC, 2},
                          {2, 101, 2},
                          {0x0A, flags, 2},
                          {0x18, 0x300, 4},
                          {0x1C, 0x300 + text.size(), 4},
                          {0x34, claimed, 4}}) +
           text;
}

TEST(OleReader, ReadsTheTextOfAWord6Document)
{
    TempDir dir;
    // 0x92 is the curly apostrophe in Windows-1252, which is why U+2019 is expected.
    const std::string text = "Harbour Board\rRiverside 4\r17 December 2000\r\rDear Sir\x92s office,\r";
    struct Case {
        const char* file;
        std::uint16_t flags;
        std::uint32_t claimed;
        const char* expected;
        bool cut;
    };
    // The claimed length of 0x10000 is 65,536 characters against a text of a few dozen. The
    // fast-saved and encrypted rows expect no note, only an empty text.
    const Case cases[] = {
        {"whole.doc", 0, static_cast<std::uint32_t>(text.size()),
         "Harbour Board\nRiverside 4\n17 December 2000\n\nDear Sir\u2019s office,\n", false},
        // Fast-saved and encrypted files give no text rather than a wrong one.
        {"fast.doc", 0x0004, static_cast<std::uint32_t>(text.size()), "", false},
        {"locked.doc", 0x0100, static_cast<std::uint32_t>(text.size()), "", false},
        // A length past the stream's end: what there is, and a note.
        {"cut.doc", 0, 0x10000, "Harbour Board\nRiverside 4\n17 December 2000\n\nDear Sir\u2019s office,\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Storage root;
        root.streams["WordDocument"] = word6Stream(text, c.flags, c.claimed);
        writeCompound(dir / c.file, root);
        const auto r = readOle(dir / c.file);
        EXPECT_EQ(r.text, c.expected);
        EXPECT_EQ(r.notes.empty(), !c.cut);
        // Asks whether any text is expected. Where there is some, its date line has to be found,
        // as these files hold no properties with a date.
        if (*c.expected) {
            EXPECT_EQ(chosenDate(r), "2000-12-17");
        }
    }
}

// Bad input has to end in a note rather than in an exception or a made-up date. No zone is set
// here, because the only date check compares the evidence, which is in UTC.
TEST(OleReader, DamagedAndForeignFilesBecomeNotes)
{
    TempDir dir;
    writeCompound(dir / "whole.msg", wideMessage());
    std::string whole;
    {
        std::ifstream in(dir / "whole.msg", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(whole.size(), 1024u);
    // 700 bytes keep the 512-byte header and 188 bytes after it, so the file still begins like a
    // compound file but its sectors are missing.
    writeFile(dir / "cut.msg", whole.substr(0, 700));
    writeFile(dir / "text.msg", "From: ann@example.org\r\nSubject: hi\r\n\r\nSent 3 May 2020\r\n");
    writeFile(dir / "empty.doc", "");
    // Only the signature is right; every other field of the header is 0xFF.
    writeFile(dir / "magic.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4000, '\xFF'));
    // A compound file that holds no message.
    writeOfficeFile(dir / "renamed.msg", {});

    for (const char* name : {"cut.msg", "text.msg", "empty.doc", "magic.xls", "renamed.msg"}) {
        SCOPED_TRACE(name);
        const auto r = readOle(dir / name);
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_FALSE(r.notes[0].empty());
        EXPECT_TRUE(r.dates.empty());
    }

    // Cut anywhere, the file gives a note or what it still holds, never a
    // crash or a wrong date.
    for (std::size_t cut = 0; cut < whole.size(); cut += 97) {
        // Names the cut in a failure message. The step of 97 does not divide the 512-byte sector
        // size, so the cuts fall at changing places within a sector, and the first one leaves an
        // empty file.
        SCOPED_TRACE(cut);
        writeFile(dir / "part.msg", whole.substr(0, cut));
        const auto r = readOle(dir / "part.msg");
        // Either outcome will do, but not silence: a file that gives no date has to say why.
        EXPECT_TRUE(!r.notes.empty() || !r.dates.empty());
        // The whole message also holds a delivery time. A cut file must not fall back on it, so
        // any date that survives has to be the sent one.
        for (const auto& d : r.dates)
            EXPECT_EQ(d.evidence, "Sent: 2020-06-30 23:30:00 UTC");
    }
}

} // namespace
} // namespace dw::engine::documents
