#pragma once

#include <string>
#include <vector>

namespace dw::engine {

class Context;

namespace warnings {

// The feature keys that have a warning, in a fixed order.
std::vector<std::string> featureKeys();

// Forgets every acknowledged warning, so each is shown again before its
// feature is next switched on.
void resetAcknowledgements(Context& context);

} // namespace warnings
} // namespace dw::engine
