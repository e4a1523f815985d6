#pragma once

#include <string>
#include <vector>

namespace dw::engine {

class Context;
class Store;

namespace warnings {

// The feature keys that have a warning, in a fixed order.
std::vector<std::string> featureKeys();

// Forgets every acknowledged warning, so each is shown again before its
// feature is next switched on.
void resetAcknowledgements(Context& context);

// Creates the acknowledgement table (one schema step of the store).
void createSchema(Store& store);

} // namespace warnings
} // namespace dw::engine
