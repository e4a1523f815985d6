/*
 * Collects capture dates, a camera name and a position from a picture's metadata into a
 * DocumentReading. ImageReader::read first has embeddedMetadata gather Exif, XMP and IPTC into one
 * ImageMetadata, which addEmbedded turns into dates and fields. The PNG text chunk comes next,
 * then the XMP sidecar. The order matters, because the weak Exif ModifyDate and the PNG text are
 * used only while out.dates is still empty. Failures to parse become notes in the reading, so one
 * unreadable source does not stop the next.
 */
#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/camera_name.hpp"
#include "documents/heif_metadata.hpp"
#include "documents/reader.hpp"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

namespace dw::engine::documents {

namespace {

using namespace dating;

// Compared with file.ext exactly, so entries are lower-case and keep the dot. A match only brings
// the file to this reader; how it is parsed depends mostly on its content.
constexpr std::string_view kImageExtensions[] = {
    ".jpg", ".jpeg", ".tif", ".tiff", ".png", ".webp", ".dng", ".cr2",  ".nef",   ".arw",  ".orf",  ".rw2", ".pef",
    ".srw", ".raf",  ".jp2", ".gif",  ".bmp", ".crw",  ".mrw", ".heic", ".heics", ".heif", ".avif", ".jxl"};

constexpr const char* kUnreadable = "The photo's metadata could not be read.";
constexpr const char* kSidecarUnreadable = "The photo's XMP sidecar could not be read.";
// No sidecar of a real photo comes near this.
constexpr std::uintmax_t kMaxSidecar = 8u << 20;

// An embedded date is stronger than any sidecar date; the sidecar's serves a
// photo that carries none.
constexpr int kEmbeddedXmpStrength = 80;
// Below the embedded capture dates (90, 85, 80 and IPTC's 78), but above a PNG's Creation Time
// (60) and the Exif ModifyDate (50).
constexpr int kSidecarStrength = 76;

// For HEIF and JPEG XL only exif and xmp are filled. An empty container needs no special case
// later, since looking up a key in it simply finds nothing.
struct ImageMetadata {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
};

// A missing tag and an empty one both give an empty string, so callers test only for that.
std::string exifText(const Exiv2::ExifData& exif, const char* key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? std::string() : it->toString();
}

std::string xmpText(const Exiv2::XmpData& xmp, const char* key)
{
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    return it == xmp.end() ? std::string() : it->toString();
}

// NUL counts as blank because Exif text may be padded with it to a fixed width. A string of blanks
// alone comes back empty.
std::string trimmed(std::string s)
{
    const auto notBlank = [](unsigned char c) { return c != ' ' && c != '\0' && c != '\t'; };
    while (!s.empty() && !notBlank(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && !notBlank(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}

// Adds one date when the field parses, and nothing otherwise. The sub-second and offset tags go
// into the evidence text only and leave the stamp as it is: "2019:07:04 10:11:12" with "45" and
// "+02:00" is quoted as "EXIF DateTimeOriginal 2019:07:04 10:11:12.45 +02:00".
void addExif(const Exiv2::ExifData& exif, const char* field, const char* label, const char* subsec, const char* offset,
             int strength, DocumentReading& out)
{
    const std::string raw = exifText(exif, field);
    const auto stamp = parseExifStamp(raw);
    if (!stamp)
        return;
    DateReading r = stampReading(*stamp, evidence::kExif, "photo metadata (EXIF)", confidence::kHigh, strength,
                                 std::string("EXIF ") + label + " " + trimmed(raw));
    const std::string sub = trimmed(exifText(exif, subsec));
    if (!sub.empty())
        r.evidence += "." + sub;
    const std::string off = trimmed(exifText(exif, offset));
    if (!off.empty())
        r.evidence += " " + off;
    out.dates.push_back(std::move(r));
}

// The first XMP capture date of the packet.
void addXmp(const Exiv2::XmpData& xmp, const std::string& source, const std::string& quote, int strength,
            DocumentReading& out)
{
    // In order of preference. A property that is present but does not parse falls through to the
    // next, and the first that parses ends the search, so a packet adds at most one date.
    for (const char* key : {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated", "Xmp.xmp.CreateDate"}) {
        const std::string raw = xmpText(xmp, key);
        if (const auto stamp = parseIsoStamp(raw)) {
            // key + 4 skips "Xmp.", so the evidence reads "XMP exif.DateTimeOriginal" and then the
            // value.
            out.dates.push_back(stampReading(*stamp, evidence::kExif, source, confidence::kHigh, strength,
                                             quote + " " + (key + 4) + " " + raw));
            return;
        }
    }
}

// Degrees from an EXIF degrees/minutes/seconds position and its hemisphere
// letter; nothing when either is missing or out of range.
std::optional<double> gpsDegrees(const Exiv2::ExifData& exif, const char* key, const char* refKey, char positive,
                                 char negative, double limit)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    const std::string ref = trimmed(exifText(exif, refKey));
    if (it == exif.end() || ref.size() != 1)
        return std::nullopt;
    const char hemisphere = static_cast<char>(std::toupper(static_cast<unsigned char>(ref[0])));
    if (hemisphere != positive && hemisphere != negative)
        return std::nullopt;
    // Degrees alone, or degrees and minutes, are accepted too; values past the third are ignored.
    const long parts = std::min(it->count(), 3L);
    if (parts < 1)
        return std::nullopt;
    double value = 0;
    double unit = 1;
    // The divisor grows 1, 60, 3600: 48/1, 30/1, 36/1 gives 48 + 0.5 + 0.01 = 48.51, or -48.51
    // with the negative letter.
    for (long i = 0; i < parts; ++i, unit *= 60) {
        const Exiv2::Rational r = it->toRational(i);
        // ok() reports on the conversion just made, so it has to be asked after toRational. A zero
        // denominator, as in 0/0, rejects the whole position rather than dividing by zero.
        if (!it->value().ok() || r.second <= 0 || r.first < 0)
            return std::nullopt;
        value += static_cast<double>(r.first) / r.second / unit;
    }
    // Only the sum is checked, and the limit itself is allowed: exactly 90 or 180 degrees passes.
    if (value > limit)
        return std::nullopt;
    return hemisphere == negative ? -value : value;
}

// Needs both coordinates; a latitude without a longitude leaves the field unset.
void addGps(const Exiv2::ExifData& exif, DocumentReading& out)
{
    const auto lat = gpsDegrees(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'N', 'S', 90);
    const auto lon = gpsDegrees(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'E', 'W', 180);
    if (!lat || !lon)
        return;
    // Rounded first, so that a position just south of the equator is not "-0.000000".
    const auto rounded = [](double v) {
        v = std::round(v * 1e6) / 1e6;
        // Negative zero compares equal to 0, so it is replaced by plain 0.0 here: -0.0000003
        // rounds to -0.0 and then prints as "0.000000".
        return v == 0 ? 0.0 : v;
    };
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", rounded(*lat), rounded(*lon));
    out.fields["gps"] = text;
}

// OcrReader also looks at this field: an image that has it is taken for a photograph and is not
// recognised as a page.
void addCamera(const Exiv2::ExifData& exif, DocumentReading& out)
{
    const std::string camera = cameraName(trimmed(exifText(exif, "Exif.Image.Make")),
                                          trimmed(exifText(exif, "Exif.Image.Model")));
    if (!camera.empty())
        out.fields["camera"] = camera;
}

// The capture dates are added independently, so one photo can yield several readings, told apart
// by strength. ModifyDate must stay after all of them, because it is tried only when no date has
// been found.
void addEmbedded(const ImageMetadata& md, DocumentReading& out)
{
    addExif(md.exif, "Exif.Photo.DateTimeOriginal", "DateTimeOriginal", "Exif.Photo.SubSecTimeOriginal",
            "Exif.Photo.OffsetTimeOriginal", 90, out);
    addExif(md.exif, "Exif.Photo.DateTimeDigitized", "CreateDate", "Exif.Photo.SubSecTimeDigitized",
            "Exif.Photo.OffsetTimeDigitized", 85, out);
    addXmp(md.xmp, "photo metadata (XMP)", "XMP", kEmbeddedXmpStrength, out);
    // IPTC's creation date, for pictures that carry nothing newer.
    const auto created = md.iptc.findKey(Exiv2::IptcKey("Iptc.Application2.DateCreated"));
    if (created != md.iptc.end()) {
        const std::string raw = trimmed(created->toString());
        if (auto stamp = parseIsoStamp(raw)) {
            const auto time = md.iptc.findKey(Exiv2::IptcKey("Iptc.Application2.TimeCreated"));
            // IPTC keeps the clock in a dataset of its own. Its text form ends with a zone, so
            // "10:11:12+02:00" is cut to the 8 characters "10:11:12"; without that dataset the
            // time is left empty.
            stamp->time = time != md.iptc.end() ? trimmed(time->toString()).substr(0, 8) : std::string();
            out.dates.push_back(stampReading(*stamp, evidence::kExif, "photo metadata (IPTC)", confidence::kHigh, 78,
                                             "IPTC DateCreated " + raw));
        }
    }
    // The time the picture was last written, for pictures that carry no
    // capture time (phones that save only it, scanners): weaker than any
    // date a document's own text gives.
    if (out.dates.empty())
        addExif(md.exif, "Exif.Image.DateTime", "ModifyDate", "Exif.Photo.SubSecTime", "Exif.Photo.OffsetTime", 50,
                out);
    addCamera(md.exif, out);
    addGps(md.exif, out);
}

// "Tue, 13 Feb 2007 06:34:38 GMT", the form the PNG format recommends for its
// "Creation Time" text; the clock as written.
std::optional<Stamp> parseRfc1123Stamp(std::string_view text)
{
    static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Drops a leading weekday. The bound of 10 just admits the longest one, "wednesday", whose
    // comma is at index 9.
    if (const auto comma = lower.find(','); comma != std::string::npos && comma < 10)
        lower.erase(0, comma + 1);
    int day = 0, year = 0, h = 0, m = 0, sec = 0;
    char month[4] = {};
    // %3s leaves room in month for the terminator. A month written in full fails: after "feb" the
    // next %d meets "ruary", n stays at 2 and the text is rejected. The zone at the end is not
    // read.
    const int n = std::sscanf(lower.c_str(), " %d %3s %d %d:%d:%d", &day, month, &year, &h, &m, &sec);
    if (n < 3)
        return std::nullopt;
    const auto it = std::find(std::begin(kMonths), std::end(kMonths), std::string_view(month));
    if (it == std::end(kMonths))
        return std::nullopt;
    Stamp s;
    // The table starts at index 0, so "feb" at index 1 becomes month 2, and the example above
    // gives {2007, 2, 13}.
    s.date = {year, static_cast<int>(it - std::begin(kMonths)) + 1, day};
    if (!isPlausible(s.date))
        return std::nullopt;
    // The clock is kept only when all three of its parts were read and are in range, 60 being
    // allowed for a leap second. Otherwise the date stands without a time.
    if (n == 6 && h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 61) {
        char clock[32];
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", h, m, sec);
        s.time = clock;
    }
    return s;
}

// A PNG's "Creation Time" text chunk (tEXt, or iTXt uncompressed), which
// libexiv2 does not pass on.
void addPngCreationTime(const FileFacts& file, DocumentReading& out)
{
    std::ifstream in(file.path, std::ios::binary);
    char signature[8];
    if (!in.read(signature, 8) || std::string_view(signature, 8) != "\x89PNG\r\n\x1A\n")
        return;
    // Bounds the walk on a file with endless tiny chunks. Each chunk is a 4-byte length, a 4-byte
    // type, the data and a 4-byte checksum.
    for (int n = 0; n < 4096; ++n) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8))
            return;
        // The length is big-endian and counts the data only: bytes 00 00 00 1D mean 29.
        const std::uint32_t length = std::uint32_t(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        const std::string type(reinterpret_cast<char*>(head + 4), 4);
        if (type == "IEND")
            return;
        if ((type == "tEXt" || type == "iTXt") && length < 4096) {
            std::string data(length, '\0');
            if (!in.read(data.data(), length))
                return;
            const auto nul = data.find('\0');
            // The keyword runs up to the first NUL and must match in full; a longer keyword that
            // merely begins this way is not taken.
            if (nul != std::string::npos && data.compare(0, nul, "Creation Time") == 0) {
                std::string value = data.substr(nul + 1);
                if (type == "iTXt") {
                    // Compression flag and method, language tag, translated keyword.
                    if (value.size() < 2 || value[0] != '\0')
                        return;
                    // Starts behind the two compression bytes, then steps over two NUL-terminated
                    // fields, either of which may be empty. What remains is the text.
                    std::size_t at = 2;
                    for (int field = 0; field < 2; ++field) {
                        const auto end = value.find('\0', at);
                        if (end == std::string::npos)
                            return;
                        at = end + 1;
                    }
                    value = value.substr(at);
                }
                value = trimmed(value);
                // Tried from the Exif form through ISO to the RFC 1123 form. The ISO parser is
                // given only texts of at least 10 characters, the length of "2007-02-13".
                auto stamp = parseExifStamp(value);
                if (!stamp && value.size() >= 10)
                    stamp = parseIsoStamp(value);
                if (!stamp)
                    stamp = parseRfc1123Stamp(value);
                if (stamp)
                    out.dates.push_back(stampReading(*stamp, evidence::kMetadataCreated, "image properties",
                                                     confidence::kMedium, 60, "PNG Creation Time " + value));
                // The first Creation Time chunk settles the matter, whether or not its text
                // parsed.
                return;
            }
            in.seekg(4, std::ios::cur);
        } else {
            // Widened before adding, since a length near the 32-bit maximum plus 4 would wrap. A
            // jump past the end makes the next header read fail, which ends the walk.
            in.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);
        }
    }
}

// HEIF images through libheif (their Exif and XMP items), JPEG XL through its
// metadata boxes (libexiv2 does not know the format), everything else
// through libexiv2. Decided by content: phones export JPEGs named .heic.
ImageMetadata embeddedMetadata(const FileFacts& file)
{
    ImageMetadata md;
    const bool heifFile = looksLikeHeif(file.path);
    if (heifFile || looksLikeJxl(file.path)) {
        const HeifMetadata heif = heifFile ? readHeifMetadata(file.path) : readJxlMetadata(file.path);
        if (!heif.exif.empty())
            Exiv2::ExifParser::decode(md.exif, reinterpret_cast<const Exiv2::byte*>(heif.exif.data()),
                                      static_cast<std::uint32_t>(heif.exif.size()));
        // A packet that fails to decode is dropped whole, so no half-filled properties are used,
        // while the Exif decoded above is kept.
        if (!heif.xmp.empty() && Exiv2::XmpParser::decode(md.xmp, heif.xmp) != 0)
            md.xmp.clear();
        return md;
    }
    // A bare JPEG XL codestream carries no metadata.
    if (file.ext == ".jxl")
        return md;
    auto image = Exiv2::ImageFactory::open(file.path.string());
    if (!image.get())
        throw ReadError(kUnreadable);
    // The containers of the image are empty until this call. They are then copied into md, because
    // image is destroyed on return.
    image->readMetadata();
    md.exif = image->exifData();
    md.xmp = image->xmpData();
    md.iptc = image->iptcData();
    return md;
}

// "IMG_1.jpg.xmp" first, as it names this photo alone, then "IMG_1.xmp".
std::optional<std::filesystem::path> sidecarOf(const FileFacts& file)
{
    // Relies on ext being the tail of name: "IMG_1.jpg" has 9 characters, less 4 leaves "IMG_1".
    const std::string stem = file.name.substr(0, file.name.size() - file.ext.size());
    const auto dir = file.path.parent_path();
    for (const std::string& base : {file.name, stem}) {
        for (const char* ext : {".xmp", ".XMP"}) {
            // With an error code, a path that cannot be examined counts as no sidecar instead of
            // throwing.
            std::error_code ec;
            auto candidate = dir / (base + ext);
            if (std::filesystem::is_regular_file(candidate, ec))
                return candidate;
        }
    }
    return std::nullopt;
}

// Having no sidecar is normal and passes silently; one that exists but cannot be used leaves a
// note. The size is checked before the buffer is allocated, which bounds the memory taken.
void addSidecar(const FileFacts& file, DocumentReading& out)
{
    const auto path = sidecarOf(file);
    if (!path)
        return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    if (ec || size > kMaxSidecar) {
        out.notes.emplace_back(kSidecarUnreadable);
        return;
    }
    std::string packet(static_cast<std::size_t>(size), '\0');
    std::ifstream in(*path, std::ios::binary);
    if (!in.read(packet.data(), static_cast<std::streamsize>(packet.size()))) {
        out.notes.emplace_back(kSidecarUnreadable);
        return;
    }
    // Exceptions are caught here because read() calls this function outside its own try block.
    try {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, packet) != 0) {
            out.notes.emplace_back(kSidecarUnreadable);
            return;
        }
        addXmp(xmp, "photo metadata (XMP sidecar)", "XMP sidecar " + path->filename().string(), kSidecarStrength, out);
    } catch (const std::exception&) {
        out.notes.emplace_back(kSidecarUnreadable);
    }
}

// Holds no state: results go into the caller's DocumentReading. The abandon flag is not consulted.
class ImageReader final : public Reader {
public:
    std::string_view name() const override { return "image"; }

    bool accepts(const FileFacts& file) const override
    {
        return std::find(std::begin(kImageExtensions), std::end(kImageExtensions), file.ext) !=
               std::end(kImageExtensions);
    }

    void read(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        // The sidecar is read even when the photo itself cannot be.
        try {
            addEmbedded(embeddedMetadata(file), out);
        } catch (const ReadError& e) {
            // Caught ahead of the general handler to keep the error's own wording; other
            // exceptions get the generic note.
            out.notes.emplace_back(e.what());
        } catch (const std::exception&) {
            out.notes.emplace_back(kUnreadable);
        }
        // Also runs after a failed parse above, so a PNG that libexiv2 rejects can still give its
        // text date.
        if (out.dates.empty() && file.ext == ".png")
            addPngCreationTime(file, out);
        addSidecar(file, out);
    }
};

} // namespace

// ImageReader is in the unnamed namespace, so other files obtain it through this function, as a
// plain Reader.
std::shared_ptr<const Reader> makeImageReader()
{
    return std::make_shared<ImageReader>();
}

} // namespace dw::engine::documents
