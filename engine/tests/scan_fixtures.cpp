/*
 * Makes the small input files that the tests scan and sets their times. A JPEG starts as a fixed
 * byte array and gains metadata through Exiv2 when the caller gives some; a PDF is put together as
 * text, with its byte offsets noted as it grows. Failed writes and failed time changes throw, so
 * that a test stops at its setup. Set the times last, since writing to a file changes them again.
 */
#include "scan_fixtures.hpp"

#include <exiv2/exiv2.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace dw::engine::test {

namespace {

// An 8×8 white JPEG without metadata.
const unsigned char kTinyJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01,
    0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x10, 0x0b, 0x0c, 0x0e, 0x0c, 0x0a, 0x10, 0x0e, 0x0d, 0x0e, 0x12,
    0x11, 0x10, 0x13, 0x18, 0x28, 0x1a, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1d, 0x28, 0x3a, 0x33, 0x3d,
    0x3c, 0x39, 0x33, 0x38, 0x37, 0x40, 0x48, 0x5c, 0x4e, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6d, 0x51,
    0x57, 0x5f, 0x62, 0x67, 0x68, 0x67, 0x3e, 0x4d, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5c, 0x65, 0x67, 0x63, 0xff,
    0xc0, 0x00, 0x0b, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0xff, 0xc4,
    0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x40, 0x7f, 0xff, 0xd9};

} // namespace

const std::string& tinyJpeg()
{
    // The length is passed because the bytes contain zeros; read as a C string, they would end
    // after the first four.
    static const std::string bytes(reinterpret_cast<const char*>(kTinyJpeg), sizeof kTinyJpeg);
    return bytes;
}

void writeJpeg(const std::filesystem::path& file, const std::map<std::string, std::string>& exif)
{
    {
        // The inner scope closes the stream, so the whole image is on disk before Exiv2 opens it
        // by name.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << tinyJpeg();
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
    }
    if (exif.empty())
        return;
    auto image = Exiv2::ImageFactory::open(file.string());
    image->readMetadata();
    Exiv2::ExifData data;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    for (const auto& [key, value] : exif) {
        if (key.rfind("Xmp.", 0) == 0)
            xmp[key] = value;
        else if (key.rfind("Iptc.", 0) == 0)
            iptc[key] = value;
        else
            data[key] = value;
    }
    image->setExifData(data);
    image->setXmpData(xmp);
    image->setIptcData(iptc);
    image->writeMetadata();
}

void writePdf(const std::filesystem::path& file, const std::string& info)
{
    // The order is fixed: index i becomes object i + 1, and the references "2 0 R", "3 0 R" and
    // "/Info 4 0 R" rely on it.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        info.empty() ? std::string("<< >>") : info,
    };
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended: the first is 9, the length of the header line, and
        // the second is 58.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto o : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes, so the space before the newline
        // counts.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << out;
    if (!f)
        throw std::runtime_error("cannot write " + file.string());
}

void backdate(const std::filesystem::path& file, std::time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set the times of " + file.string());
}

void backdateTree(const std::filesystem::path& root, std::time_t when)
{
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        // is_regular_file() follows links, so links need their own test to be left out.
        if (e.is_regular_file() && !e.is_symlink())
            backdate(e.path(), when);
    }
}

} // namespace dw::engine::test
