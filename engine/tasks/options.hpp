#pragma once

#include "protocol/json.hpp"

#include <string>
#include <vector>

// The option dictionary a task holds: its defaults, what may be stored, and
// the feature phrases ("chips") it earns.
namespace dw::engine::tasks {

// Every option with the value a missing key stands for.
const Json& defaults();

// `options` with every key that names a secret (API keys) removed, at any depth.
// A value that is not an object gives an empty object.
Json withoutSecrets(const Json& options);

// The feature phrases of a task, in a fixed order, derived from its options.
std::vector<std::string> chipsFor(const Json& options);

} // namespace dw::engine::tasks
