/*
 * Writes small photos, PNGs and PDFs into a temporary folder, reads them back through the standard
 * readers and checks the dates, fields and notes that come out. Several tests ask strongest() for
 * the winning date and so rest on the strength a reader gives its dates; the file-name test
 * compares those strengths with the ones dateFromFileName gives. The PNG helpers build their files
 * byte by byte, so that a test can choose the text chunks. The last test checks which class an
 * extension falls into.
 */
#include "dating/evidence.hpp"
#include "dating/file_name_dates.hpp"
#include "documents/file_classes.hpp"
#include "documents/reader.hpp"
#include "jobs/walk.hpp"
#include "reader_support.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace dw::engine::documents {
namespace {

// Goes through examine and the whole set of standard readers, so a test also covers which reader
// takes the file. EXPECT stands here because the ASSERT macros need a function that returns void;
// a failed examine is reported and the read still goes on.
DocumentReading readFile(const std::filesystem::path& path)
{
    FileFacts facts;
    int error = 0;
    EXPECT_TRUE(jobs::examine(path.string(), facts, error)) << path;
    std::atomic<bool> abandon{false};
    return readDocument(facts, standardReaders(), abandon);
}

TEST(ImageReader, ReadsDateTimeOriginalWithSubSecondsAndOffset)
{
    test::TempDir tmp;
    const auto file = tmp / "photo.jpg";
    test::writeJpeg(file, {{"Exif.Photo.DateTimeOriginal", "2023:04:05 23:30:01"},
                           {"Exif.Photo.SubSecTimeOriginal", "250"},
                           {"Exif.Photo.OffsetTimeOriginal", "+02:00"},
                           {"Exif.Photo.DateTimeDigitized", "2023:04:06 08:00:00"},
                           {"Exif.Image.Make", "Google"},
                           {"Exif.Image.Model", "Pixel 7"}});
    // strongest() returns a pointer into r.dates, so the reading is kept in a local for as long as
    // best is used.
    const auto r = readFile(file);
    const auto* best = strongest(r);
    ASSERT_NE(best, nullptr);
    // The day as the camera saw it, not shifted by the offset.
    EXPECT_EQ(dating::toIso(best->date), "2023-04-05");
    // The time keeps the camera's clock as well; in UTC it would be 21:30:01. Sub-seconds and
    // offset are left out here and show up in the evidence text.
    EXPECT_EQ(best->time, "23:30:01");
    EXPECT_EQ(best->confidence, "high");
    EXPECT_EQ(best->kind, "exif");
    EXPECT_EQ(best->evidence, "EXIF DateTimeOriginal 2023:04:05 23:30:01.250 +02:00");
    EXPECT_EQ(r.fields.at("camera"), "Google Pixel 7");
}

TEST(ImageReader, FallsBackToCreateDateAndXmp)
{
    test::TempDir tmp;
    test::writeJpeg(tmp / "a.jpg", {{"Exif.Photo.DateTimeDigitized", "2021:07:08 09:10:11"}});
    auto r = readFile(tmp / "a.jpg");
    ASSERT_NE(strongest(r), nullptr);
    EXPECT_EQ(dating::toIso(strongest(r)->date), "2021-07-08");
    EXPECT_EQ(strongest(r)->evidence, "EXIF CreateDate 2021:07:08 09:10:11");

    test::writeJpeg(tmp / "b.jpg", {{"Xmp.photoshop.DateCreated", "2020-02-03T04:05:06+01:00"}});
    r = readFile(tmp / "b.jpg");
    ASSERT_NE(strongest(r), nullptr);
    EXPECT_EQ(dating::toIso(strongest(r)->date), "2020-02-03");

    // IPTC's creation date serves a picture without EXIF or XMP dates, and
    // loses to EXIF where both stand.
    test::writeJpeg(tmp / "e.jpg", {{"Iptc.Application2.DateCreated", "2008-10-20"}});
    r = readFile(tmp / "e.jpg");
    ASSERT_NE(strongest(r), nullptr);
    EXPECT_EQ(dating::toIso(strongest(r)->date), "2008-10-20");
    EXPECT_EQ(strongest(r)->source, "photo metadata (IPTC)");
    test::writeJpeg(tmp / "f.jpg", {{"Iptc.Application2.DateCreated", "2008-10-20"},
                                    {"Exif.Photo.DateTimeOriginal", "2009:01:02 03:04:05"}});
    EXPECT_EQ(dating::toIso(strongest(readFile(tmp / "f.jpg"))->date), "2009-01-02");

    // A clock that was never set gives no date at all.
    test::writeJpeg(tmp / "c.jpg", {{"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"}});
    // The list must be empty, not hold a weak date: a zero date that got through could be chosen
    // for want of a better one.
    EXPECT_TRUE(readFile(tmp / "c.jpg").dates.empty());
    test::writeJpeg(tmp / "d.jpg");
    EXPECT_TRUE(readFile(tmp / "d.jpg").dates.empty());
}

TEST(ImageReader, TakesTheModifyDateOnlyWhenNoCaptureTimeStands)
{
    test::TempDir tmp;
    test::writeJpeg(tmp / "saved.jpg", {{"Exif.Image.DateTime", "2022:02:03 14:44:07"}});
    auto r = readFile(tmp / "saved.jpg");
    ASSERT_EQ(r.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(r.dates[0].date), "2022-02-03");
    EXPECT_EQ(r.dates[0].evidence, "EXIF ModifyDate 2022:02:03 14:44:07");
    // An edited photo keeps its capture day; the later save is no rival.
    test::writeJpeg(tmp / "edited.jpg", {{"Exif.Image.DateTime", "2023:05:06 07:08:09"},
                                         {"Exif.Photo.DateTimeOriginal", "2019:01:02 03:04:05"}});
    r = readFile(tmp / "edited.jpg");
    // One date, not two: the save time is left out of the list, where a mere lower strength would
    // still leave it for later steps to weigh.
    ASSERT_EQ(r.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(r.dates[0].date), "2019-01-02");
}

// A PNG chunk with its CRC.
std::string pngChunk(const std::string& type, const std::string& data)
{
    // The CRC-32 that PNG prescribes, worked out bit by bit: it starts with all bits set and is
    // inverted at the end. It covers the type and the data, but not the length in front of them.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : type + data) {
        crc ^= c;
        // Subtracting the low bit from zero gives all ones for 1 and zero for 0, so the polynomial
        // is mixed in only when the bit shifted out was set.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // PNG stores its numbers highest byte first: be(13) gives the bytes 00 00 00 0D.
    const auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The length counts the data alone. IEND, with no data, gets length 0 and still carries a CRC
    // over its four letters.
    return be(static_cast<std::uint32_t>(data.size())) + type + data + be(crc);
}

// A 1×1 grey PNG with the given text chunks before its image data.
std::string pngWithText(const std::string& chunks)
{
    // The lengths are spelled out because the literals hold zero bytes; without them this string
    // would end before its first byte.
    const std::string ihdr("\0\0\0\x01\0\0\0\x01\x08\0\0\0\0", 13);
    const std::string idat("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10);
    return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", ihdr) + chunks + pngChunk("IDAT", idat) +
           pngChunk("IEND", "");
}

TEST(ImageReader, ReadsAPngsCreationTimeText)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero byte that parts keyword from text. In the iTXt case the zeros
    // after the keyword are its terminator, the compression flag and the compression method; then
    // come the language "en" and an empty translated keyword, each with its own terminator. The
    // last two cases show that both halves are needed: a Creation Time that is no date gives none,
    // and so does a good date under another keyword.
    const std::pair<std::string, const char*> cases[] = {
        {pngChunk("tEXt", "Software\0Plotter 5"s) + pngChunk("tEXt", "Creation Time\0"s + "2007:02:13 06:34:38"),
         "2007-02-13"},
        {pngChunk("tEXt", "Creation Time\0"s + "Tue, 13 Feb 2007 06:34:38 GMT"), "2007-02-13"},
        {pngChunk("tEXt", "Creation Time\0"s + "2007-02-13T06:34:38+01:00"), "2007-02-13"},
        {pngChunk("iTXt", "Creation Time\0\0\0en\0\0"s + "13 Feb 2007 06:34:38 +0000"), "2007-02-13"},
        {pngChunk("tEXt", "Creation Time\0"s + "sometime last winter"), "none"},
        {pngChunk("tEXt", "Comment\0"s + "2007:02:13 06:34:38"), "none"},
    };
    test::TempDir tmp;
    for (const auto& [chunks, expected] : cases) {
        test::writeFile(tmp / "plot.png", pngWithText(chunks));
        const auto r = readFile(tmp / "plot.png");
        const auto* best = strongest(r);
        EXPECT_EQ(best ? dating::toIso(best->date) : std::string("none"), expected) << chunks;
        if (best) {
            EXPECT_EQ(best->kind, dating::evidence::kMetadataCreated);
        }
    }
}

TEST(ImageReader, UnreadableContentIsANoteNotAFailure)
{
    test::TempDir tmp;
    test::writeFile(tmp / "broken.jpg", "this is no JPEG");
    const auto r = readFile(tmp / "broken.jpg");
    EXPECT_TRUE(r.dates.empty());
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0], "The photo's metadata could not be read.");
}

TEST(PdfReader, ReadsInfoDatesTitleAuthorAndPages)
{
    test::TempDir tmp;
    test::writePdf(tmp / "s.pdf",
                   "<< /Title (March statement) /Author (Acme Bank) /CreationDate (D:20240305101112+01'00') >>");
    const auto r = readFile(tmp / "s.pdf");
    ASSERT_EQ(r.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(r.dates[0].date), "2024-03-05");
    EXPECT_EQ(r.dates[0].kind, "pdf_metadata");
    EXPECT_EQ(r.dates[0].confidence, "medium");
    // The evidence quotes the stamp as the file writes it, offset included.
    EXPECT_EQ(r.dates[0].evidence, "PDF CreationDate D:20240305101112+01'00'");
    EXPECT_EQ(r.fields.at("title"), "March statement");
    EXPECT_EQ(r.fields.at("author"), "Acme Bank");
    EXPECT_EQ(r.fields.at("pages"), "1");

    test::writePdf(tmp / "none.pdf", "<< /Producer (x) >>");
    EXPECT_TRUE(readFile(tmp / "none.pdf").dates.empty());

    test::writeFile(tmp / "bad.pdf", "%PDF-1.4 nothing else");
    const auto bad = readFile(tmp / "bad.pdf");
    EXPECT_TRUE(bad.dates.empty());
    EXPECT_EQ(bad.notes, std::vector<std::string>{"The PDF could not be opened."});
}

TEST(PdfReader, ADateWrittenInTheFileNameOutranksTheFilesOwnStamps)
{
    test::TempDir tmp;
    // Made or exported long after the date its owner gave it.
    test::writePdf(tmp / "s.pdf", "<< /CreationDate (D:20261231222456Z) >>");
    test::writeJpeg(tmp / "p.jpg", {{"Exif.Image.DateTime", "2026:12:31 22:24:56"}});
    const dating::DateReading* pdf = strongest(readFile(tmp / "s.pdf"));
    const auto photoReading = readFile(tmp / "p.jpg");
    const dating::DateReading* edited = strongest(photoReading);
    ASSERT_TRUE(pdf && edited);
    struct Case {
        const char* stem;
        dating::DayOrder order;
    };
    // An order is given only where the digits need it: 12.03.2019 read day first and 03-12-2019
    // read month first are both 12 March. The other names put the year first or spell the month,
    // so Auto is enough. The loop compares strengths and does not check which day was found.
    const Case cases[] = {
        {"2018-11-05 invoice", dating::DayOrder::Auto},       {"12.03.2019 Rechnung", dating::DayOrder::DayFirst},
        {"Invoice_03-12-2019", dating::DayOrder::MonthFirst}, {"contrat 5 avril 2023", dating::DayOrder::Auto},
        {"statement 20230405", dating::DayOrder::Auto},       {"Minutes April 5, 2023", dating::DayOrder::Auto},
    };
    for (const auto& c : cases) {
        const auto name = dating::dateFromFileName(c.stem, c.order);
        ASSERT_TRUE(name) << c.stem;
        EXPECT_GT(name->strength, pdf->strength) << c.stem;
        EXPECT_GT(name->strength, edited->strength) << c.stem;
    }
    // A name that reads two ways settles nothing against the stamp.
    const auto open = dating::dateFromFileName("Letter 05.04.2023", dating::DayOrder::Auto);
    // 05.04.2023 may be 5 April or 4 May. A date still comes back under Auto, only with less
    // strength.
    ASSERT_TRUE(open);
    EXPECT_LT(open->strength, pdf->strength);
    // The moment a camera took a photo still outranks a date in its name.
    test::writeJpeg(tmp / "t.jpg", {{"Exif.Photo.DateTimeOriginal", "2019:03:10 10:00:00"}});
    // With this the order of strength is, from the top: capture time, clear date in the name, PDF
    // creation or photo save stamp, ambiguous date in the name.
    const auto taken = readFile(tmp / "t.jpg");
    ASSERT_TRUE(strongest(taken));
    EXPECT_GT(strongest(taken)->strength,
              dating::dateFromFileName("2019-03-12 beach", dating::DayOrder::Auto)->strength);
}

TEST(FileClasses, FollowTheKindTable)
{
    // Extensions are passed with their dot and in lower case. An unknown or empty one still gets a
    // class, "other".
    EXPECT_EQ(classForExtension(".pdf"), "pdf");
    EXPECT_EQ(classForExtension(".ai"), "pdf");
    EXPECT_EQ(classForExtension(".key"), "presentation");
    EXPECT_EQ(classForExtension(".heic"), "photo");
    EXPECT_EQ(classForExtension(".eml"), "email");
    EXPECT_EQ(classForExtension(".xyz"), "other");
    EXPECT_EQ(classForExtension(""), "other");
    for (const auto& c : fileClasses())
        EXPECT_FALSE(c.key.empty() || c.label.empty() || c.group.empty());
}

} // namespace
} // namespace dw::engine::documents
