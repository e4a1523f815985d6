/*
 * Guards the map of readings with one shared mutex: lookups and counting run side by side, while
 * storing and clearing wait for sole use.
 */
#include "jobs/read_cache.hpp"

namespace dw::engine::jobs {

std::shared_ptr<const documents::DocumentReading> ReadCache::find(const Identity& id) const
{
    std::shared_lock lock(mutex_);
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second;
}

void ReadCache::put(const Identity& id, std::shared_ptr<const documents::DocumentReading> reading)
{
    std::lock_guard lock(mutex_);
    // Whoever holds a replaced reading keeps it alive through their own pointer.
    entries_[id] = std::move(reading);
}

void ReadCache::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::size_t ReadCache::size() const
{
    std::shared_lock lock(mutex_);
    return entries_.size();
}

} // namespace dw::engine::jobs
