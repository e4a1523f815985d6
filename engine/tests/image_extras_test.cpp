/*
 * Writes small pictures and XMP sidecars into a temporary folder, reads them back through the
 * image reader and checks the date, evidence text, camera, position and notes that come out. HEIF
 * and AVIF pictures are encoded on the spot by writeHeif, with metadata built by Exiv2, so
 * expected values can be compared with known input. Each picture then goes through readImage, and
 * chosen reduces its date readings to the one that wins. Fixture helpers throw when a library call
 * fails, which keeps a badly made picture from passing as a reader result. Tests share only
 * constant metadata and build their files in folders of their own.
 */
#include "dating/evidence.hpp"
#include "documents/reader.hpp"
#include "jobs/walk.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace dw::engine::documents {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

// Examines the file first, because readDocument works from the facts that examine fills in rather
// than from the path. Only the image reader is handed over, so no other kind of reader can supply
// a date or a note.
DocumentReading readImage(const fs::path& path)
{
    prepareReaders();
    FileFacts facts;
    int error = 0;
    // A failed examination is recorded without leaving the function: gtest's ASSERT macros need a
    // void return, and this function returns a reading.
    EXPECT_TRUE(jobs::examine(path.string(), facts, error)) << path;
    // Stays false throughout, so the reading is never asked to stop early.
    std::atomic<bool> abandon{false};
    return readDocument(facts, {makeImageReader()}, abandon);
}

// The date a scan would choose from the readings alone.
std::optional<dating::DateReading> chosen(const DocumentReading& r)
{
    return dating::chooseDocumentDate(r.dates, "", "", dating::DayOrder::Auto).chosen;
}

// Opened as binary so that the bytes come back unchanged; the damage test cuts and alters them by
// offset.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Turns XMP keys and values into a serialised packet, used both as an item inside a HEIF file and
// as the whole content of a sidecar. A failed encoding throws, since writeHeif would take an empty
// packet to mean that no XMP item is wanted.
std::string xmpPacket(const Values& values)
{
    Exiv2::XmpData xmp;
    for (const auto& [key, value] : values)
        xmp[key] = value;
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, xmp) != 0)
        throw std::runtime_error("cannot encode XMP");
    return packet;
}

// Turns libheif's returned error into an exception, which gtest reports as a failure of the
// running test. `what` names the step, and the unique_ptrs in writeHeif release what was already
// created while the exception passes through.
void check(heif_error e, const char* what)
{
    if (e.code != heif_error_Ok)
        throw std::runtime_error(std::string(what) + ": " + e.message);
}

// A 64×64 grey picture encoded by this libheif, with an Exif item built from
// `exif` (EXIF keys) and an XMP item when `xmp` is given.
void writeHeif(const fs::path& file, heif_compression_format format, const Values& exif, const std::string& xmp = {})
{
    prepareReaders();
    // Each libheif object is put under its release function as soon as it exists. Locals are
    // destroyed in reverse order, so the image handle, the image and the encoder are all released
    // before the context.
    std::unique_ptr<heif_context, void (*)(heif_context*)> ctx(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(ctx.get(), format, &rawEncoder), "no encoder");
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 10);
    heif_image* rawImage = nullptr;
    check(heif_image_create(64, 64, heif_colorspace_YCbCr, heif_chroma_420, &rawImage), "image");
    std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, heif_image_release);
    // In 4:2:0 each chroma plane has half the width and height of the luma plane, hence 32 beside
    // 64. The value 128 is mid-brightness in Y and neutral in Cb and Cr, which together give plain
    // grey.
    for (auto [channel, side] : {std::pair{heif_channel_Y, 64}, {heif_channel_Cb, 32}, {heif_channel_Cr, 32}}) {
        check(heif_image_add_plane(image.get(), channel, side, side, 8), "plane");
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image.get(), channel, &stride);
        // Rows start `stride` bytes apart, and the stride may be larger than the visible width.
        // Filling row by row keeps to the pixels and makes no assumption about padding.
        for (int y = 0; y < side; ++y)
            std::fill(plane + y * stride, plane + y * stride + side, std::uint8_t(128));
    }
    // Metadata items are attached to an encoded image, so encoding must come first to yield the
    // handle. Writing the file must come last, or the items added below would not be in it.
    heif_image_handle* rawHandle = nullptr;
    check(heif_context_encode_image(ctx.get(), image.get(), encoder.get(), nullptr, &rawHandle), "encode");
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(rawHandle, heif_image_handle_release);
    if (!exif.empty()) {
        Exiv2::ExifData data;
        for (const auto& [key, value] : exif)
            data[key] = value;
        // Exiv2 serialises the keys to a big-endian Exif block, and libheif stores that block as
        // the picture's Exif item. With an empty map this step is skipped and the file holds no
        // Exif item at all.
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, data);
        check(heif_context_add_exif_metadata(ctx.get(), handle.get(), blob.data(), static_cast<int>(blob.size())),
              "exif");
    }
    if (!xmp.empty())
        check(heif_context_add_XMP_metadata(ctx.get(), handle.get(), xmp.data(), static_cast<int>(xmp.size())), "xmp");
    check(heif_context_write_to_file(ctx.get(), file.c_str()), "write");
}

// Values are in the text form Exiv2 parses, with positions as three rationals for degrees, minutes
// and seconds. The latitude is 40 + 44/60 + 54.48/3600 = 40.748467, and the longitude 73 + 59/60 +
// 10.68/3600 = 73.986300, which becomes negative for west.
const Values kPhoneExif = {{"Exif.Photo.DateTimeOriginal", "2022:06:30 18:45:12"},
                           {"Exif.Photo.SubSecTimeOriginal", "041"},
                           {"Exif.Photo.OffsetTimeOriginal", "-04:00"},
                           {"Exif.Photo.DateTimeDigitized", "2022:06:30 18:45:12"},
                           {"Exif.Image.Make", "Apple"},
                           {"Exif.Image.Model", "iPhone 13"},
                           {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                           {"Exif.GPSInfo.GPSLatitude", "40/1 44/1 5448/100"},
                           {"Exif.GPSInfo.GPSLongitudeRef", "W"},
                           {"Exif.GPSInfo.GPSLongitude", "73/1 59/1 1068/100"}};

// Covers HEVC under two extensions and AV1 under a third, with the same metadata in each. The time
// stays as the camera wrote it, 18:45:12, and is not shifted by the -04:00 offset; the fraction
// 041 and the offset appear only in the evidence text.
TEST(HeifImages, ExifOfThePrimaryImageIsReadLikeAJpegs)
{
    test::TempDir tmp;
    struct Case {
        const char* name;
        heif_compression_format format;
    };
    for (const Case& c : {Case{"IMG_0001.HEIC", heif_compression_HEVC}, Case{"IMG_0002.heif", heif_compression_HEVC},
                          Case{"IMG_0003.avif", heif_compression_AV1}}) {
        SCOPED_TRACE(c.name);
        writeHeif(tmp / c.name, c.format, kPhoneExif);
        const auto r = readImage(tmp / c.name);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(r.notes.empty()) << r.notes.front();
        const auto best = chosen(r);
        ASSERT_TRUE(best);
        EXPECT_EQ(dating::toIso(best->date), "2022-06-30");
        EXPECT_EQ(best->time, "18:45:12");
        EXPECT_EQ(best->kind, "exif");
        EXPECT_EQ(best->source, "photo metadata (EXIF)");
        EXPECT_EQ(best->confidence, "high");
        EXPECT_EQ(best->evidence, "EXIF DateTimeOriginal 2022:06:30 18:45:12.041 -04:00");
        EXPECT_EQ(r.fields.at("camera"), "Apple iPhone 13");
        EXPECT_EQ(r.fields.at("gps"), "40.748467,-73.986300");
    }
}

TEST(HeifImages, FallsBackToCreateDateAndTheXmpItem)
{
    test::TempDir tmp;
    // Only the digitised date is present, so it has to be chosen. The evidence names it CreateDate
    // although the Exif key is DateTimeDigitized.
    writeHeif(tmp / "a.heic", heif_compression_HEVC, {{"Exif.Photo.DateTimeDigitized", "2018:02:03 04:05:06"}});
    auto best = chosen(readImage(tmp / "a.heic"));
    ASSERT_TRUE(best);
    EXPECT_EQ(best->evidence, "EXIF CreateDate 2018:02:03 04:05:06");

    // No Exif item is written here, which leaves the XMP item as the only source of a date. The
    // source text must then say XMP instead of EXIF.
    writeHeif(tmp / "b.heic", heif_compression_HEVC, {},
              xmpPacket({{"Xmp.exif.DateTimeOriginal", "2017-11-12T13:14:15+01:00"}}));
    const auto r = readImage(tmp / "b.heic");
    best = chosen(r);
    ASSERT_TRUE(best);
    EXPECT_EQ(dating::toIso(best->date), "2017-11-12");
    EXPECT_EQ(best->source, "photo metadata (XMP)");
    EXPECT_TRUE(r.notes.empty());

    // A picture without metadata is no fault.
    writeHeif(tmp / "c.heic", heif_compression_HEVC, {});
    const auto bare = readImage(tmp / "c.heic");
    EXPECT_TRUE(bare.dates.empty());
    EXPECT_TRUE(bare.notes.empty());
    EXPECT_EQ(bare.fields.count("gps"), 0u);
}

TEST(HeifImages, ContentDecidesTheFormatNotTheName)
{
    test::TempDir tmp;
    // A JPEG saved as .heic, and a HEIC saved as .jpg.
    test::writeJpeg(tmp / "export.heic", {{"Exif.Photo.DateTimeOriginal", "2015:05:06 07:08:09"}});
    writeHeif(tmp / "renamed.jpg", heif_compression_HEVC, {{"Exif.Photo.DateTimeOriginal", "2016:06:07 08:09:10"}});
    // The two files carry different dates, so each result can be traced to its own picture.
    for (const auto& [name, date] : {std::pair{"export.heic", "2015-05-06"}, {"renamed.jpg", "2016-06-07"}}) {
        SCOPED_TRACE(name);
        const auto r = readImage(tmp / name);
        EXPECT_TRUE(r.notes.empty());
        ASSERT_TRUE(chosen(r));
        EXPECT_EQ(dating::toIso(chosen(r)->date), date);
    }
}

TEST(HeifImages, DamagedFilesBecomeANote)
{
    test::TempDir tmp;
    writeHeif(tmp / "good.heic", heif_compression_HEVC, kPhoneExif);
    const std::string good = fileBytes(tmp / "good.heic");
    // The cuts and offsets below assume a file of some length: 24 bytes for the first box, a third
    // of the whole for the truncated copy, and changes from byte 40 onwards.
    ASSERT_GT(good.size(), 200u);

    std::string hugeBox = good.substr(0, 24); // the ftyp box
    // A box header is a four-byte big-endian size followed by a four-letter type. This one claims
    // 0xfffffff0 bytes, nearly 4 GiB, while only 64 zero bytes follow. The explicit length 8
    // counts the size and the type together.
    hugeBox += std::string("\xff\xff\xff\xf0meta", 8) + std::string(64, '\0');
    std::string scrambled = good;
    // Changes every seventh byte from offset 40, leaving the leading ftyp box whole so that the
    // file still announces itself as HEIF. XOR with a nonzero value alters every byte it touches.
    for (std::size_t i = 40; i < scrambled.size(); i += 7)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5a);
    const std::map<std::string, std::string> damaged = {
        {"text.heic", "this is no picture at all"},
        {"empty.heic", ""},
        {"ftyp-only.heic", good.substr(0, 24)},
        {"truncated.heic", good.substr(0, good.size() / 3)},
        {"huge-box.heic", hugeBox},
        {"scrambled.heic", scrambled},
    };
    // Whatever the damage, the outcome must be the same: no dates and exactly one note with a
    // fixed sentence. The count is asserted before notes[0] is read, so an empty list ends the
    // test instead of being indexed.
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        test::writeFile(tmp / name, bytes);
        const auto r = readImage(tmp / name);
        EXPECT_TRUE(r.dates.empty());
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_EQ(r.notes[0], "The photo's metadata could not be read.");
    }
}

// Fixes the order of precedence: a date embedded in the photo wins over a sidecar, even if it is
// only the digitised one, and IMG_1.jpg.xmp wins over IMG_1.xmp. The last case guards the name
// matching, as IMG_10.xmp merely begins with the same letters and IMG_1.png.xmp belongs to a
// picture with another extension.
TEST(XmpSidecars, DatesOfTheSidecarServeAPhotoWithoutItsOwn)
{
    const std::string dto = xmpPacket({{"Xmp.exif.DateTimeOriginal", "2014-03-04T05:06:07"}});
    const std::string created = xmpPacket({{"Xmp.photoshop.DateCreated", "2013-09-10"}});
    struct Case {
        const char* label;
        Values photoExif;                            // empty: a photo without dates
        std::map<std::string, std::string> sidecars; // name → content
        const char* date;
        const char* source;
        const char* evidence; // of the chosen date
    };
    const Case cases[] = {
        {"sidecar only",
         {},
         {{"IMG_1.xmp", dto}},
         "2014-03-04",
         "photo metadata (XMP sidecar)",
         "XMP sidecar IMG_1.xmp exif.DateTimeOriginal 2014-03-04T05:06:07"},
        {"upper-case extension",
         {},
         {{"IMG_1.XMP", dto}},
         "2014-03-04",
         "photo metadata (XMP sidecar)",
         "XMP sidecar IMG_1.XMP exif.DateTimeOriginal 2014-03-04T05:06:07"},
        {"photo name and .xmp",
         {},
         {{"IMG_1.jpg.xmp", created}},
         "2013-09-10",
         "photo metadata (XMP sidecar)",
         "XMP sidecar IMG_1.jpg.xmp photoshop.DateCreated 2013-09-10"},
        {"the photo's own sidecar before the shared one",
         {},
         {{"IMG_1.jpg.xmp", created}, {"IMG_1.xmp", dto}},
         "2013-09-10",
         "photo metadata (XMP sidecar)",
         "XMP sidecar IMG_1.jpg.xmp photoshop.DateCreated 2013-09-10"},
        {"embedded date stays stronger",
         {{"Exif.Photo.DateTimeOriginal", "2019:01:02 03:04:05"}},
         {{"IMG_1.xmp", dto}},
         "2019-01-02",
         "photo metadata (EXIF)",
         "EXIF DateTimeOriginal 2019:01:02 03:04:05"},
        {"even a digitised date",
         {{"Exif.Photo.DateTimeDigitized", "2019:01:02 03:04:05"}},
         {{"IMG_1.jpg.xmp", dto}},
         "2019-01-02",
         "photo metadata (EXIF)",
         "EXIF CreateDate 2019:01:02 03:04:05"},
        {"another photo's sidecar", {}, {{"IMG_10.xmp", dto}, {"IMG_1.png.xmp", dto}}, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, since a sidecar left by an earlier case would be found
        // beside the next IMG_1.jpg.
        test::TempDir tmp;
        test::writeJpeg(tmp / "IMG_1.jpg", c.photoExif);
        for (const auto& [name, content] : c.sidecars)
            test::writeFile(tmp / name, content);
        const auto r = readImage(tmp / "IMG_1.jpg");
        EXPECT_TRUE(r.notes.empty());
        const auto best = chosen(r);
        // A null date means that no date may be chosen. The loop moves on here because source and
        // evidence are null in that case too and must not be compared.
        if (!c.date) {
            EXPECT_FALSE(best);
            continue;
        }
        ASSERT_TRUE(best);
        EXPECT_EQ(dating::toIso(best->date), c.date);
        EXPECT_EQ(best->source, c.source);
        EXPECT_EQ(best->evidence, c.evidence);
        // Sidecar dates carry the same kind as embedded ones; only the source and evidence texts
        // tell them apart.
        EXPECT_EQ(best->kind, "exif");
    }
}

// A fault in one of the two files must not cost the date held by the other. The note names which
// of them failed.
TEST(XmpSidecars, SidecarOfAnUnreadablePhotoAndAnUnreadableSidecar)
{
    test::TempDir tmp;
    // The photo's own note, and the sidecar's date all the same; a HEIC's sidecar too.
    test::writeFile(tmp / "broken.jpg", "no JPEG");
    test::writeFile(tmp / "broken.xmp", xmpPacket({{"Xmp.xmp.CreateDate", "2012-12-12T12:12:12"}}));
    auto r = readImage(tmp / "broken.jpg");
    EXPECT_EQ(r.notes, std::vector<std::string>{"The photo's metadata could not be read."});
    ASSERT_TRUE(chosen(r));
    EXPECT_EQ(dating::toIso(chosen(r)->date), "2012-12-12");
    EXPECT_EQ(chosen(r)->source, "photo metadata (XMP sidecar)");

    // This photo is readable but has no metadata, so the date can come only from the sidecar, here
    // named after the full file name.
    writeHeif(tmp / "IMG_2.heic", heif_compression_HEVC, {});
    test::writeFile(tmp / "IMG_2.heic.xmp", xmpPacket({{"Xmp.photoshop.DateCreated", "2011-01-31"}}));
    r = readImage(tmp / "IMG_2.heic");
    ASSERT_TRUE(chosen(r));
    EXPECT_EQ(dating::toIso(chosen(r)->date), "2011-01-31");

    // A sidecar that is no XMP leaves the embedded date and says so.
    test::writeJpeg(tmp / "IMG_3.jpg", {{"Exif.Photo.DateTimeOriginal", "2010:10:10 10:10:10"}});
    // The markup breaks off inside a tag, so it cannot be parsed as XMP.
    test::writeFile(tmp / "IMG_3.xmp", "<x:xmpmeta><rdf:RDF unclosed");
    r = readImage(tmp / "IMG_3.jpg");
    EXPECT_EQ(r.notes, std::vector<std::string>{"The photo's XMP sidecar could not be read."});
    ASSERT_TRUE(chosen(r));
    EXPECT_EQ(dating::toIso(chosen(r)->date), "2010-10-10");
}

// Degrees, minutes and seconds become one signed number with six decimals, for example 48 + 51/60
// + 29.5/3600 = 48.858194, negative for south and west. Minutes may carry the fraction, as in 10 +
// 30.75/60 = 10.512500, and zero degrees south must print without a minus sign. A missing
// hemisphere, a zero denominator, a latitude above 90 or a missing longitude drops the whole
// field, never just half of it.
TEST(PhotoPosition, GpsFieldInDecimalDegrees)
{
    struct Case {
        const char* label;
        Values gps;
        const char* expected; // nullptr: no field
    };
    const Case cases[] = {
        {"north and east",
         {{"Exif.GPSInfo.GPSLatitudeRef", "N"},
          {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 295/10"},
          {"Exif.GPSInfo.GPSLongitudeRef", "E"},
          {"Exif.GPSInfo.GPSLongitude", "2/1 17/1 402/10"}},
         "48.858194,2.294500"},
        {"south and west",
         {{"Exif.GPSInfo.GPSLatitudeRef", "S"},
          {"Exif.GPSInfo.GPSLatitude", "33/1 52/1 42/10"},
          {"Exif.GPSInfo.GPSLongitudeRef", "W"},
          {"Exif.GPSInfo.GPSLongitude", "151/1 12/1 36/1"}},
         "-33.867833,-151.210000"},
        {"decimal minutes, seconds left 0",
         {{"Exif.GPSInfo.GPSLatitudeRef", "S"},
          {"Exif.GPSInfo.GPSLatitude", "0/1 0/1 0/1"},
          {"Exif.GPSInfo.GPSLongitudeRef", "E"},
          {"Exif.GPSInfo.GPSLongitude", "10/1 3075/100 0/1"}},
         "0.000000,10.512500"},
        {"no hemisphere",
         {{"Exif.GPSInfo.GPSLatitude", "48/1 51/1 295/10"},
          {"Exif.GPSInfo.GPSLongitudeRef", "E"},
          {"Exif.GPSInfo.GPSLongitude", "2/1 17/1 402/10"}},
         nullptr},
        {"a zero denominator",
         {{"Exif.GPSInfo.GPSLatitudeRef", "N"},
          {"Exif.GPSInfo.GPSLatitude", "48/0 51/1 295/10"},
          {"Exif.GPSInfo.GPSLongitudeRef", "E"},
          {"Exif.GPSInfo.GPSLongitude", "2/1 17/1 402/10"}},
         nullptr},
        {"beyond the pole",
         {{"Exif.GPSInfo.GPSLatitudeRef", "N"},
          {"Exif.GPSInfo.GPSLatitude", "91/1 0/1 0/1"},
          {"Exif.GPSInfo.GPSLongitudeRef", "E"},
          {"Exif.GPSInfo.GPSLongitude", "2/1 17/1 402/10"}},
         nullptr},
        {"latitude only",
         {{"Exif.GPSInfo.GPSLatitudeRef", "N"}, {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 295/10"}},
         nullptr},
    };
    test::TempDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Values exif = c.gps;
        // Every case gets a valid date besides its position. A position that cannot be used must
        // leave the notes empty as well.
        exif["Exif.Photo.DateTimeOriginal"] = "2020:01:01 00:00:00";
        test::writeJpeg(tmp / "p.jpg", exif);
        const auto r = readImage(tmp / "p.jpg");
        EXPECT_TRUE(r.notes.empty());
        // An absent field is compared as "(none)", so a missing position shows up as a readable
        // mismatch rather than an exception from at(). In the other branch, at() runs only when
        // the count is not zero and the field therefore exists.
        if (c.expected)
            EXPECT_EQ(r.fields.count("gps") ? r.fields.at("gps") : "(none)", c.expected);
        else
            EXPECT_EQ(r.fields.count("gps"), 0u) << r.fields.at("gps");
    }
}

} // namespace
} // namespace dw::engine::documents
