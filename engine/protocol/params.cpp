/*
 * Turns a request's params into typed C++ values, or into an error text the user can read. A
 * public reader works in two steps: it finds the key, where a missing one yields a null pointer or
 * throws, and then passes the value to the converter for its type, which throws a MethodError
 * naming the key if the type is wrong. The converters are shared by the optional and the required
 * readers, so both accept the same values and word their errors alike. Nothing is kept between
 * calls.
 */
#include "protocol/params.hpp"

#include "protocol/method_error.hpp"

#include <cmath>

namespace dw::engine {

namespace {

// The value at key, or nullptr when absent or null.
const Json* lookup(const Json& params, std::string_view key)
{
    // Params that are not an object count as having no keys, so required readers report a missing
    // parameter and optional ones use their fallback.
    if (!params.is_object())
        return nullptr;
    auto it = params.find(key);
    if (it == params.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& present(const Json& params, std::string_view key)
{
    // Absent and null end in the same error, because lookup() reports both as nullptr.
    const Json* value = lookup(params, key);
    if (!value)
        throw MethodError("Missing parameter '" + std::string(key) + "'.");
    return *value;
}

[[noreturn]] void wrongType(std::string_view key, std::string_view what)
{
    throw MethodError("Parameter '" + std::string(key) + "' must be " + std::string(what) + ".");
}

std::string asString(const Json& value, std::string_view key)
{
    if (!value.is_string())
        wrongType(key, "a string");
    return value.get<std::string>();
}

bool asBool(const Json& value, std::string_view key)
{
    if (!value.is_boolean())
        wrongType(key, "true or false");
    return value.get<bool>();
}

// Accepts the three ways JSON holds a number and brings them to one signed 64-bit value before the
// range test. With min 1 and max 10, both 3 and 3.0 give 3, 3.5 is "a whole number" error, and 12
// fails with "between 1 and 10".
std::int64_t asInt(const Json& value, std::string_view key, std::int64_t min, std::int64_t max)
{
    // Words the error by which bounds are really set, so the user never sees the 64-bit limits as
    // if they were a rule. It always throws; the return type only lets callers write it as a
    // return.
    auto outOfRange = [&]() -> std::int64_t {
        if (min == kIntMin && max == kIntMax)
            throw MethodError("Parameter '" + std::string(key) + "' is out of range.");
        if (max == kIntMax)
            wrongType(key, "at least " + std::to_string(min));
        if (min == kIntMin)
            wrongType(key, "at most " + std::to_string(max));
        wrongType(key, "between " + std::to_string(min) + " and " + std::to_string(max));
    };
    std::int64_t n = 0;
    // Must be tested before is_number_integer(), which is also true for unsigned values. Otherwise
    // 9223372036854775808 would be read as signed and turn negative instead of being refused.
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(kIntMax))
            return outOfRange();
        n = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        n = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        // Infinity equals its own truncation, so it needs the separate isfinite test.
        if (!std::isfinite(d) || std::trunc(d) != d)
            wrongType(key, "a whole number");
        // 2^63 is exactly representable; anything at or past it does not fit.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return outOfRange();
        n = static_cast<std::int64_t>(d);
    } else {
        wrongType(key, "a whole number");
    }
    if (n < min || n > max)
        return outOfRange();
    return n;
}

const Json& asObject(const Json& value, std::string_view key)
{
    if (!value.is_object())
        wrongType(key, "an object");
    return value;
}

const Json& asArray(const Json& value, std::string_view key)
{
    if (!value.is_array())
        wrongType(key, "an array");
    return value;
}

} // namespace

std::string optString(const Json& params, std::string_view key, std::string_view fallback)
{
    const Json* v = lookup(params, key);
    return v ? asString(*v, key) : std::string(fallback);
}

bool optBool(const Json& params, std::string_view key, bool fallback)
{
    const Json* v = lookup(params, key);
    return v ? asBool(*v, key) : fallback;
}

// The fallback is returned as it is, without a check against min and max.
std::int64_t optInt(const Json& params, std::string_view key, std::int64_t fallback, std::int64_t min, std::int64_t max)
{
    const Json* v = lookup(params, key);
    return v ? asInt(*v, key, min, max) : fallback;
}

// Returns a copy, since the fallback may be the temporary made for the default argument; a
// reference to it would dangle.
Json optObject(const Json& params, std::string_view key, const Json& fallback)
{
    const Json* v = lookup(params, key);
    return v ? asObject(*v, key) : fallback;
}

Json optArray(const Json& params, std::string_view key, const Json& fallback)
{
    const Json* v = lookup(params, key);
    return v ? asArray(*v, key) : fallback;
}

std::string requireString(const Json& params, std::string_view key)
{
    return asString(present(params, key), key);
}

bool requireBool(const Json& params, std::string_view key)
{
    return asBool(present(params, key), key);
}

std::int64_t requireInt(const Json& params, std::string_view key, std::int64_t min, std::int64_t max)
{
    return asInt(present(params, key), key, min, max);
}

// The reference points into params, so it holds only while params lives and is unchanged.
const Json& requireObject(const Json& params, std::string_view key)
{
    return asObject(present(params, key), key);
}

const Json& requireArray(const Json& params, std::string_view key)
{
    return asArray(present(params, key), key);
}

} // namespace dw::engine
