#pragma once

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

namespace dw::engine::test {

// The bytes of an 8×8 white JPEG without metadata.
const std::string& tinyJpeg();

// A small JPEG carrying the given EXIF (or "Xmp.…", "Iptc.…") values, written by libexiv2.
void writeJpeg(const std::filesystem::path& file, const std::map<std::string, std::string>& exif = {});

// A one-page PDF whose Info dictionary is `info` ("<< /Title (…) >>").
void writePdf(const std::filesystem::path& file, const std::string& info);

// Sets both file times; the scan leaves files changed in the last seconds alone.
inline constexpr std::time_t kLongAgo = 1700000000; // 2023-11-14
void backdate(const std::filesystem::path& file, std::time_t when = kLongAgo);
void backdateTree(const std::filesystem::path& root, std::time_t when = kLongAgo);

} // namespace dw::engine::test
