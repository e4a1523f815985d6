/*
 * Turns requests and readings into length-prefixed byte frames and back, for the socket between
 * engine and worker. Writer appends numbers lowest byte first and strings as length plus bytes,
 * then fills in the head; Reader takes a body apart with bounds checks. The encode and decode
 * functions of a pair must go through the same fields in the same order, since nothing in the body
 * marks them. completeFrame tells a receiver whether a whole frame has arrived.
 */
#include "documents/reading_wire.hpp"

#include <cstdint>
#include <cstring>

namespace dw::engine::documents::wire {

namespace {

class Writer {
public:
    // Room for the head, which finish fills once the body size is known.
    Writer() { out_.resize(kHead); }

    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void u64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    // Negative values survive as two's complement: -1, a moment just before 1970, travels as eight
    // 0xFF bytes.
    void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void str(std::string_view s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        out_.append(s);
    }

    // Writes the body size without the head: 300 bytes give 2C 01 00 00. The buffer is moved out,
    // so a Writer makes one frame.
    std::string finish()
    {
        const auto n = static_cast<std::uint32_t>(out_.size() - kHead);
        for (int i = 0; i < 4; ++i)
            out_[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        return std::move(out_);
    }

private:
    std::string out_;
};

// Failure sticks: after the first read past the end ok_ stays false and later reads give 0 or an
// empty string, so a decoder can read straight through and check once at the end.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && at_ == in_.size(); }

    std::uint64_t bytes(int n)
    {
        if (!ok_ || in_.size() - at_ < static_cast<std::size_t>(n)) {
            ok_ = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
        at_ += n;
        return v;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(bytes(1)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(bytes(4)); }
    std::uint64_t u64() { return bytes(8); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::string str()
    {
        const std::uint32_t n = u32();
        // Compared with what is left rather than by adding n to at_. at_ never passes the size, so
        // the subtraction cannot wrap.
        if (!ok_ || in_.size() - at_ < n) {
            ok_ = false;
            return {};
        }
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    // A count of items each at least `least` bytes long, refused when the
    // rest of the body cannot hold them.
    std::uint32_t count(std::size_t least)
    {
        // With 10 bytes left and `least` 4, a count of 2 passes and 3 is refused, before the
        // caller reserves memory or loops for it.
        const std::uint32_t n = u32();
        if (ok_ && n > (in_.size() - at_) / least)
            ok_ = false;
        return ok_ ? n : 0;
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Written first in both kinds of body; a decoder refuses any other value. A change to the fields
// or their order needs a new one.
constexpr std::uint8_t kVersion = 1;

} // namespace

std::string encodeRequest(const Request& request)
{
    Writer w;
    w.u8(kVersion);
    w.u8(request.ocr ? 1 : 0);
    const FileFacts& f = request.file;
    w.str(f.path.native());
    w.str(f.name);
    w.str(f.ext);
    w.u64(f.size);
    w.u64(f.dev);
    w.u64(f.ino);
    w.i64(f.mtimeNs);
    w.i64(f.btimeNs);
    return w.finish();
}

std::optional<Request> decodeRequest(std::string_view body)
{
    Reader r(body);
    if (r.u8() != kVersion)
        return std::nullopt;
    Request request;
    request.ocr = r.u8() != 0;
    FileFacts& f = request.file;
    f.path = r.str();
    f.name = r.str();
    f.ext = r.str();
    f.size = r.u64();
    f.dev = r.u64();
    f.ino = r.u64();
    f.mtimeNs = r.i64();
    f.btimeNs = r.i64();
    // Fails for a truncated body and for bytes left over.
    if (!r.atEnd())
        return std::nullopt;
    return request;
}

std::string encodeReading(const DocumentReading& reading)
{
    Writer w;
    w.u8(kVersion);
    w.u32(static_cast<std::uint32_t>(reading.dates.size()));
    for (const auto& d : reading.dates) {
        w.i32(d.date.year);
        w.i32(d.date.month);
        w.i32(d.date.day);
        w.str(d.time);
        w.str(d.kind);
        w.str(d.source);
        w.str(d.evidence);
        w.str(d.confidence);
        w.u8(d.ambiguous ? 1 : 0);
        w.i32(d.strength);
    }
    w.u32(static_cast<std::uint32_t>(reading.fields.size()));
    for (const auto& [key, value] : reading.fields) {
        w.str(key);
        w.str(value);
    }
    w.str(reading.docClass);
    w.u32(static_cast<std::uint32_t>(reading.notes.size()));
    for (const auto& note : reading.notes)
        w.str(note);
    w.str(reading.text);
    w.str(reading.textSource);
    return w.finish();
}

std::optional<DocumentReading> decodeReading(std::string_view body)
{
    Reader r(body);
    if (r.u8() != kVersion)
        return std::nullopt;
    DocumentReading out;
    // A date takes at least 38 bytes, a field 8, a note 4.
    const std::uint32_t dates = r.count(38);
    out.dates.reserve(dates);
    for (std::uint32_t i = 0; i < dates && r.ok(); ++i) {
        dating::DateReading d;
        d.date.year = r.i32();
        d.date.month = r.i32();
        d.date.day = r.i32();
        d.time = r.str();
        d.kind = r.str();
        d.source = r.str();
        d.evidence = r.str();
        d.confidence = r.str();
        d.ambiguous = r.u8() != 0;
        d.strength = r.i32();
        out.dates.push_back(std::move(d));
    }
    const std::uint32_t fields = r.count(8);
    for (std::uint32_t i = 0; i < fields && r.ok(); ++i) {
        // Read in a statement of its own: in an assignment the right side is evaluated first,
        // which would take the value before the key.
        std::string key = r.str();
        out.fields[std::move(key)] = r.str();
    }
    out.docClass = r.str();
    const std::uint32_t notes = r.count(4);
    for (std::uint32_t i = 0; i < notes && r.ok(); ++i)
        out.notes.push_back(r.str());
    out.text = r.str();
    out.textSource = r.str();
    if (!r.atEnd())
        return std::nullopt;
    return out;
}

long long completeFrame(std::string_view buffer, std::size_t limit)
{
    if (buffer.size() < kHead)
        return 0;
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < kHead; ++i)
        n |= static_cast<std::uint64_t>(static_cast<unsigned char>(buffer[i])) << (8 * i);
    // Refused as soon as the head is there, without collecting the body first.
    if (n > limit)
        return -1;
    return buffer.size() - kHead >= n ? static_cast<long long>(kHead + n) : 0;
}

} // namespace dw::engine::documents::wire
