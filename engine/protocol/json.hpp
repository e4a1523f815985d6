#pragma once

#include <nlohmann/json.hpp>

namespace dw::engine {

using Json = nlohmann::json;

} // namespace dw::engine
