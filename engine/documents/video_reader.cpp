#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/reader.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace dw::engine::documents {

namespace {

constexpr std::array<std::string_view, 6> kExtensions = {".mp4", ".mov", ".m4v", ".3gp", ".3g2", ".qt"};
// Seconds from 1904-01-01 (the container's epoch) to 1970-01-01.
constexpr std::int64_t kEpochShift = 2082844800;
constexpr int kMaxBoxes = 4096;

std::uint64_t bigEndian(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

struct Box {
    std::uint64_t start = 0;   // offset of the box's content
    std::uint64_t size = 0;    // size of the content
    std::string type;
};

// The next box header at `at` within [at, end), or nothing.
std::optional<Box> boxAt(std::ifstream& in, std::uint64_t at, std::uint64_t end)
{
    if (end < at || end - at < 8)
        return std::nullopt;
    unsigned char h[16];
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(h), 8))
        return std::nullopt;
    std::uint64_t size = bigEndian(h, 4);
    Box box;
    box.type.assign(reinterpret_cast<char*>(h + 4), 4);
    std::uint64_t header = 8;
    if (size == 1) {
        if (!in.read(reinterpret_cast<char*>(h + 8), 8))
            return std::nullopt;
        size = bigEndian(h + 8, 8);
        header = 16;
    } else if (size == 0) {
        size = end - at;
    }
    if (size < header || size > end - at)
        return std::nullopt;
    box.start = at + header;
    box.size = size - header;
    return box;
}

std::optional<Box> findChild(std::ifstream& in, std::uint64_t from, std::uint64_t end, std::string_view type)
{
    std::uint64_t at = from;
    for (int n = 0; n < kMaxBoxes; ++n) {
        const auto box = boxAt(in, at, end);
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        at = box->start + box->size;
    }
    return std::nullopt;
}

// MP4, MOV, M4V and 3GP files: the creation time of the movie header, which
// the format keeps in UTC; the date is that moment in local time.
class VideoReader final : public GuardedReader {
public:
    std::string_view name() const override { return "video"; }

    bool accepts(const FileFacts& file) const override
    {
        for (auto e : kExtensions) {
            if (file.ext == e)
                return true;
        }
        return false;
    }

    std::string_view failureText() const override { return "The video could not be read."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        std::ifstream in(file.path, std::ios::binary);
        if (!in)
            throw ReadError("The video could not be opened.");
        const std::uint64_t size = file.size;
        const auto moov = findChild(in, 0, size, "moov");
        if (!moov)
            throw ReadError("The video's header could not be found; the file may be damaged.");
        const auto mvhd = findChild(in, moov->start, moov->start + moov->size, "mvhd");
        if (!mvhd || mvhd->size < 24)
            throw ReadError("The video's header could not be read.");
        unsigned char b[32];
        in.clear();
        in.seekg(static_cast<std::streamoff>(mvhd->start));
        if (!in.read(reinterpret_cast<char*>(b), 24))
            throw ReadError("The video's header could not be read.");
        const int version = b[0];
        const std::uint64_t created = version == 1 ? bigEndian(b + 4, 8) : bigEndian(b + 4, 4);
        out.docClass = "video";
        if (created == 0 || created <= static_cast<std::uint64_t>(kEpochShift))
            return; // never set, or set to the epoch by a camera without a clock
        const std::int64_t unix = static_cast<std::int64_t>(created) - kEpochShift;
        const dating::Stamp local = dating::localStamp(static_cast<std::time_t>(unix));
        if (!dating::isPlausible(local.date))
            return;
        dating::DateReading r;
        r.date = local.date;
        r.time = local.time;
        r.kind = dating::evidence::kVideoCreated;
        r.source = "video metadata";
        r.confidence = dating::confidence::kHigh;
        r.strength = 85;
        const dating::Stamp utc = [&] {
            std::tm tm{};
            const std::time_t t = static_cast<std::time_t>(unix);
            gmtime_r(&t, &tm);
            char buf[32];
            std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
            return dating::Stamp{{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, buf, "Z"};
        }();
        r.evidence = "Movie header created " + dating::toIso(utc.date) + " " + utc.time + " UTC";
        out.dates.push_back(std::move(r));
    }
};

} // namespace

std::shared_ptr<const Reader> makeVideoReader()
{
    return std::make_shared<VideoReader>();
}

} // namespace dw::engine::documents
