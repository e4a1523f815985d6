#pragma once

#include "protocol/json.hpp"

#include <iosfwd>
#include <optional>
#include <string_view>

namespace dw::engine {

class Context;
class Registry;

// Answers one request line. nullopt for a blank line, which gets no reply.
// Never throws: every failure becomes an error reply.
std::optional<Json> handleLine(std::string_view line, const Registry& registry, Context& context);

// Reads request lines until the input ends and writes one reply line for each
// (blank lines are skipped). Stops early only when the output fails.
void runLoop(std::istream& in, std::ostream& out, const Registry& registry, Context& context);

} // namespace dw::engine
