#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/lazy_library.hpp"
#include "documents/read_support.hpp"
#include "documents/reader.hpp"
#include "documents/word_text.hpp"

extern "C" {
#include <libavcodec/packet.h>
#include <libavcodec/version_major.h>
#include <libavformat/avformat.h>
#include <libavformat/version_major.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace dw::engine::documents {

namespace {

constexpr std::array<std::string_view, 20> kExtensions = {".mp4", ".mov", ".m4v", ".3gp",  ".3g2", ".qt",   ".avi",
                                                          ".wmv", ".asf", ".mkv", ".webm", ".mts", ".m2ts", ".m2t",
                                                          ".mod", ".tod", ".mpg", ".mpeg", ".vob", ".flv"};
// Sound recorded into the same MP4 container (voice memos, dictation) keeps the same creation time.
constexpr std::array<std::string_view, 2> kAudioExtensions = {".m4a", ".m4b"};

template <std::size_t N> bool isOneOf(std::string_view ext, const std::array<std::string_view, N>& list)
{
    return std::find(list.begin(), list.end(), ext) != list.end();
}

// The demuxers a video is read with.
constexpr const char* kFormats = "mov,matroska,avi,asf,mpegts,mpeg,flv";
// Camcorder streams are searched this far for their recording time.
constexpr int kMaxPackets = 400;
constexpr std::size_t kAsfHeaderLimit = 256 * 1024;
// 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kFileTimeShift = 116444736000000000ULL;

constexpr const char* kUnopened = "The video's header could not be found; the file may be damaged.";

// libavformat and what it brings (every codec library) take longer to load
// than the engine takes to start, so they are loaded on the first video read.
struct MediaLibrary {
    decltype(&avformat_alloc_context) allocContext = nullptr;
    decltype(&avformat_open_input) openInput = nullptr;
    decltype(&avformat_close_input) closeInput = nullptr;
    decltype(&av_read_frame) readFrame = nullptr;
    decltype(&av_dict_get) dictGet = nullptr;
    decltype(&av_dict_set) dictSet = nullptr;
    decltype(&av_dict_free) dictFree = nullptr;
    decltype(&av_packet_alloc) packetAlloc = nullptr;
    decltype(&av_packet_unref) packetUnref = nullptr;
    decltype(&av_packet_free) packetFree = nullptr;
};

const MediaLibrary* loadMediaLibrary()
{
    // The versions the reader was built against.
    static const LazyLibrary util("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR));
    static const LazyLibrary codec("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR));
    static const LazyLibrary format("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR));
    static MediaLibrary lib;
    decltype(&av_log_set_level) setLogLevel = nullptr;
    const bool ok = format.resolve("avformat_alloc_context", lib.allocContext) &&
                    format.resolve("avformat_open_input", lib.openInput) &&
                    format.resolve("avformat_close_input", lib.closeInput) &&
                    format.resolve("av_read_frame", lib.readFrame) && util.resolve("av_dict_get", lib.dictGet) &&
                    util.resolve("av_dict_set", lib.dictSet) && util.resolve("av_dict_free", lib.dictFree) &&
                    util.resolve("av_log_set_level", setLogLevel) &&
                    codec.resolve("av_packet_alloc", lib.packetAlloc) &&
                    codec.resolve("av_packet_unref", lib.packetUnref) &&
                    codec.resolve("av_packet_free", lib.packetFree);
    if (!ok)
        return nullptr;
    setLogLevel(AV_LOG_QUIET);
    return &lib;
}

const MediaLibrary& mediaLibrary()
{
    static const MediaLibrary* lib = loadMediaLibrary();
    if (!lib)
        throw ReadError("Videos cannot be read: the video library is missing.");
    return *lib;
}

struct Input {
    const MediaLibrary& av;
    AVFormatContext* ctx = nullptr;
    ~Input()
    {
        if (ctx)
            av.closeInput(&ctx);
    }
};

int interrupted(void* flag)
{
    return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

std::string tag(const MediaLibrary& av, const AVDictionary* metadata, const char* key)
{
    const AVDictionaryEntry* e = av.dictGet(metadata, key, nullptr, 0);
    return e && e->value ? std::string(e->value) : std::string();
}

void addUtc(std::time_t unix, const std::string& quote, DocumentReading& out)
{
    if (auto r = utcReading(unix, dating::evidence::kVideoCreated, "video metadata", 85,
                            quote + " " + utcText(unix) + " UTC"))
        out.dates.push_back(std::move(*r));
}

// A full "YYYY-MM-DD[ T]HH:MM:SS…" stamp; a bare year is no capture time.
std::optional<dating::Stamp> fullStamp(std::string raw)
{
    if (raw.size() < 10 || raw[4] != '-' || raw[7] != '-')
        return std::nullopt;
    if (raw.size() > 10 && raw[10] == ' ')
        raw[10] = 'T';
    return dating::parseIsoStamp(raw);
}

void addStamp(const dating::Stamp& stamp, int strength, std::string quote, DocumentReading& out)
{
    out.dates.push_back(dating::stampReading(stamp, dating::evidence::kVideoCreated, "video metadata",
                                             dating::confidence::kHigh, strength, std::move(quote)));
}

// The container's "creation_time": a UTC moment when it ends in "Z" (QuickTime,
// Matroska), the camera's own clock otherwise (an AVI's IDIT chunk).
bool addCreationTime(const std::string& raw, DocumentReading& out)
{
    const auto stamp = fullStamp(raw);
    if (!stamp || stamp->time.empty())
        return false;
    if (stamp->offset == "Z") {
        std::tm tm{};
        tm.tm_year = stamp->date.year - 1900;
        tm.tm_mon = stamp->date.month - 1;
        tm.tm_mday = stamp->date.day;
        tm.tm_hour = std::stoi(stamp->time.substr(0, 2));
        tm.tm_min = std::stoi(stamp->time.substr(3, 2));
        tm.tm_sec = std::stoi(stamp->time.substr(6, 2));
        addUtc(timegm(&tm), "Movie header created", out);
        return true;
    }
    addStamp(*stamp, 85, "Video recorded " + raw, out);
    return true;
}

// An ASF (WMV) file's creation date, from its File Properties object; the
// demuxer does not pass it on.
bool addAsfCreation(const std::filesystem::path& path, DocumentReading& out)
{
    static constexpr unsigned char kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                          0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    const std::string head = readHead(path, kAsfHeaderLimit);
    const auto at = head.find(std::string_view(reinterpret_cast<const char*>(kFileProperties), 16));
    // GUID, object size, file id, file size, then the creation date.
    if (at == std::string::npos || head.size() < at + 56)
        return false;
    const auto ticks = littleEndian(head.data() + at + 48, 8);
    if (ticks <= kFileTimeShift)
        return false;
    addUtc(static_cast<std::time_t>((ticks - kFileTimeShift) / 10000000ULL), "File properties created", out);
    return true;
}

int bcd(unsigned char b)
{
    const int hi = b >> 4, lo = b & 0x0F;
    return hi > 9 || lo > 9 ? -1 : hi * 10 + lo;
}

// The recording time camcorders (AVCHD) write into the H.264 stream: an
// unregistered SEI message "MDPM" whose tag 0x18 holds the zone, year and
// month and tag 0x19 the day and clock, all in BCD.
std::optional<dating::Stamp> mdpmStamp(const unsigned char* p, std::size_t n)
{
    static constexpr unsigned char kUuid[16] = {0x17, 0xEE, 0x8C, 0x60, 0xF8, 0x4D, 0x11, 0xD9,
                                                0x8C, 0xD6, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66};
    const std::string_view data(reinterpret_cast<const char*>(p), n);
    const auto at = data.find(std::string_view(reinterpret_cast<const char*>(kUuid), 16));
    if (at == std::string_view::npos || data.substr(at + 16, 4) != "MDPM")
        return std::nullopt;
    // The entries without the NAL unit's emulation-prevention bytes.
    std::string body;
    int zeros = 0;
    for (std::size_t i = at + 20; i < n && body.size() < 1 + 5 * 255; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (zeros >= 2 && c == 3) {
            zeros = 0;
            continue;
        }
        zeros = c == 0 ? zeros + 1 : 0;
        body += static_cast<char>(c);
    }
    if (body.empty())
        return std::nullopt;
    const std::size_t count = static_cast<unsigned char>(body[0]);
    const unsigned char* first = nullptr;
    const unsigned char* second = nullptr;
    for (std::size_t e = 0; e < count && 1 + 5 * e + 5 <= body.size(); ++e) {
        const auto* entry = reinterpret_cast<const unsigned char*>(body.data()) + 1 + 5 * e;
        if (entry[0] == 0x18)
            first = entry + 1;
        else if (entry[0] == 0x19)
            second = entry + 1;
    }
    if (!first || !second)
        return std::nullopt;
    const int century = bcd(first[1]), year = bcd(first[2]), month = bcd(first[3]);
    const int day = bcd(second[0]), hour = bcd(second[1]), minute = bcd(second[2]), sec = bcd(second[3]);
    if (century < 0 || year < 0 || month < 1 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        sec < 0 || sec > 60)
        return std::nullopt;
    dating::Stamp s;
    s.date = {century * 100 + year, month, day};
    if (!dating::isPlausible(s.date))
        return std::nullopt;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", hour, minute, sec);
    s.time = clock;
    // Zone byte: 0x20 west of Greenwich, 0x10 half an hour more, 0x0F whole hours.
    const unsigned char zone = first[0];
    if (zone != 0xFF && (zone & 0x80) == 0) {
        const int minutes = (zone & 0x0F) * 60 + ((zone & 0x10) ? 30 : 0);
        char off[8];
        std::snprintf(off, sizeof off, "%c%02d:%02d", (zone & 0x20) ? '-' : '+', minutes / 60, minutes % 60);
        s.offset = off;
    }
    return s;
}

bool addCamcorderTime(const MediaLibrary& av, AVFormatContext* ctx, const std::atomic<bool>& abandon,
                      DocumentReading& out)
{
    AVPacket* packet = av.packetAlloc();
    if (!packet)
        return false;
    bool found = false;
    for (int n = 0; n < kMaxPackets && !found && !abandon.load(std::memory_order_relaxed); ++n) {
        if (av.readFrame(ctx, packet) < 0)
            break;
        const AVStream* stream = ctx->streams[packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (const auto stamp = mdpmStamp(packet->data, static_cast<std::size_t>(packet->size))) {
                addStamp(*stamp, 85,
                         "Camcorder recorded " + dating::toIso(stamp->date) + " " + stamp->time +
                             (stamp->offset.empty() ? "" : " " + stamp->offset),
                         out);
                found = true;
            }
        }
        av.packetUnref(packet);
    }
    av.packetFree(&packet);
    return found;
}

// Video containers through libavformat: QuickTime's own creation date (local,
// with its zone) before the movie header's UTC time, Matroska's date, an AVI's
// recording time, a WMV's file creation date and a camcorder stream's
// recording time.
class VideoReader final : public GuardedReader {
public:
    std::string_view name() const override { return "video"; }

    bool accepts(const FileFacts& file) const override
    {
        return isOneOf(file.ext, kExtensions) || isOneOf(file.ext, kAudioExtensions);
    }

    std::string_view failureText() const override { return "The video could not be read."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>& abandon) const override
    {
        const MediaLibrary& av = mediaLibrary();
        Input input{av};
        input.ctx = av.allocContext();
        if (!input.ctx)
            throw ReadError("The video could not be read.");
        input.ctx->interrupt_callback.callback = interrupted;
        input.ctx->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(&abandon);
        // Only the file itself, through the container formats read here: a
        // playlist or a concatenation list must not send the library to other
        // files or to the network, and a name is never taken for a protocol.
        AVDictionary* options = nullptr;
        av.dictSet(&options, "protocol_whitelist", "file", 0);
        av.dictSet(&options, "format_whitelist", kFormats, 0);
        const std::string url = "file:" + file.path.string();
        // avformat_open_input frees the context when it fails.
        const int opened = av.openInput(&input.ctx, url.c_str(), nullptr, &options);
        av.dictFree(&options);
        if (opened < 0) {
            input.ctx = nullptr;
            throw ReadError(kUnopened);
        }
        AVFormatContext* ctx = input.ctx;
        // A sound recording keeps the class of its file name's extension.
        if (!isOneOf(file.ext, kAudioExtensions))
            out.docClass = "video";
        const std::string format = ctx->iformat && ctx->iformat->name ? ctx->iformat->name : "";
        const std::string apple = tag(av, ctx->metadata, "com.apple.quicktime.creationdate");
        if (const auto stamp = fullStamp(apple); stamp && !stamp->time.empty()) {
            addStamp(*stamp, 86, "QuickTime creation date " + apple, out);
            return;
        }
        if (addCreationTime(tag(av, ctx->metadata, "creation_time"), out))
            return;
        if (format == "asf" && addAsfCreation(file.path, out))
            return;
        if (format == "mpegts" && addCamcorderTime(av, ctx, abandon, out))
            return;
        // A bare recording date (an AVI's ICRD, a Matroska DATE tag).
        const std::string date = tag(av, ctx->metadata, "date");
        if (const auto stamp = fullStamp(date))
            addStamp(*stamp, 80, "Video dated " + date, out);
    }
};

} // namespace

std::shared_ptr<const Reader> makeVideoReader()
{
    return std::make_shared<VideoReader>();
}

} // namespace dw::engine::documents
