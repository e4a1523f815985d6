#pragma once

#include <string>
#include <string_view>

namespace dw::engine::texts {

// The language a text is written in, by its character n-grams against the
// language profiles that libexttextcat ships: an ISO 639 code ("en", "de",
// "pt"…), or empty when the text is too short or matches several languages
// too closely to tell. Only the first few kilobytes are read. Thread-safe.
std::string identifyLanguage(std::string_view text);

} // namespace dw::engine::texts
