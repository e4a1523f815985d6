#pragma once

#include <string>
#include <string_view>

namespace dw::engine {

// Text made fit for XML character data and attribute values; characters XML
// 1.0 cannot carry are dropped.
std::string xmlText(std::string_view text);

} // namespace dw::engine
