#pragma once

#include <filesystem>
#include <string>

namespace dw::engine::documents {

// The metadata blocks of a HEIF image's primary picture, as stored.
struct HeifMetadata {
    std::string exif; // a TIFF header and what follows, without the leading offset
    std::string xmp;  // the XMP packet
};

// Whether the file starts like a HEIF image (HEIC, HEIF, AVIF), whatever its name.
bool looksLikeHeif(const std::filesystem::path& file);

// Reads the primary image's Exif and XMP blocks; never the pixels. Throws
// ReadError when the file cannot be parsed.
HeifMetadata readHeifMetadata(const std::filesystem::path& file);

// Whether the file is a JPEG XL container (which may carry metadata boxes);
// a bare codestream carries none.
bool looksLikeJxl(const std::filesystem::path& file);

// The Exif and XMP boxes of a JPEG XL container. Throws ReadError when its
// boxes cannot be walked.
HeifMetadata readJxlMetadata(const std::filesystem::path& file);

} // namespace dw::engine::documents
