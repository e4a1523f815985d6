/*
 * Extracts the Exif and XMP blocks of a JPEG XL container by walking its boxes from the start of
 * the file, loading the metadata boxes and jumping over the others. Call looksLikeJxl first, as
 * embeddedMetadata does, because readJxlMetadata does not check the signature itself. A broken box
 * structure throws ReadError, whereas a compressed block that cannot be unpacked just comes out
 * empty.
 */
#include "documents/heif_metadata.hpp"
#include "documents/reader.hpp"

#include <brotli/decode.h>

#include <cstdint>
#include <memory>
#include <fstream>
#include <string>

namespace dw::engine::documents {

namespace {

// Itself a box of size 12 (0x0C) and type "JXL ", so the walk can start at offset 0 and pass over
// it like any other. It has no terminator, hence the explicit length where it is compared.
constexpr char kSignature[12] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, static_cast<char>(0x87), 0x0A};
// Applies to a box as stored and again to its decompressed content.
constexpr std::uint64_t kBlockLimit = 8u << 20;
constexpr int kMaxBoxes = 4096;
constexpr const char* kUnreadable = "The photo's metadata could not be read.";

std::uint64_t bigEndian(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// A Brotli-compressed box's content ("brob": the inner type, then the stream),
// never past the block limit; empty when it does not decompress.
std::string unbrotli(std::string_view packed)
{
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
    if (!state)
        return {};
    std::string out;
    const auto* next = reinterpret_cast<const std::uint8_t*>(packed.data());
    std::size_t available = packed.size();
    for (;;) {
        std::uint8_t buffer[16384];
        std::uint8_t* to = buffer;
        std::size_t room = sizeof buffer;
        const auto rc = BrotliDecoderDecompressStream(state.get(), &available, &next, &room, &to, nullptr);
        // room is what the decoder left unused, so only the bytes it wrote are appended.
        out.append(reinterpret_cast<char*>(buffer), sizeof buffer - room);
        // Tested after every piece of at most 16384 bytes, so a small stream that expands
        // enormously is dropped soon after passing the limit.
        if (out.size() > kBlockLimit)
            return {};
        if (rc == BROTLI_DECODER_RESULT_SUCCESS)
            return out;
        // All the input was handed over at once, so a request for more means a truncated stream
        // and is treated as an error.
        if (rc != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT)
            return {};
    }
}

} // namespace

bool looksLikeJxl(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char head[12];
    return in.read(head, sizeof head) && std::string_view(head, 12) == std::string_view(kSignature, 12);
}

HeifMetadata readJxlMetadata(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ReadError("The photo could not be opened.");
    in.seekg(0, std::ios::end);
    const auto end = static_cast<std::uint64_t>(in.tellg());
    HeifMetadata md;
    std::uint64_t at = 0;
    // The subtraction cannot wrap, as the size check below keeps at within end. Fewer than 8
    // trailing bytes are ignored, and reaching kMaxBoxes returns what was found so far.
    for (int n = 0; n < kMaxBoxes && end - at >= 8; ++n) {
        unsigned char h[16];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(h), 8))
            throw ReadError(kUnreadable);
        std::uint64_t size = bigEndian(h, 4);
        std::uint64_t header = 8;
        // Size 1 means the real size follows as 64 bits, making the header 16 bytes; size 0 means
        // the box runs to the end of the file.
        if (size == 1) {
            if (!in.read(reinterpret_cast<char*>(h + 8), 8))
                throw ReadError(kUnreadable);
            size = bigEndian(h + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        // A size below the header would make length wrap and could stall the walk. Comparing with
        // end - at avoids the overflow that at + size could have.
        if (size < header || size > end - at)
            throw ReadError(kUnreadable);
        const std::uint64_t length = size - header;
        std::string type(reinterpret_cast<char*>(h + 4), 4);
        if ((type == "Exif" || type == "xml " || type == "brob") && length <= kBlockLimit) {
            std::string block(static_cast<std::size_t>(length), '\0');
            if (!in.read(block.data(), static_cast<std::streamsize>(block.size())))
                throw ReadError(kUnreadable);
            // Encoders compress metadata boxes by default.
            if (type == "brob" && block.size() >= 4) {
                // The inner type replaces "brob", so the branches below treat the unpacked block
                // like a plain box.
                type = block.substr(0, 4);
                block = type == "Exif" || type == "xml " ? unbrotli(std::string_view(block).substr(4)) : std::string();
            }
            if (type == "xml ") {
                md.xmp = std::move(block);
            } else if (type == "Exif" && block.size() >= 4) {
                // The box starts with the offset of the TIFF header.
                const auto offset = bigEndian(reinterpret_cast<const unsigned char*>(block.data()), 4);
                // The offset counts from behind its own 4 bytes: 0 puts the TIFF header at byte 4,
                // and 6 puts it at byte 10.
                if (offset <= block.size() - 4)
                    md.exif = block.substr(4 + static_cast<std::size_t>(offset));
            }
        }
        // Counted from the start of the box, and the next seek is absolute, so it does not matter
        // how much of this box was read.
        at += size;
    }
    return md;
}

} // namespace dw::engine::documents
