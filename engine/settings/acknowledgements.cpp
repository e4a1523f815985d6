/*
 * Stores which warnings the user has confirmed, one row per warning key, and links settings to the
 * warning they depend on.
 */
#include "settings/acknowledgements.hpp"

#include "store/store.hpp"

namespace dw::engine::acknowledgements {

bool has(Store& store, const std::string& key)
{
    // Only the row's existence counts; the time is not read.
    return store.queryInt("SELECT 1 FROM warning_acknowledgements WHERE key = ?", key).has_value();
}

void record(Store& store, const std::string& key, const std::string& when)
{
    // The upsert needs the primary key on key; a repeat only renews the time.
    store.exec("INSERT INTO warning_acknowledgements (key, acknowledged_at) VALUES (?, ?) "
               "ON CONFLICT(key) DO UPDATE SET acknowledged_at = excluded.acknowledged_at",
               key, when);
}

const char* warningForSetting(std::string_view key)
{
    if (key == "place_lookup")
        return "location";
    if (key == "ai_enabled")
        return "ai";
    if (key == "media_lookup")
        return "media";
    return nullptr;
}

void forgetAll(Store& store)
{
    store.exec("DELETE FROM warning_acknowledgements");
}

} // namespace dw::engine::acknowledgements
