#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::naming {

using TokenValues = std::map<std::string, std::string, std::less<>>;

// The names of the {tokens} in a text, in order, repeats kept: ASCII letters,
// digits and underscores between braces.
std::vector<std::string> tokenNames(std::string_view text);

// Fills in a template. A token with nothing to say (absent or empty) disappears
// and takes its separators with it: separators on both sides of it shrink to
// the first one, and at either end of the name they go entirely. Separators are
// blanks, "-", "_", ".", ",", ";" and the user's token separator. Literal text
// stays as written; the result is trimmed of blanks. Values are used as given
// (make them safe first).
std::string renderTemplate(std::string_view tmpl, const TokenValues& values, std::string_view separator);

} // namespace dw::engine::naming
