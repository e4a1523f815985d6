#pragma once

#include <string>
#include <string_view>

namespace dw::engine {

class Store;

// The warnings the user has acknowledged, by feature key.
namespace acknowledgements {

bool has(Store& store, const std::string& key);
// Records (or renews) the acknowledgement at `when`, an ISO 8601 UTC time.
void record(Store& store, const std::string& key, const std::string& when);
void forgetAll(Store& store);

// The warning a setting waits for before it may be switched on: "location"
// for place_lookup, "ai" for ai_enabled, "media" for media_lookup; nullptr
// for any other setting.
const char* warningForSetting(std::string_view key);

} // namespace acknowledgements
} // namespace dw::engine
