/*
 * Reads the camera name and capture time from raw photos. LibRaw does the work and is loaded at
 * run time on first use, with its functions reached through a small table of pointers. When it
 * cannot parse an X3F file, a parser here reads that format's property section directly. Both ways
 * set the same fields and pass the capture time through one function, which drops implausible
 * dates.
 */
#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/camera_name.hpp"
#include "documents/lazy_library.hpp"
#include "documents/reader.hpp"
#include "documents/text_extract.hpp"
#include "documents/word_text.hpp"

#include <libraw/libraw.h>
#include <libraw/libraw_version.h>

// Two steps are needed: # does not expand its argument, so the outer macro expands it first. With
// the library number defined as 23, a single macro would give the macro's name instead of "23".
#define RAW_TOSTRING(s) #s
#define RAW_STRINGIFY(s) RAW_TOSTRING(s)

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace dw::engine::documents {

namespace {

// Camera raw formats libexiv2 does not read; the image reader takes the rest.
constexpr std::uint64_t kMaxPropertyBytes = 1 << 20;

constexpr std::array<std::string_view, 22> kExtensions = {
    ".cr3", ".iiq", ".x3f", ".3fr", ".fff", ".mef", ".mos", ".erf", ".kdc", ".dcr", ".rwl",
    ".srf", ".sr2", ".nrw", ".raw", ".rwz", ".cap", ".ari", ".bay", ".mdc", ".k25", ".qtk"};

// The text has to end in a zero byte, as the string is built from a bare pointer.
std::string trimmed(const char* text)
{
    std::string s(text);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

void addCaptureTime(const dating::Stamp& stamp, DocumentReading& out)
{
    if (!dating::isPlausible(stamp.date))
        return;
    out.dates.push_back(dating::stampReading(stamp, dating::evidence::kExif, "photo metadata (raw)",
                                             dating::confidence::kHigh, 90,
                                             "Raw capture time " + dating::toIso(stamp.date) + " " + stamp.time));
}

// The caller must have checked that four bytes exist at this offset.
std::uint32_t le32(const std::string& b, std::size_t at)
{
    return static_cast<std::uint32_t>(littleEndian(b.data() + at, 4));
}

// The properties of a Sigma X3F file (its PROP section: names and values in
// UTF-16), which this LibRaw leaves out: the camera and the capture time.
std::map<std::string, std::string> x3fProperties(const std::filesystem::path& path, std::uint64_t size)
{
    std::map<std::string, std::string> props;
    // The upper bound fits the format's 32-bit offsets; the lower one also keeps size - 4 from
    // wrapping below.
    if (size < 40 || size > (1ULL << 32))
        return props;
    std::ifstream in(path, std::ios::binary);
    // Returns exactly n bytes or an empty string, so callers check only the size. The stream state
    // is cleared first because one failed read would make each later seek and read fail.
    const auto readAt = [&](std::uint64_t at, std::size_t n) {
        std::string b(n, '\0');
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(b.data(), static_cast<std::streamsize>(n)))
            b.clear();
        return b;
    };
    if (readAt(0, 4) != "FOVb")
        return props;
    // The last four bytes of the file hold the offset of the directory.
    const std::string tail = readAt(size - 4, 4);
    if (tail.size() != 4)
        return props;
    const std::uint64_t dirAt = le32(tail, 0);
    const std::string dir = readAt(dirAt, 12);
    if (dir.size() != 12 || dir.compare(0, 4, "SECd") != 0)
        return props;
    // Capped at 64 entries of 12 bytes, so a damaged count can ask for no more than 768 bytes.
    const std::uint32_t entries = std::min<std::uint32_t>(le32(dir, 8), 64);
    const std::string table = readAt(dirAt + 12, 12 * entries);
    // A table that could not be read in full is empty, which fails the size test and skips the
    // loop.
    for (std::uint32_t e = 0; e < entries && table.size() == 12 * entries; ++e) {
        if (table.compare(12 * e + 8, 4, "PROP") != 0)
            continue;
        const std::uint64_t at = le32(table, 12 * e), length = le32(table, 12 * e + 4);
        // A section needs its 24-byte header. The sum is made in 64 bits, so a large offset and
        // length cannot wrap past the size test.
        if (length < 24 || length > kMaxPropertyBytes || at + length > size)
            return props;
        const std::string sec = readAt(at, static_cast<std::size_t>(length));
        if (sec.size() != length || sec.compare(0, 4, "SECp") != 0 || le32(sec, 12) != 0)
            return props; // only the UTF-16 form is known
        const std::uint64_t count = le32(sec, 8);
        // Each property takes eight bytes of offsets after the header: ten properties put the
        // characters at 24 + 80 = 104. The test that follows also keeps the offset reads in the
        // loop below inside the section.
        const std::uint64_t charsAt = 24 + 8 * count;
        if (charsAt > sec.size())
            return props;
        const std::string_view chars = std::string_view(sec).substr(static_cast<std::size_t>(charsAt));
        // Offsets count UTF-16 units from the start of the characters, so index 5 starts at byte
        // 10. An index past the end gives an empty string.
        const auto text = [&](std::uint64_t index) {
            std::string out;
            for (std::uint64_t i = 2 * index; i + 1 < chars.size(); i += 2) {
                const auto c = static_cast<char32_t>(littleEndian(chars.data() + i, 2));
                if (c == 0)
                    break;
                appendUtf8(out, c);
            }
            return out;
        };
        // Each pair holds the offset of the name and then of the value. A repeated name keeps its
        // last value.
        for (std::uint64_t k = 0; k < count; ++k)
            props[text(le32(sec, 24 + 8 * k))] = text(le32(sec, 24 + 8 * k + 4));
        return props;
    }
    return props;
}

void addX3f(const FileFacts& file, DocumentReading& out)
{
    const auto props = x3fProperties(file.path, file.size);
    // An empty map stands for each kind of failure in the parser, so they share one message.
    if (props.empty())
        throw ReadError("The raw photo could not be read; it may be damaged.");
    out.docClass = "photo";
    const auto value = [&](const char* key) {
        const auto it = props.find(key);
        return it == props.end() ? std::string() : it->second;
    };
    if (const std::string camera = cameraName(value("CAMMANUF"), value("CAMMODEL")); !camera.empty())
        out.fields["camera"] = camera;
    // Seconds the camera counts as if its clock were UTC: the clock as written.
    const std::string time = value("TIME");
    // At most twelve digits and nothing else, so stoll can neither throw nor overflow. Without a
    // usable time the camera name is still kept.
    if (time.empty() || time.size() > 12 || time.find_first_not_of("0123456789") != std::string::npos)
        return;
    const std::time_t taken = static_cast<std::time_t>(std::stoll(time));
    std::tm tm{};
    // Read as UTC so that the local zone does not shift the camera's clock: 1500000000 gives
    // 2017-07-14 02:40:00 on any machine.
    gmtime_r(&taken, &tm);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &tm);
    if (taken > 0)
        addCaptureTime({{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, clock, ""}, out);
}

// LibRaw's C interface, loaded on the first raw file: it and what it brings
// would add to every engine and worker start.
struct RawLibrary {
    // The pointer types come from the header's own declarations, so they follow the installed
    // header.
    decltype(&libraw_init) init = nullptr;
    decltype(&libraw_open_file) openFile = nullptr;
    decltype(&libraw_close) close = nullptr;
};

const RawLibrary& rawLibrary()
{
    // Runs once, even with several threads. A failed load is remembered as null, so every later
    // call throws without trying again.
    static const RawLibrary* lib = []() -> const RawLibrary* {
        // Carries the library number of the headers, because the reader accesses libraw_data_t
        // directly and its layout must match. It is static because the resolved pointers lead into
        // the loaded library.
        static const LazyLibrary so("libraw_r.so." RAW_STRINGIFY(LIBRAW_SHLIB_CURRENT));
        static RawLibrary api;
        if (!so.resolve("libraw_init", api.init) || !so.resolve("libraw_open_file", api.openFile) ||
            !so.resolve("libraw_close", api.close))
            return nullptr;
        return &api;
    }();
    if (!lib)
        throw ReadError("Raw photos cannot be read: the raw photo library is missing.");
    return *lib;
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
        const RawLibrary& lib = rawLibrary();
        // The library's own close function is the deleter, so the handle is released on the
        // throwing paths too. It is not called when init returned null.
        const std::unique_ptr<libraw_data_t, void (*)(libraw_data_t*)> raw(lib.init(LIBRAW_OPTIONS_NONE), lib.close);
        if (!raw)
            throw ReadError("The raw photo could not be read.");
        const int rc = lib.openFile(raw.get(), file.path.c_str());
        const auto& id = raw->idata;
        // A camera newer than the library: its metadata was still parsed.
        const bool parsed = rc == LIBRAW_SUCCESS || (rc == LIBRAW_FILE_UNSUPPORTED && id.make[0] != '\0');
        // An X3F file that LibRaw did parse goes on below like the other formats.
        if (!parsed && file.ext == ".x3f") {
            addX3f(file, out);
            return;
        }
        if (!parsed)
            throw ReadError("The raw photo could not be read; it may be damaged.");
        out.docClass = "photo";
        const std::string camera = cameraName(trimmed(id.make), trimmed(id.model));
        if (!camera.empty())
            out.fields["camera"] = camera;
        // The capture time as the camera's clock wrote it, made a moment in
        // local time by the library; taken back to that clock here.
        const std::time_t taken = raw->other.timestamp;
        // Zero means no capture time was found; the reading then keeps its class and camera but
        // gets no date.
        if (taken > 0)
            addCaptureTime(dating::localStamp(taken), out);
    }
};

} // namespace

std::shared_ptr<const Reader> makeRawReader()
{
    return std::make_shared<RawReader>();
}

} // namespace dw::engine::documents
