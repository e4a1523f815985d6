/*
 * Builds small video, sound, raw photo, JPEG XL and DjVu files in a temporary folder and checks
 * the dates, fields, class and notes that the document readers take from them. Some files come
 * from outside tools such as ffmpeg, cjxl and djvulibre, others are put together byte by byte by
 * the helpers that stand ahead of the tests using them. A test typically writes its files, gets a
 * reader from a factory such as makeVideoReader and compares the DocumentReading with fixed
 * values. Where a read has to fail, it calls read directly and expects a ReadError.
 */
#include "dating/evidence.hpp"
#include "documents/file_classes.hpp"
#include "documents/reader.hpp"
#include "reader_support.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dw::engine::documents {
namespace {

using test::runTool;
using test::TempDir;
using test::writeFile;

// A one-frame video made by ffmpeg with the given output options.
bool makeVideo(const std::filesystem::path& file, const std::vector<std::string>& options)
{
    // ffmpeg applies what stands after -i to the output, so the caller's options go between these
    // fixed arguments and the file name, which comes last. The lavfi source draws the picture
    // itself, so no sample file is needed, and -y lets an existing file be overwritten without a
    // question.
    std::vector<std::string> argv = {
        "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=black:s=16x16:d=0.1", "-frames:v", "1"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(file.string());
    return runTool(argv);
}

// The H.264 SEI message an AVCHD camcorder writes: the MDPM block with the
// zone (+01:00) and the date 2019-03-12 and clock 10:20:30 in BCD.
std::string camcorderSei()
{
    // The payload travels as a command-line argument, which ends at its first zero byte, so none
    // of its bytes may be zero. BCD reads the two hex digits of a byte as decimal digits: the
    // closing \x10\x20\x30 is the clock 10:20:30.
    return "h264_metadata=sei_user_data=17ee8c60-f84d-11d9-8cd6-0800200c9a66+MDPM"
           "\x02\x18\x01\x20\x19\x03\x19\x12\x10\x20\x30";
}

// Four bytes, lowest first: 0x01020304 becomes 04 03 02 01. The braces build the string from a
// list of characters, so zero bytes stay in it instead of ending it.
std::string le32(std::uint32_t v)
{
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// Cameras that record AVI write their clock into an IDIT chunk, which ffmpeg
// does not write: its INFO list (made large enough by a title) is turned into
// an IDIT chunk and the rest of it into JUNK, so no offset moves.
bool makeCameraAvi(const std::filesystem::path& file, const std::string& clock)
{
    // The title only has to make the INFO list at least as large as the IDIT chunk that will take
    // its place.
    if (!makeVideo(file, {"-metadata", "title=A title long enough to make room"}))
        return false;
    std::ifstream in(file, std::ios::binary);
    std::string avi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    // An AVI holds several LIST chunks, told apart by the four letters after their size, so the
    // search goes on until one says INFO. Starting at offset 1 loses nothing, as the file opens
    // with RIFF. The test for npos comes first so that compare is not reached without a match.
    while ((at = avi.find("LIST", at + 1)) != std::string::npos && avi.compare(at + 8, 4, "INFO") != 0) {}
    if (at == std::string::npos)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(avi.data() + at + 4);
    // The chunk size is little-endian and leaves out the eight bytes of name and size. The top
    // byte is widened to unsigned before the shift, because as an int a value of 128 or more would
    // run into the sign bit.
    const std::uint32_t size = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    std::string idit = clock + '\n' + '\0';
    // RIFF chunks start at even offsets, so an odd body gets one more zero. The clock used below
    // has 24 characters, which with newline and zero makes 26, so it needs no padding.
    if (idit.size() % 2)
        idit += '\0';
    const std::string chunk = "IDIT" + le32(static_cast<std::uint32_t>(idit.size())) + idit;
    // Keeps the subtraction below from wrapping: size is unsigned, so a chunk larger than the list
    // would give a huge JUNK length.
    if (chunk.size() + 8 > size + 8)
        return false;
    const std::size_t junk = size - chunk.size();
    // Old and new bytes have the same length. With a 26-byte body the chunk takes 34 bytes, JUNK
    // has a header of 8 and a body of size - 34, together size + 8, which is what the INFO list
    // took with its own header.
    avi.replace(at, size + 8, chunk + "JUNK" + le32(static_cast<std::uint32_t>(junk)) + std::string(junk, '\0'));
    writeFile(file, avi);
    return true;
}

// Runs one reader over many containers and checks class, date, kind and evidence text. The zone is
// set twelve hours ahead so that a UTC stamp converted to local time lands on the 13th, while a
// stamp taken as written stays on the 12th: the expected day alone tells which rule was applied.
// In the POSIX zone string the sign is reversed, so "NZST-12" lies east of UTC.
TEST(VideoReader, ReadsTheRecordingTimeOfEachContainer)
{
    // 2019-03-12 20:20:30 UTC is already 2019-03-13 in New Zealand (+12).
    const test::ScopedTimeZone zone("NZST-12");
    const std::string utc = "creation_time=2019-03-12T20:20:30Z";
    struct Case {
        const char* file;
        std::vector<std::string> options;
        const char* date;  // expected, or "none"
        const char* quote; // part of the evidence
    };
    // phone.mov carries both kinds of stamp for the same instant, 16:20:30-0400 being 20:20:30
    // UTC. Its expected date is the 12th and only one date may come out, so the QuickTime date has
    // to win over creation_time. camera.avi has no options because makeCameraAvi builds it.
    // camcorder.m2ts names no muxer, which leaves ffmpeg to choose one from the file name.
    const std::vector<Case> cases = {
        {"clip.mp4", {"-metadata", utc}, "2019-03-13", "2019-03-12 20:20:30 UTC"},
        {"clip.mkv", {"-metadata", utc}, "2019-03-13", "2019-03-12 20:20:30 UTC"},
        {"clip.webm", {"-metadata", utc}, "2019-03-13", "2019-03-12 20:20:30 UTC"},
        // ASF keeps it in its file properties, which the demuxer does not pass on.
        {"clip.wmv", {"-metadata", utc}, "2019-03-13", "File properties created 2019-03-12 20:20:30 UTC"},
        // QuickTime's own creation date is taken as written in its zone.
        {"phone.mov",
         {"-movflags", "use_metadata_tags", "-metadata", "com.apple.quicktime.creationdate=2019-03-12T16:20:30-0400",
          "-metadata", utc},
         "2019-03-12",
         "2019-03-12T16:20:30-0400"},
        // An AVI's INFO date.
        {"clip.avi", {"-metadata", "date=2019-03-12"}, "2019-03-12", "Video dated 2019-03-12"},
        // A camera's AVI clock is its own local time: taken as written.
        {"camera.avi", {}, "2019-03-12", "Video recorded 2019-03-12 20:20:30"},
        {"camcorder.mts",
         {"-c:v", "libx264", "-bsf:v", camcorderSei(), "-f", "mpegts"},
         "2019-03-12",
         "Camcorder recorded 2019-03-12 10:20:30 +01:00"},
        {"camcorder.m2ts",
         {"-c:v", "libx264", "-bsf:v", camcorderSei()},
         "2019-03-12",
         "Camcorder recorded 2019-03-12 10:20:30 +01:00"},
        {"undated.mp4", {}, "none", ""},
        {"undated.mts", {"-c:v", "libx264", "-f", "mpegts"}, "none", ""},
        // A bare year is no recording date.
        {"year.mkv", {"-metadata", "date=2019"}, "none", ""},
    };
    TempDir dir;
    // The one reader serves all cases, so nothing found in one file may show up in the reading of
    // the next.
    const auto reader = makeVideoReader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Only this case needs the patched AVI. The weekday fits the date, 12 March 2019 being a
        // Tuesday.
        if (std::string(c.file) == "camera.avi")
            ASSERT_TRUE(makeCameraAvi(dir / c.file, "Tue Mar 12 20:20:30 2019"));
        else
            ASSERT_TRUE(makeVideo(dir / c.file, c.options));
        const auto r = readWith(reader, dir / c.file);
        // Checked before the undated cases leave the loop body, so a video without a date must
        // still be classed as one.
        EXPECT_EQ(r.docClass, "video");
        if (std::string(c.date) == "none") {
            EXPECT_TRUE(r.dates.empty());
            continue;
        }
        // An ASSERT leaves the whole test, which protects the access to dates[0] but also means
        // that the cases after a failing one are not run.
        ASSERT_EQ(r.dates.size(), 1u);
        EXPECT_EQ(dating::toIso(r.dates[0].date), c.date);
        EXPECT_EQ(r.dates[0].kind, dating::evidence::kVideoCreated);
        // Only a part of the evidence is compared, so its wording around the quote may change. The
        // full text is printed when the quote is not found.
        EXPECT_NE(r.dates[0].evidence.find(c.quote), std::string::npos) << r.dates[0].evidence;
    }
}

// The same reader also gets files with sound only. It must find their creation time but not call
// them a video. The zone is UTC because 23:10 on 31 January would already be 1 February one hour
// further east.
TEST(VideoReader, ReadsTheCreationTimeOfASoundRecordingInTheSameContainer)
{
    const test::ScopedTimeZone zone("UTC0");
    struct Case {
        const char* file;
        std::vector<std::string> options;
        const char* date; // expected, or "none"
    };
    const std::vector<Case> cases = {
        {"memo.m4a", {"-metadata", "creation_time=2021-09-23T08:30:00Z"}, "2021-09-23"},
        {"book.m4b", {"-f", "ipod", "-metadata", "creation_time=2018-01-31T23:10:00Z"}, "2018-01-31"},
        {"undated.m4a", {}, "none"},
    };
    TempDir dir;
    const auto reader = makeVideoReader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A short generated tone takes the place of the picture in makeVideo; the order of the
        // arguments follows the same rule, with the output options after the input and the file
        // name last.
        std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=0.2"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back((dir / c.file).string());
        ASSERT_TRUE(runTool(argv));
        const auto r = readWith(reader, dir / c.file);
        EXPECT_NE(r.docClass, "video");
        if (std::string(c.date) == "none") {
            EXPECT_TRUE(r.dates.empty());
            continue;
        }
        ASSERT_EQ(r.dates.size(), 1u);
        EXPECT_EQ(dating::toIso(r.dates[0].date), c.date);
    }
}

// Both files carry a video's extension, so the refusal has to come from their content. The segment
// beside the playlist is a real video: a reader that followed the list would find something to
// read, and the expected ReadError would not come.
TEST(VideoReader, RefusesWhatIsNoVideoAndNeverFollowsAPlaylist)
{
    TempDir dir;
    writeFile(dir / "fake.mkv", "not a video at all");
    // A playlist named like a video, whose segment is a real video next to it:
    // the library would open the segment (or any address the list names).
    ASSERT_TRUE(makeVideo(dir / "segment.ts", {"-c:v", "libx264", "-f", "mpegts"}));
    writeFile(dir / "playlist.mp4",
              "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nsegment.ts\n#EXT-X-ENDLIST\n");
    for (const char* name : {"fake.mkv", "playlist.mp4"}) {
        // Each name gets a fresh reading and a flag that stays false, so the exception cannot stem
        // from an abandoned read or from what the file before it left behind.
        DocumentReading out;
        std::atomic<bool> abandon{false};
        EXPECT_THROW(makeVideoReader()->read(factsOf(dir / name), out, abandon), ReadError) << name;
    }
}

// A minimal uncompressed 32×32 DNG-style raw (TIFF with a CFA pattern): LibRaw
// knows raw files by their content, so it stands for the TIFF-based raws that
// only LibRaw reads (IIQ, 3FR, MOS…).
std::string minimalRaw(const std::string& make, const std::string& model, const std::string& taken)
{
    const auto le16 = [](std::uint32_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const auto le32 = [&](std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    // One directory entry before it is written. count is the number of values of the given type,
    // not of bytes: two shorts count 2 though they fill four bytes, and a text counts its closing
    // zero.
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count;
        std::string data;
    };
    const auto ascii = [](std::uint16_t tag, const std::string& s) {
        return Entry{tag, 2, std::uint32_t(s.size() + 1), s + '\0'};
    };
    const auto shorts = [&](std::uint16_t tag, std::vector<std::uint32_t> v) {
        std::string d;
        for (auto x : v)
            d += le16(x);
        return Entry{tag, 3, std::uint32_t(v.size()), d};
    };
    const auto longv = [&](std::uint16_t tag, std::uint32_t v) { return Entry{tag, 4, 1, le32(v)}; };
    const auto bytes = [](std::uint16_t tag, std::string v) { return Entry{tag, 1, std::uint32_t(v.size()), v}; };
    // One directory at `at`: entries, next-IFD zero, then the values too long to inline.
    const auto directory = [&](std::vector<Entry> entries, std::uint32_t at) {
        std::string head = le16(static_cast<std::uint32_t>(entries.size()));
        std::string extra;
        // The long values follow the directory itself: 2 bytes for the number of entries, 12 for
        // each entry and 4 for the offset of the next directory.
        const std::uint32_t extraAt = at + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
        for (const auto& e : entries) {
            head += le16(e.tag) + le16(e.type) + le32(e.count);
            // A value of up to four bytes stands in the entry, filled up with zeros on the right.
            // A longer one goes to the end and the entry holds its offset. The padding to an even
            // length keeps the next value on an even offset, as TIFF asks.
            if (e.data.size() <= 4) {
                head += e.data + std::string(4 - e.data.size(), '\0');
            } else {
                head += le32(extraAt + static_cast<std::uint32_t>(extra.size()));
                extra += e.data;
                if (extra.size() % 2)
                    extra += '\0';
            }
        }
        return head + le32(0) + extra;
    };
    const std::uint32_t side = 32;
    std::string pixels;
    // Gives the picture changing values below 4096: pixel 110 is 4070, and pixel 111 wraps from
    // 4107 to 11.
    for (std::uint32_t i = 0; i < side * side; ++i)
        pixels += le16((i * 37) % 4096);
    const std::uint32_t ifdAt = 8 + static_cast<std::uint32_t>(pixels.size());
    const auto first = [&](std::uint32_t exifAt) {
        // TIFF wants the tags in ascending order, so a new entry has to go in at its place. The
        // strings with zero bytes are built with an explicit length, as a plain literal would end
        // at the first zero. Tag 273 is 8 because the pixels follow the header directly.
        return directory({longv(254, 0), shorts(256, {side}), shorts(257, {side}), shorts(258, {16}), shorts(259, {1}),
                          shorts(262, {32803}), ascii(271, make), ascii(272, model), longv(273, 8), shorts(277, {1}),
                          shorts(278, {side}), longv(279, static_cast<std::uint32_t>(pixels.size())), shorts(284, {1}),
                          ascii(306, taken), shorts(33421, {2, 2}), bytes(33422, std::string("\x00\x01\x01\x02", 4)),
                          longv(34665, exifAt), bytes(50706, std::string("\x01\x04\x00\x00", 4)),
                          ascii(50708, make + " " + model)},
                         ifdAt);
    };
    // The main directory has to name the place of the Exif directory, which depends on its own
    // size. It is therefore built twice: the pointer is four inline bytes whatever its value, so
    // the size measured with 0 also holds for the real offset.
    const std::uint32_t exifAt = ifdAt + static_cast<std::uint32_t>(first(0).size());
    return std::string("II*\0", 4) + le32(ifdAt) + pixels + first(exifAt) + directory({ascii(36867, taken)}, exifAt);
}

// A Sigma X3F file's header, its PROP section of UTF-16 names and values,
// the directory that lists it and the directory's offset at the end.
std::string x3fWithProperties(const std::vector<std::pair<std::u16string, std::u16string>>& props)
{
    const auto le = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    std::u16string chars;
    std::string entries;
    for (const auto& [name, value] : props) {
        entries += le(static_cast<std::uint32_t>(chars.size()));
        chars += name + u'\0';
        entries += le(static_cast<std::uint32_t>(chars.size()));
        chars += value + u'\0';
    }
    std::string utf16;
    for (char16_t c : chars)
        utf16 += std::string{static_cast<char>(c), static_cast<char>(c >> 8)};
    const std::string prop = "SECp" + le(0x00020000) + le(static_cast<std::uint32_t>(props.size())) + le(0) + le(0) +
                             le(static_cast<std::uint32_t>(chars.size())) + entries + utf16;
    const std::string header = "FOVb" + le(0x00020002) + std::string(16, '\0') + le(0) + le(64) + le(48) + le(0) +
                               std::string(32, '\0');
    const auto propAt = static_cast<std::uint32_t>(header.size());
    const auto dirAt = static_cast<std::uint32_t>(header.size() + prop.size());
    return header + prop + "SECd" + le(0x00020000) + le(1) + le(propAt) + le(static_cast<std::uint32_t>(prop.size())) +
           "PROP" + le(dirAt);
}

// Covers TIFF-based raws and X3F files with one reader. The capture time of a TIFF raw stands in
// both tags 306 and 36867 but may come out as a single date. No time zone is set here, so the
// expected clocks hold only if the stamps are taken as they stand.
TEST(RawReader, ReadsCaptureTimeAndCameraThroughLibRaw)
{
    TempDir dir;
    writeFile(dir / "back.iiq", minimalRaw("Phase One", "IQ180", "2017:06:21 18:45:10"));
    writeFile(dir / "studio.3fr", minimalRaw("Hasselblad", "Hasselblad H6D", "2016:01:02 03:04:05"));
    writeFile(dir / "broken.x3f", "FOVb not a real raw file");
    // 1230807600 s: 2009-01-01 11:00:00 on the camera's clock.
    writeFile(dir / "sigma.x3f",
              x3fWithProperties({{u"CAMMANUF", u"SIGMA"}, {u"CAMMODEL", u"SIGMA SD14"}, {u"TIME", u"1230807600"}}));
    // A TIME that is no number must cost only the date: the camera is still expected, here from
    // the model alone as no make is given.
    writeFile(dir / "notime.x3f", x3fWithProperties({{u"CAMMODEL", u"SD15"}, {u"TIME", u"soon"}}));
    const auto reader = makeRawReader();

    const auto phase = readWith(reader, dir / "back.iiq");
    ASSERT_EQ(phase.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(phase.dates[0].date), "2017-06-21");
    EXPECT_EQ(phase.dates[0].time, "18:45:10");
    EXPECT_EQ(phase.dates[0].kind, dating::evidence::kExif);
    EXPECT_EQ(phase.fields.at("camera"), "Phase One IQ180");

    // The make is not repeated when the model already carries it.
    const auto hassel = readWith(reader, dir / "studio.3fr");
    EXPECT_EQ(hassel.fields.at("camera"), "Hasselblad H6D");
    // strongest returns a pointer, so it is checked before the next line follows it.
    ASSERT_NE(strongest(hassel), nullptr);
    EXPECT_EQ(dating::toIso(strongest(hassel)->date), "2016-01-02");

    // Sigma's own format, whose properties this LibRaw does not read.
    const auto sigma = readWith(reader, dir / "sigma.x3f");
    ASSERT_EQ(sigma.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(sigma.dates[0].date), "2009-01-01");
    EXPECT_EQ(sigma.dates[0].time, "11:00:00");
    EXPECT_EQ(sigma.fields.at("camera"), "SIGMA SD14");
    const auto notime = readWith(reader, dir / "notime.x3f");
    EXPECT_TRUE(notime.dates.empty());
    EXPECT_EQ(notime.fields.at("camera"), "SD15");

    DocumentReading out;
    std::atomic<bool> abandon{false};
    // The file starts with the X3F letters but has nothing usable after them, so a right beginning
    // alone must not pass as a reading.
    EXPECT_THROW(reader->read(factsOf(dir / "broken.x3f"), out, abandon), ReadError);
}

// Highest byte first, the order of ISO media and JPEG XL boxes, unlike the little-endian helpers
// for AVI, TIFF and X3F.
std::string be32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The size counts its own four bytes and the four of the type: the 30 characters of the CNCV text
// give a box of 38. Boxes are nested by passing finished ones, joined together, as the body of the
// outer one.
std::string isoBox(const std::string& type, const std::string& body)
{
    return be32(static_cast<std::uint32_t>(body.size() + 8)) + type + body;
}

// A little-endian TIFF block of ASCII fields, one directory.
std::string asciiTiff(const std::vector<std::pair<std::uint16_t, std::string>>& fields)
{
    const auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(v >> (8 * i));
        return out;
    };
    std::string head = std::string("II*\0", 4) + le(8, 4) + le(static_cast<std::uint32_t>(fields.size()), 2);
    std::string extra;
    const auto extraAt = static_cast<std::uint32_t>(8 + 2 + 12 * fields.size() + 4);
    for (const auto& [tag, text] : fields) {
        const std::string value = text + '\0';
        head += le(tag, 2) + le(2, 2) + le(static_cast<std::uint32_t>(value.size()), 4);
        if (value.size() <= 4) {
            head += value + std::string(4 - value.size(), '\0');
        } else {
            head += le(extraAt + static_cast<std::uint32_t>(extra.size()), 4);
            extra += value + (value.size() % 2 ? std::string(1, '\0') : std::string());
        }
    }
    return head + le(0, 4) + extra;
}

// The same moment stands in three tags across the two directories but may give only one date, and
// the model already begins with the make, so that is not put in front again.
TEST(RawReader, ReadsACanonCr3sMetadataBoxes)
{
    // A CR3 as Canon lays it out: its camera and Exif directories in CMT
    // boxes inside Canon's own box of the movie header; no picture data, so
    // the library reads the metadata and declines the rest.
    const std::string canon = std::string("\x85\xc0\xb6\x87\x82\x0f\x11\xe0\x81\x11\xf4\xce\x46\x2b\x6a\x48", 16);
    const std::string cmt1 = asciiTiff({{0x010F, "Canon"}, {0x0110, "Canon EOS R5"}, {0x0132, "2021:05:06 07:08:09"}});
    const std::string cmt2 = asciiTiff({{0x9003, "2021:05:06 07:08:09"}, {0x9004, "2021:05:06 07:08:09"}});
    TempDir dir;
    // A uuid box carries 16 bytes after its type that say whose box it is. isoBox knows nothing of
    // this, so they are put at the front of the body, before the inner boxes.
    writeFile(dir / "IMG_0001.CR3",
              isoBox("ftyp", "crx " + be32(1) + "crx isom") +
                  isoBox("moov", isoBox("uuid", canon + isoBox("CNCV", "CanonCR3_001/00.09.00/00.00.00") +
                                                    isoBox("CMT1", cmt1) + isoBox("CMT2", cmt2))));
    const auto r = readWith(makeRawReader(), dir / "IMG_0001.CR3");
    ASSERT_EQ(r.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(r.dates[0].date), "2021-05-06");
    EXPECT_EQ(r.dates[0].time, "07:08:09");
    EXPECT_EQ(r.fields.at("camera"), "Canon EOS R5");
}

// A JPEG XL container as encoders write it: signature, file type, an Exif box
// (offset of the TIFF header, then the TIFF block libexiv2 encodes) and a
// codestream box that is never decoded.
std::string jxlWithExif(const std::map<std::string, std::string>& values)
{
    Exiv2::ExifData exif;
    for (const auto& [key, value] : values)
        exif[key] = value;
    Exiv2::Blob tiff;
    Exiv2::ExifParser::encode(tiff, Exiv2::littleEndian, exif);
    const std::string block(tiff.begin(), tiff.end());
    // The signature is itself a box: its first four bytes give the size 12. Its leading zeros are
    // why the length is passed along with the literal.
    return std::string("\0\0\0\x0CJXL \x0D\x0A\x87\x0A", 12) + isoBox("ftyp", "jxl " + be32(0) + "jxl ") +
           isoBox("Exif", be32(0) + block) + isoBox("jxlc", std::string("\xFF\x0A\x00\x00", 4));
}

// Tells three outcomes apart: a file with metadata, one that rightly has none and gives no note,
// and one whose metadata box is damaged. The last must not throw but give a reading without dates
// and with a note for the user.
TEST(ImageReader, ReadsTheExifBoxOfJpegXl)
{
    TempDir dir;
    writeFile(dir / "shot.jxl", jxlWithExif({{"Exif.Photo.DateTimeOriginal", "2021:07:04 09:30:00"},
                                             {"Exif.Image.Make", "FUJIFILM"},
                                             {"Exif.Image.Model", "X-T4"}}));
    // A bare codestream carries no metadata, and that is no fault.
    writeFile(dir / "bare.jxl", std::string("\xFF\x0A\x00\x00\x00\x00", 6));
    // A box that claims more than the file holds.
    writeFile(dir / "cut.jxl", std::string("\0\0\0\x0CJXL \x0D\x0A\x87\x0A", 12) + be32(4000) + "Exif" + "xx");
    const auto reader = makeImageReader();

    const auto shot = readWith(reader, dir / "shot.jxl");
    ASSERT_EQ(shot.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(shot.dates[0].date), "2021-07-04");
    EXPECT_EQ(shot.fields.at("camera"), "FUJIFILM X-T4");
    EXPECT_TRUE(shot.notes.empty());

    const auto bare = readWith(reader, dir / "bare.jxl");
    EXPECT_TRUE(bare.dates.empty());
    EXPECT_TRUE(bare.notes.empty());

    const auto cut = readWith(reader, dir / "cut.jxl");
    EXPECT_TRUE(cut.dates.empty());
    EXPECT_EQ(cut.notes, std::vector<std::string>{"The photo's metadata could not be read."});

    // What the format's own encoder writes: a JPEG carried over whole, its
    // Exif in a Brotli-compressed box.
    test::writeJpeg(dir / "camera.jpg", {{"Exif.Photo.DateTimeOriginal", "2018:12:24 17:45:00"},
                                         {"Exif.Image.Make", "Canon"},
                                         {"Exif.Image.Model", "Canon EOS R"}});
    ASSERT_TRUE(runTool({"cjxl", "--lossless_jpeg=1", (dir / "camera.jpg").string(), (dir / "camera.jxl").string()}));
    const auto encoded = readWith(reader, dir / "camera.jxl");
    ASSERT_EQ(encoded.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(encoded.dates[0].date), "2018-12-24");
    EXPECT_EQ(encoded.fields.at("camera"), "Canon EOS R");
    EXPECT_TRUE(encoded.notes.empty());
}

// A one-page DjVu made by djvulibre's own tools: a bitonal page, a hidden
// text layer and metadata.
bool makeDjvu(const TempDir& dir, const std::string& name, const std::string& text, const std::string& meta)
{
    std::string pbm = "P4\n64 64\n";
    // In a P4 bitmap one bit is one pixel, so 64 pixels fill 8 bytes. Bands of four rows alternate
    // between white and a dotted pattern: rows 0 to 3 are blank, rows 4 to 7 are not.
    for (int row = 0; row < 64; ++row)
        pbm += std::string(8, (row / 4) % 2 ? '\xAA' : '\0');
    writeFile(dir / "page.pbm", pbm);
    writeFile(dir / "text.sexp", text);
    writeFile(dir / "meta.txt", meta);
    const std::string out = (dir / name).string();
    if (!runTool({"cjb2", (dir / "page.pbm").string(), out}))
        return false;
    std::string script = "select 1;";
    if (!text.empty())
        script += " set-txt " + (dir / "text.sexp").string() + ";";
    if (!meta.empty())
        script += " set-meta " + (dir / "meta.txt").string() + ";";
    return runTool({"djvused", out, "-e", script, "-s"});
}

// Words of a line are expected to be joined by a blank and each line to end in a newline. The
// reader's own dates hold just the one from the metadata; the date in the text only comes in when
// chosenDate weighs the whole reading. The metadata dates come in two spellings, the PDF form with
// D: and the ISO form, and both must be understood.
TEST(DjvuReader, ReadsTheTextLayerAndMetadata)
{
    TempDir dir;
    ASSERT_TRUE(
        makeDjvu(dir, "minutes.djvu",
                 "(page 0 0 64 64 (line 0 40 64 60 (word 0 40 30 60 \"Minutes\") (word 32 40 64 60 \"held\"))"
                 " (line 0 0 64 20 (word 0 0 20 20 \"4\") (word 22 0 40 20 \"May\") (word 42 0 64 20 \"2021\")))",
                 "CreationDate\t\"D:20220102100000+01'00'\"\nTitle\t\"Board minutes\"\n"));
    ASSERT_TRUE(makeDjvu(dir, "scan.djv", "", "CreationDate\t\"2015-08-09T11:00:00\"\n"));
    ASSERT_TRUE(makeDjvu(dir, "blank.djvu", "", ""));
    const auto reader = makeDjvuReader();

    const auto minutes = readWith(reader, dir / "minutes.djvu");
    EXPECT_EQ(minutes.text, "Minutes held\n4 May 2021\n");
    EXPECT_EQ(minutes.textSource, "DjVu text");
    EXPECT_EQ(minutes.fields.at("title"), "Board minutes");
    EXPECT_EQ(minutes.fields.at("pages"), "1");
    ASSERT_EQ(minutes.dates.size(), 1u);
    EXPECT_EQ(dating::toIso(minutes.dates[0].date), "2022-01-02");
    // The text's own date beats the file's creation stamp.
    EXPECT_EQ(chosenDate(minutes), "2021-05-04");

    EXPECT_EQ(chosenDate(readWith(reader, dir / "scan.djv")), "2015-08-09");
    const auto blank = readWith(reader, dir / "blank.djvu");
    EXPECT_TRUE(blank.dates.empty());
    EXPECT_TRUE(blank.text.empty());

    writeFile(dir / "broken.djvu", "AT&TFORM not a document");
    DocumentReading out;
    std::atomic<bool> abandon{false};
    EXPECT_THROW(reader->read(factsOf(dir / "broken.djvu"), out, abandon), ReadError);
}

// Shows the two steps a scan goes through. The DjVu reader finds no text and marks the reading
// with a "scan" field; the OCR reader then gets the same DocumentReading, fills in the text and
// removes the mark. A fresh reading for the second step would lose that link.
TEST(DjvuReader, AScanWithoutATextLayerIsRecognised)
{
    TempDir dir;
    // A bitonal page with printed lines, as a scanner's DjVu holds it.
    ASSERT_TRUE(runTool({"convert", "-size", "1700x700", "xc:white", "-font", "DejaVu-Sans", "-pointsize", "60",
                         "-fill", "black", "-annotate", "+100+200", "Town Council", "-annotate", "+100+400",
                         "Date: 9 October 2018", "-monochrome", (dir / "page.pbm").string()}));
    ASSERT_TRUE(runTool({"cjb2", "-dpi", "200", (dir / "page.pbm").string(), (dir / "council.djvu").string()}));
    const auto facts = factsOf(dir / "council.djvu");
    DocumentReading out;
    std::atomic<bool> abandon{false};
    prepareReaders();
    makeDjvuReader()->read(facts, out, abandon);
    EXPECT_TRUE(out.text.empty());
    EXPECT_EQ(out.fields.count("scan"), 1u);
    setOcrEnabled(true);
    const auto ocr = makeOcrReader();
    ASSERT_TRUE(ocr->accepts(facts));
    ocr->read(facts, out, abandon);
    EXPECT_EQ(out.textSource, "scanned text (OCR)");
    EXPECT_EQ(out.fields.count("scan"), 0u);
    EXPECT_EQ(chosenDate(out), "2018-10-09") << out.text;
}

// The files hold only an "x", which fits none of the formats, so the choice must follow from the
// extension. No reader would leave a format unread, and two would read it twice. The OCR reader is
// left out of the count because it comes on top of another reader, as in the test before. The
// class by extension is the broad "media" here, although the video reader reports "video".
TEST(StandardReaders, TakeEachNewFormatOnceAndKnowItsClass)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.cr3", "photo"},         {"a.iiq", "photo"},     {"a.x3f", "photo"},     {"a.jxl", "photo"},
        {"a.kra", "photo"},         {"a.djvu", "document"}, {"a.fodt", "document"}, {"a.odg", "document"},
        {"a.fodg", "document"},     {"a.fb2", "document"},  {"a.rtf", "document"},  {"a.fods", "spreadsheet"},
        {"a.fodp", "presentation"}, {"a.wmv", "media"},     {"a.avi", "media"},     {"a.mkv", "media"},
        {"a.mts", "media"},         {"a.m2ts", "media"},    {"a.webm", "media"},
    };
    TempDir dir;
    for (const auto& [name, cls] : cases) {
        writeFile(dir / name, "x");
        const FileFacts facts = factsOf(dir / name);
        std::vector<std::string_view> takers;
        for (const auto& r : standardReaders()) {
            if (r->accepts(facts) && r->name() != "ocr")
                takers.push_back(r->name());
        }
        EXPECT_EQ(takers.size(), 1u) << name;
        EXPECT_EQ(classForExtension(facts.ext), cls) << name;
    }
}

} // namespace
} // namespace dw::engine::documents
