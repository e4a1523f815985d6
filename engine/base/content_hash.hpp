#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <sodium.h>

namespace dw::engine {

// The hash that identifies a file's content: BLAKE2b-256, written as hex.
class ContentHasher {
public:
    ContentHasher();
    void update(const void* bytes, std::size_t size);
    std::string hex(); // once, after the last update

private:
    crypto_generichash_state state_;
};

// The content hash of `file`; empty when it cannot be read.
std::string contentHash(const std::filesystem::path& file);

} // namespace dw::engine
