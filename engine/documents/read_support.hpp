#pragma once

#include "dating/reading.hpp"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace dw::engine::documents {

// "2019-08-10 22:15:00" in UTC.
std::string utcText(std::time_t t);

// The reading of a moment a format keeps in UTC, on the local calendar day the
// user sees, with high confidence; nothing when that day is implausible.
std::optional<dating::DateReading> utcReading(std::time_t t, const char* kind, std::string source, int strength,
                                              std::string evidence);

// The first `limit` bytes of a file (all of a shorter one). Throws ReadError
// when it cannot be opened.
std::string readHead(const std::filesystem::path& file, std::size_t limit);

} // namespace dw::engine::documents
