#pragma once

#include <string>

namespace dw::engine {

class Store;

// The warnings the user has acknowledged, by feature key.
namespace acknowledgements {

bool has(Store& store, const std::string& key);
// Records (or renews) the acknowledgement at `when`, an ISO 8601 UTC time.
void record(Store& store, const std::string& key, const std::string& when);
void forgetAll(Store& store);

} // namespace acknowledgements
} // namespace dw::engine
