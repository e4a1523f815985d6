/*
 * Streams bytes through libsodium's generic hash and writes the digest as 64 lowercase hex
 * characters. contentHash reads a file block by block into one hasher, so memory use doesn't grow
 * with the file's size.
 */
#include "base/content_hash.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace dw::engine {

ContentHasher::ContentHasher()
{
    // The function-local static runs sodium_init once, even when several threads construct their
    // first hasher together.
    static const int ready = sodium_init();
    (void)ready;
    crypto_generichash_init(&state_, nullptr, 0, 32);
}

void ContentHasher::update(const void* bytes, std::size_t size)
{
    crypto_generichash_update(&state_, static_cast<const unsigned char*>(bytes), static_cast<unsigned long long>(size));
}

std::string ContentHasher::hex()
{
    unsigned char digest[32];
    crypto_generichash_final(&state_, digest, sizeof digest);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(sizeof digest * 2);
    for (const unsigned char b : digest) {
        // High four bits first: 0xa7 becomes "a7".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string contentHash(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    ContentHasher hasher;
    std::vector<unsigned char> buffer(1 << 17);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // End of file; an empty file still gets a 64-character hash, unlike a failed read.
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return {};
        }
        hasher.update(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return hasher.hex();
}

} // namespace dw::engine
