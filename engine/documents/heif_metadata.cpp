/*
 * Takes the Exif and XMP blocks out of a HEIF photo through libheif without decoding the picture.
 * libheif reads the file through the callbacks in kReader, which share one Source with the stream,
 * the position and the running total of bytes. readHeifMetadata returns the first usable block of
 * each kind and leaves a field empty when there is none; it throws ReadError when the file or its
 * primary image cannot be opened. looksLikeHeif tests only the leading bytes.
 */
#include "documents/heif_metadata.hpp"

#include "documents/reader.hpp"

#include <libheif/heif.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace dw::engine::documents {

namespace {

// Larger blocks are no camera's metadata.
constexpr std::size_t kMaxBlock = 4u << 20;
// Blocks of one kind looked at before giving up.
constexpr int kMaxBlocks = 16;
// What libheif may read of the file's boxes in all; the picture data is
// never read, so only a damaged file comes near it.
constexpr std::uint64_t kMaxRead = 64u << 20;

constexpr const char* kUnreadable = "The photo's metadata could not be read.";

// A bounded view of the file for libheif: reads past the file's end or past
// kMaxRead in all fail instead of waiting or allocating.
struct Source {
    std::ifstream in;
    std::int64_t size = 0;
    // Stays between 0 and size, which sourceRead relies on when it subtracts the two.
    std::int64_t position = 0;
    std::uint64_t readSoFar = 0;
};

std::int64_t sourcePosition(void* user)
{
    return static_cast<Source*>(user)->position;
}

int sourceRead(void* data, std::size_t size, void* user)
{
    auto* s = static_cast<Source*>(user);
    // Subtracting instead of adding keeps a huge size from overflowing: at position 90 of 100, a
    // request for 20 exceeds the 10 left and fails. The second sum cannot wrap, as size is already
    // known to fit the file.
    if (size > static_cast<std::uint64_t>(s->size - s->position) || s->readSoFar + size > kMaxRead)
        return 1;
    // An earlier failed read leaves error bits set, and seekg would then fail too.
    s->in.clear();
    s->in.seekg(s->position);
    if (!s->in.read(static_cast<char*>(data), static_cast<std::streamsize>(size)))
        return 1;
    s->position += static_cast<std::int64_t>(size);
    s->readSoFar += size;
    return 0;
}

int sourceSeek(std::int64_t position, void* user)
{
    auto* s = static_cast<Source*>(user);
    // The end itself is allowed; a read from there fails instead.
    if (position < 0 || position > s->size)
        return 1;
    s->position = position;
    return 0;
}

heif_reader_grow_status sourceGrow(std::int64_t target, void* user)
{
    // The file is complete from the start, so the answer is never to wait for more.
    return target <= static_cast<Source*>(user)->size ? heif_reader_grow_status_size_reached
                                                      : heif_reader_grow_status_size_beyond_eof;
}

// The 1 is the version of libheif's reader interface; the callbacks follow in the order of its
// fields.
const heif_reader kReader = {1, sourcePosition, sourceRead, sourceSeek, sourceGrow};

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};

// Returns an empty string for a block that is empty, too large or unreadable, so the caller's loop
// moves on to the next.
std::string block(const heif_image_handle* handle, heif_item_id id)
{
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size == 0 || size > kMaxBlock)
        return {};
    std::string data(size, '\0');
    if (heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok)
        return {};
    return data;
}

bool tiffHeader(const std::string& data, std::size_t at)
{
    // The explicit length 4 is needed because both signatures contain a zero byte. Eight bytes is
    // a full TIFF header.
    return data.size() >= at + 8 && (data.compare(at, 4, "II*\0", 4) == 0 || data.compare(at, 4, "MM\0*", 4) == 0);
}

// An Exif item starts with the offset of the TIFF header past its first four
// bytes; some writers leave the offset 0 and put "Exif\0\0" first.
std::string tiffPart(const std::string& item)
{
    if (item.size() < 12)
        return {};
    // Big-endian; the casts through uint8_t stop bytes above 127 from being sign-extended. Bytes 0
    // 0 0 6 before "Exif\0\0" give 6, so the header is looked for at 4 + 6 = 10.
    const std::uint32_t offset = (std::uint32_t(std::uint8_t(item[0])) << 24) |
                                 (std::uint32_t(std::uint8_t(item[1])) << 16) |
                                 (std::uint32_t(std::uint8_t(item[2])) << 8) | std::uint8_t(item[3]);
    if (offset <= item.size() - 4 && tiffHeader(item, 4 + offset))
        return item.substr(4 + offset);
    if (item.compare(4, 6, "Exif\0\0", 6) == 0 && tiffHeader(item, 10))
        return item.substr(10);
    return {};
}

} // namespace

bool looksLikeHeif(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::array<char, 64> head{};
    in.read(head.data(), head.size());
    const auto n = static_cast<int>(in.gcount());
    // Also covers a file that did not open, where gcount is 0.
    if (n < 12)
        return false;
    const auto kind = heif_check_filetype(reinterpret_cast<const std::uint8_t*>(head.data()), n);
    // A file whose codec libheif lacks still counts, since only its metadata is wanted.
    return kind == heif_filetype_yes_supported || kind == heif_filetype_yes_unsupported;
}

HeifMetadata readHeifMetadata(const std::filesystem::path& file)
{
    // Declared before the context, which reads through it, so that it is destroyed after it.
    Source source;
    source.in.open(file, std::ios::binary);
    if (!source.in)
        throw ReadError("The photo could not be opened.");
    source.in.seekg(0, std::ios::end);
    source.size = static_cast<std::int64_t>(source.in.tellg());
    if (source.size <= 0)
        throw ReadError(kUnreadable);

    // Once, before contexts are made on several threads.
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    if (!initialised)
        throw ReadError(kUnreadable);
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        throw ReadError(kUnreadable);
    if (heif_context_read_from_reader(context.get(), &kReader, &source, nullptr).code != heif_error_Ok)
        throw ReadError(kUnreadable);
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok || !raw)
        throw ReadError(kUnreadable);
    std::unique_ptr<heif_image_handle, HandleFree> handle(raw);

    HeifMetadata out;
    std::array<heif_item_id, kMaxBlocks> ids{};
    int count = heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "Exif", ids.data(), kMaxBlocks);
    // A block without a TIFF header leaves exif empty, and the next one is tried.
    for (int i = 0; i < count && out.exif.empty(); ++i)
        out.exif = tiffPart(block(handle.get(), ids[i]));
    count = heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "mime", ids.data(), kMaxBlocks);
    for (int i = 0; i < count && out.xmp.empty(); ++i) {
        const char* type = heif_image_handle_get_metadata_content_type(handle.get(), ids[i]);
        // XMP is stored under this type; other mime items are passed over.
        if (type && std::strcmp(type, "application/rdf+xml") == 0)
            out.xmp = block(handle.get(), ids[i]);
    }
    return out;
}

} // namespace dw::engine::documents
