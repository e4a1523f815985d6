#pragma once

#include "documents/reader.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace dw::engine::documents::wire {

// Frames between the engine and its reader processes: a 4-byte little-endian
// length, then the body. Bodies are decoded with every length checked, so a
// worker that died half-way through a frame yields nothing, not garbage.

struct Request {
    FileFacts file;
    bool ocr = true;
};

std::string encodeRequest(const Request& request);
std::optional<Request> decodeRequest(std::string_view body);

std::string encodeReading(const DocumentReading& reading);
std::optional<DocumentReading> decodeReading(std::string_view body);

// The length of the frame at the start of `buffer` once it is complete (head
// included), else 0. `limit` bounds the body; a longer one is refused as -1.
long long completeFrame(std::string_view buffer, std::size_t limit);
inline constexpr std::size_t kHead = 4;

} // namespace dw::engine::documents::wire
