#pragma once

#include "protocol/json.hpp"

#include <string_view>

namespace dw::engine {

class Context;

namespace settings {

// The current value of a setting: the stored value, else its default; null
// for a key the store does not know.
Json value(Context& context, std::string_view key);

} // namespace settings
} // namespace dw::engine
