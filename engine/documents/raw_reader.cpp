#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/camera_name.hpp"
#include "documents/reader.hpp"

#include <libraw/libraw.h>

#include <array>
#include <memory>
#include <string>

namespace dw::engine::documents {

namespace {

// Camera raw formats libexiv2 does not read; the image reader takes the rest.
constexpr std::array<std::string_view, 22> kExtensions = {
    ".cr3", ".iiq", ".x3f", ".3fr", ".fff", ".mef", ".mos", ".erf", ".kdc", ".dcr", ".rwl",
    ".srf", ".sr2", ".nrw", ".raw", ".rwz", ".cap", ".ari", ".bay", ".mdc", ".k25", ".qtk"};

std::string trimmed(const char* text)
{
    std::string s(text);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// Camera raw files through LibRaw: the capture time and the camera. Only the
// metadata is parsed; the pixels are never decoded.
class RawReader final : public GuardedReader {
public:
    std::string_view name() const override { return "raw"; }

    bool accepts(const FileFacts& file) const override
    {
        for (auto e : kExtensions) {
            if (file.ext == e)
                return true;
        }
        return false;
    }

    std::string_view failureText() const override { return "The raw photo could not be read."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        // The processor is large; it is never put on a worker's stack.
        auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
        const int rc = raw->open_file(file.path.c_str());
        const auto& id = raw->imgdata.idata;
        // A camera newer than the library: its metadata was still parsed.
        const bool parsed = rc == LIBRAW_SUCCESS || (rc == LIBRAW_FILE_UNSUPPORTED && id.make[0] != '\0');
        if (!parsed)
            throw ReadError("The raw photo could not be read; it may be damaged.");
        out.docClass = "photo";
        const std::string camera = cameraName(trimmed(id.make), trimmed(id.model));
        if (!camera.empty())
            out.fields["camera"] = camera;
        // The capture time as the camera's clock wrote it, made a moment in
        // local time by the library; taken back to that clock here.
        const std::time_t taken = raw->imgdata.other.timestamp;
        if (taken <= 0)
            return;
        const dating::Stamp stamp = dating::localStamp(taken);
        if (!dating::isPlausible(stamp.date))
            return;
        out.dates.push_back(dating::stampReading(stamp, dating::evidence::kExif, "photo metadata (raw)",
                                                 dating::confidence::kHigh, 90,
                                                 "Raw capture time " + dating::toIso(stamp.date) + " " + stamp.time));
    }
};

} // namespace

std::shared_ptr<const Reader> makeRawReader()
{
    return std::make_shared<RawReader>();
}

} // namespace dw::engine::documents
