#pragma once

#include "protocol/json.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Readers for request params. A key that is absent or null takes the fallback
// (opt*) or fails with "Missing parameter 'key'." (require*). A value of the
// wrong type always fails with MethodError; it never falls back silently.
namespace dw::engine {

inline constexpr std::int64_t kIntMin = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kIntMax = std::numeric_limits<std::int64_t>::max();

std::string optString(const Json& params, std::string_view key, std::string_view fallback = {});
bool optBool(const Json& params, std::string_view key, bool fallback);
// Integers, and numbers without a fractional part (3.0), within [min, max].
std::int64_t optInt(const Json& params, std::string_view key, std::int64_t fallback, std::int64_t min = kIntMin,
                    std::int64_t max = kIntMax);
Json optObject(const Json& params, std::string_view key, const Json& fallback = Json::object());
Json optArray(const Json& params, std::string_view key, const Json& fallback = Json::array());

std::string requireString(const Json& params, std::string_view key);
bool requireBool(const Json& params, std::string_view key);
std::int64_t requireInt(const Json& params, std::string_view key, std::int64_t min = kIntMin,
                        std::int64_t max = kIntMax);
const Json& requireObject(const Json& params, std::string_view key);
const Json& requireArray(const Json& params, std::string_view key);

} // namespace dw::engine
