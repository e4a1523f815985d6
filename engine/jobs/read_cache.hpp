#pragma once

#include "documents/reader.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace dw::engine::jobs {

// Readings of file contents by file identity (device, inode, size,
// modification time, and those of its sidecars): a file that has not
// changed is not read again. Safe to use from several threads.
class ReadCache {
public:
    struct Identity {
        std::uint64_t dev, ino, size;
        std::int64_t mtimeNs;
        std::int64_t sidecars = 0; // what the file's sidecars were like; 0: none
        bool operator==(const Identity&) const = default;
    };

    static Identity identityOf(const documents::FileFacts& facts)
    {
        return {facts.dev, facts.ino, facts.size, facts.mtimeNs, 0};
    }

    std::shared_ptr<const documents::DocumentReading> find(const Identity& id) const;
    void put(const Identity& id, std::shared_ptr<const documents::DocumentReading> reading);
    void clear();
    std::size_t size() const;

private:
    struct Hash {
        std::size_t operator()(const Identity& i) const noexcept
        {
            std::uint64_t h = i.ino * 0x9E3779B97F4A7C15ULL;
            h ^= i.dev + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2);
            h ^= i.size + (h << 6) + (h >> 2);
            h ^= static_cast<std::uint64_t>(i.mtimeNs) + (h << 6) + (h >> 2);
            h ^= static_cast<std::uint64_t>(i.sidecars) + (h << 6) + (h >> 2);
            return static_cast<std::size_t>(h);
        }
    };
    mutable std::shared_mutex mutex_;
    std::unordered_map<Identity, std::shared_ptr<const documents::DocumentReading>, Hash> entries_;
};

} // namespace dw::engine::jobs
