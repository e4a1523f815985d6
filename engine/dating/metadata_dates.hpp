#pragma once

#include "dating/civil_date.hpp"
#include "dating/reading.hpp"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace dw::engine::dating {

// A date and time as a metadata field writes it, with what was given.
struct Stamp {
    CivilDate date;
    std::string time;   // "HH:MM:SS", empty when the field has none
    std::string offset; // "+02:00", "Z", empty when the field has none
};

// EXIF "yyyy:MM:dd HH:mm:ss" (also with "-" in the date part). All-zero and
// blank stamps, which cameras write when the clock was never set, give nothing.
std::optional<Stamp> parseExifStamp(std::string_view text);

// PDF "D:yyyyMMddHHmmssOHH'mm'" with every part after the year optional.
std::optional<Stamp> parsePdfStamp(std::string_view text);

// XMP / ISO 8601 "yyyy-MM-ddTHH:mm:ss(.sss)(Z|±HH:mm)", date-only allowed.
std::optional<Stamp> parseIsoStamp(std::string_view text);

// The local calendar day and time of a moment (seconds since the epoch).
Stamp localStamp(std::time_t seconds);

// The reading of a metadata stamp: its date and time, and why it is believed.
DateReading stampReading(const Stamp& stamp, const char* kind, std::string source, const char* confidence, int strength,
                         std::string evidence);

} // namespace dw::engine::dating
