#include "dating/metadata_dates.hpp"
#include "documents/reader.hpp"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <array>
#include <cctype>

namespace dw::engine::documents {

namespace {

using namespace dating;

constexpr std::array<std::string_view, 20> kImageExtensions = {
    ".jpg", ".jpeg", ".tif", ".tiff", ".png", ".webp", ".dng", ".cr2", ".nef", ".arw",
    ".orf", ".rw2",  ".pef", ".srw",  ".raf", ".jp2",  ".gif", ".bmp", ".crw", ".mrw"};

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

void addExif(const Exiv2::ExifData& exif, const char* field, const char* label, const char* subsec,
             const char* offset, int strength, DocumentReading& out)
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

class ImageReader final : public Reader {
public:
    std::string_view name() const override { return "image"; }

    bool accepts(const FileFacts& file) const override
    {
        for (auto ext : kImageExtensions) {
            if (file.ext == ext)
                return true;
        }
        return false;
    }

    void read(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        try {
            auto image = Exiv2::ImageFactory::open(file.path.string());
            if (!image.get())
                throw ReadError("The photo's metadata could not be read.");
            image->readMetadata();
            const Exiv2::ExifData& exif = image->exifData();
            addExif(exif, "Exif.Photo.DateTimeOriginal", "DateTimeOriginal", "Exif.Photo.SubSecTimeOriginal",
                    "Exif.Photo.OffsetTimeOriginal", 90, out);
            addExif(exif, "Exif.Photo.DateTimeDigitized", "CreateDate", "Exif.Photo.SubSecTimeDigitized",
                    "Exif.Photo.OffsetTimeDigitized", 85, out);
            const Exiv2::XmpData& xmp = image->xmpData();
            for (const char* key : {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated", "Xmp.xmp.CreateDate"}) {
                const std::string raw = xmpText(xmp, key);
                if (const auto stamp = parseIsoStamp(raw)) {
                    out.dates.push_back(stampReading(*stamp, evidence::kExif, "photo metadata (XMP)",
                                                     confidence::kHigh, 80, std::string("XMP ") + (key + 4) + " " + raw));
                    break;
                }
            }
            // IPTC's creation date, for pictures that carry nothing newer.
            const Exiv2::IptcData& iptc = image->iptcData();
            const auto created = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.DateCreated"));
            if (created != iptc.end()) {
                const std::string raw = trimmed(created->toString());
                if (auto stamp = parseIsoStamp(raw)) {
                    const auto time = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.TimeCreated"));
                    stamp->time = time != iptc.end() ? trimmed(time->toString()).substr(0, 8) : std::string();
                    out.dates.push_back(stampReading(*stamp, evidence::kExif, "photo metadata (IPTC)",
                                                     confidence::kHigh, 78, "IPTC DateCreated " + raw));
                }
            }
            std::string make = trimmed(exifText(exif, "Exif.Image.Make"));
            std::string model = trimmed(exifText(exif, "Exif.Image.Model"));
            // "NIKON CORPORATION" + "NIKON D70" is just "NIKON D70".
            const std::string brand = make.substr(0, make.find(' '));
            const auto startsWith = [](const std::string& text, const std::string& prefix) {
                return text.size() >= prefix.size() &&
                       std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
                           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                       });
            };
            if (!make.empty() && !model.empty() && !startsWith(model, brand))
                model = make + " " + model;
            if (!model.empty())
                out.fields["camera"] = model;
            else if (!make.empty())
                out.fields["camera"] = make;
        } catch (const ReadError&) {
            throw;
        } catch (const std::exception&) {
            throw ReadError("The photo's metadata could not be read.");
        }
    }
};

} // namespace

std::shared_ptr<const Reader> makeImageReader()
{
    return std::make_shared<ImageReader>();
}

} // namespace dw::engine::documents
