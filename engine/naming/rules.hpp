#pragma once

#include "naming/template.hpp"
#include "protocol/json.hpp"

#include <string>
#include <string_view>

namespace dw::engine::naming {

// Whether a sub-rule's condition holds: {"ext": [".pdf", "ai"]} against the
// file's extension (case and leading dot ignored), or {"token", "op", "value"}
// against the token's value with op "empty", "not_empty", "contains",
// "not_contains" or "is" (text compared without regard to case). Anything
// else does not hold.
bool conditionHolds(const Json& when, std::string_view ext, const TokenValues& values);

// The template for a file of `docClass`: the first enabled sub-rule of the
// class's enabled rule whose condition holds and whose template is not blank,
// else the class template when not blank, else `fileTemplate`. A rule entry may
// be a dictionary or, in the older form, a bare template text.
std::string chooseTemplate(const Json& fileRules, const std::string& fileTemplate, std::string_view docClass,
                           std::string_view ext, const TokenValues& values);

} // namespace dw::engine::naming
