/*
 * Turns a time_t into UTC text or into a date reading on the local calendar, and fetches the first
 * bytes of a file.
 */
#include "documents/read_support.hpp"

#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/reader.hpp"

#include <fstream>

namespace dw::engine::documents {

std::string utcText(std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::optional<dating::DateReading> utcReading(std::time_t t, const char* kind, std::string source, int strength,
                                              std::string evidence)
{
    const dating::Stamp local = dating::localStamp(t);
    // The test is on the local day, which can differ from the UTC day of the same moment.
    if (!dating::isPlausible(local.date))
        return std::nullopt;
    dating::DateReading r;
    r.date = local.date;
    r.time = local.time;
    r.kind = kind;
    r.source = std::move(source);
    r.confidence = dating::confidence::kHigh;
    r.strength = strength;
    r.evidence = std::move(evidence);
    return r;
}

std::string readHead(const std::filesystem::path& file, std::size_t limit)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ReadError("The file could not be opened.");
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the limit ends the read early: with limit 4096 and 100 bytes on disk,
    // gcount is 100 and the zero padding goes.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

} // namespace dw::engine::documents
