/*
 * Table-driven tests for the parameter readers: each row pairs a JSON object and a bound reader
 * call with either the value it must return or the exact error text it must throw. The small
 * factories below turn a key, and where it applies a range or fallback, into a callable of one
 * shape, so one test body can run every reader. The optional readers' fallbacks are fixed there,
 * so an expected "dflt", -1 or true in a row comes from the factory and not from the row's JSON.
 */
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace dw::engine {
namespace {

// One table row. Field order matters because rows are written as positional aggregates, and
// `error` comes last with a default so that rows expecting a value can leave it out.
struct ReadCase {
    const char* name;
    Json params;
    // Wraps the reader with its key and options already bound. Returning Json lets strings,
    // booleans, integers and containers share one comparison.
    std::function<Json(const Json&)> read;
    Json expected;          // when error is empty
    std::string error = {}; // the exact MethodError text
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ReadCase. It makes a failure show the row's name instead of a dump of the object's bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParamReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ParamReaderTest, ReadsOrFails)
{
    const ReadCase& c = GetParam();
    // The error text picks the branch, so a row with an error never has its `expected` looked at;
    // those rows pass nullptr, which is JSON null, just to fill the position.
    if (c.error.empty()) {
        EXPECT_EQ(c.read(c.params), c.expected);
        return;
    }
    try {
        Json got = c.read(c.params);
        // Reached only when the reader returned instead of throwing. ADD_FAILURE records the
        // failure and carries on, and the dumped value shows what was wrongly accepted.
        ADD_FAILURE() << "expected \"" << c.error << "\", got " << got.dump();
    } catch (const MethodError& e) {
        // The whole message is compared, so rewording an error in the readers means changing the
        // rows here too. An exception of another type is not caught and fails the test.
        EXPECT_EQ(std::string(e.what()), c.error);
    }
}

// Shared input with one key per kind of value. `big` is 2^64 - 1, which fits only an unsigned
// 64-bit integer, and `huge` is a float above 2^63, so the two reach the range check as different
// number types. Rows for absent keys rely on `missing`, `path`, `dry_run`, `limit` and `task` not
// being added here.
const Json kParams = Json::parse(R"({
    "name": "invoice.pdf", "empty": "", "flag": true, "off": false, "n": 42, "neg": -3, "whole": 7.0,
    "half": 7.5, "big": 18446744073709551615, "huge": 1e19, "nothing": null, "obj": {"a": 1}, "arr": [1, "b"],
    "text_num": "5"
})");

// The factories capture string_views by value, which copies the view but not the characters. The
// key and fallback must therefore outlive the test run; string literals do, a temporary
// std::string would not.
auto str(std::string_view key, std::string_view fallback = "dflt")
{
    return [=](const Json& p) -> Json { return optString(p, key, fallback); };
}
auto reqStr(std::string_view key)
{
    return [=](const Json& p) -> Json { return requireString(p, key); };
}
auto boolean(std::string_view key)
{
    // The fallback is true so that the row reading a stored false can tell the two apart.
    return [=](const Json& p) -> Json { return optBool(p, key, true); };
}
auto reqBool(std::string_view key)
{
    return [=](const Json& p) -> Json { return requireBool(p, key); };
}
// Leaving a bound at its default means no limit on that side, and the error wording follows from
// which bounds were given.
auto integer(std::string_view key, std::int64_t min = kIntMin, std::int64_t max = kIntMax)
{
    // The fallback -1 lies outside ranges such as 0 to 10, which lets a row show that a fallback
    // is returned without a range check.
    return [=](const Json& p) -> Json { return optInt(p, key, -1, min, max); };
}
auto reqInt(std::string_view key, std::int64_t min = kIntMin, std::int64_t max = kIntMax)
{
    return [=](const Json& p) -> Json { return requireInt(p, key, min, max); };
}
auto object(std::string_view key)
{
    // The doubled braces make a JSON object with one member, a value that no key in kParams holds,
    // so a result equal to it must be the fallback.
    return [=](const Json& p) -> Json { return optObject(p, key, Json{{"default", true}}); };
}
auto reqObject(std::string_view key)
{
    return [=](const Json& p) -> Json { return requireObject(p, key); };
}
auto array(std::string_view key)
{
    // Json::array is spelled out so that a single element stays an array whatever the brace rules
    // would make of it.
    return [=](const Json& p) -> Json { return optArray(p, key, Json::array({"default"})); };
}
auto reqArray(std::string_view key)
{
    return [=](const Json& p) -> Json { return requireArray(p, key); };
}

// A null value counts as absent: the optional reader gives its fallback and the required one
// reports a missing parameter, not a wrong type. The last argument names each test after its row,
// so names must be unique within a suite and use only letters, digits and underscores. The prefix
// keeps suites apart, which is why AbsentTakesFallback can recur.
INSTANTIATE_TEST_SUITE_P(
    Strings, ParamReaderTest,
    ::testing::Values(ReadCase{"Present", kParams, str("name"), "invoice.pdf"},
                      ReadCase{"EmptyIsAValue", kParams, str("empty"), ""},
                      ReadCase{"AbsentTakesFallback", kParams, str("missing"), "dflt"},
                      ReadCase{"NullTakesFallback", kParams, str("nothing"), "dflt"},
                      ReadCase{"NumberIsNoString", kParams, str("n"), nullptr, "Parameter 'n' must be a string."},
                      ReadCase{"RequiredPresent", kParams, reqStr("name"), "invoice.pdf"},
                      ReadCase{"RequiredAbsent", kParams, reqStr("path"), nullptr, "Missing parameter 'path'."},
                      ReadCase{"RequiredNull", kParams, reqStr("nothing"), nullptr, "Missing parameter 'nothing'."},
                      ReadCase{"RequiredWrongType", kParams, reqStr("obj"), nullptr,
                               "Parameter 'obj' must be a string."}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no truthiness: the number 42 and a string are both refused rather than converted.
INSTANTIATE_TEST_SUITE_P(Bools, ParamReaderTest,
                         ::testing::Values(ReadCase{"False", kParams, boolean("off"), false},
                                           ReadCase{"AbsentTakesFallback", kParams, boolean("missing"), true},
                                           ReadCase{"NumberIsNoBool", kParams, boolean("n"), nullptr,
                                                    "Parameter 'n' must be true or false."},
                                           ReadCase{"StringIsNoBool", kParams, boolean("name"), nullptr,
                                                    "Parameter 'name' must be true or false."},
                                           ReadCase{"RequiredPresent", kParams, reqBool("flag"), true},
                                           ReadCase{"RequiredAbsent", kParams, reqBool("dry_run"), nullptr,
                                                    "Missing parameter 'dry_run'."}),
                         [](const auto& info) { return std::string(info.param.name); });

// A float is accepted when it has no fraction, so 7.0 reads as 7 while 7.5 fails. Limits are
// inclusive, as 42 passes with a maximum of 42. 2^63 as a float needs its own row because the
// largest int64, 2^63 - 1, rounds up to that same double, so a plain comparison in floating point
// would let it through and the conversion would overflow. With both limits the message says
// "between"; with one it says "at least" or "at most".
INSTANTIATE_TEST_SUITE_P(
    Ints, ParamReaderTest,
    ::testing::Values(
        ReadCase{"Positive", kParams, integer("n"), 42}, ReadCase{"Negative", kParams, integer("neg"), -3},
        ReadCase{"WholeFloat", kParams, integer("whole"), 7},
        ReadCase{"AbsentTakesFallback", kParams, integer("missing"), -1},
        ReadCase{"Fraction", kParams, integer("half"), nullptr, "Parameter 'half' must be a whole number."},
        ReadCase{"NumericString", kParams, integer("text_num"), nullptr,
                 "Parameter 'text_num' must be a whole number."},
        ReadCase{"BoolIsNoNumber", kParams, integer("flag"), nullptr, "Parameter 'flag' must be a whole number."},
        ReadCase{"UnsignedPast64Bits", kParams, integer("big"), nullptr, "Parameter 'big' is out of range."},
        ReadCase{"FloatPast64Bits", kParams, integer("huge"), nullptr, "Parameter 'huge' is out of range."},
        ReadCase{"Int64Min", Json{{"v", kIntMin}}, integer("v"), kIntMin},
        ReadCase{"Int64Max", Json{{"v", kIntMax}}, integer("v"), kIntMax},
        ReadCase{"TwoToThe63AsFloat", Json{{"v", 9223372036854775808.0}}, integer("v"), nullptr,
                 "Parameter 'v' is out of range."},
        ReadCase{"InsideRange", kParams, integer("n", 1, 42), 42},
        ReadCase{"BelowRange", kParams, integer("neg", 0, 10), nullptr, "Parameter 'neg' must be between 0 and 10."},
        ReadCase{"BelowMinimum", kParams, integer("neg", 0), nullptr, "Parameter 'neg' must be at least 0."},
        ReadCase{"AboveMaximum", kParams, integer("n", kIntMin, 10), nullptr, "Parameter 'n' must be at most 10."},
        ReadCase{"FallbackIsNotRangeChecked", kParams, integer("missing", 0, 10), -1},
        ReadCase{"RequiredPresent", kParams, reqInt("n", 0, 100), 42},
        ReadCase{"RequiredAbsent", kParams, reqInt("limit"), nullptr, "Missing parameter 'limit'."},
        ReadCase{"RequiredOutOfRange", kParams, reqInt("n", 0, 10), nullptr,
                 "Parameter 'n' must be between 0 and 10."}),
    [](const auto& info) { return std::string(info.param.name); });

// Objects and arrays are not interchangeable in either direction, and a container that is present
// comes back whole with its mixed element types intact.
INSTANTIATE_TEST_SUITE_P(
    Containers, ParamReaderTest,
    ::testing::Values(
        ReadCase{"Object", kParams, object("obj"), Json{{"a", 1}}},
        ReadCase{"ObjectAbsent", kParams, object("missing"), Json{{"default", true}}},
        ReadCase{"ArrayIsNoObject", kParams, object("arr"), nullptr, "Parameter 'arr' must be an object."},
        ReadCase{"RequiredObjectAbsent", kParams, reqObject("task"), nullptr, "Missing parameter 'task'."},
        ReadCase{"Array", kParams, array("arr"), Json::array({1, "b"})},
        ReadCase{"ArrayAbsent", kParams, array("missing"), Json::array({"default"})},
        ReadCase{"ObjectIsNoArray", kParams, array("obj"), nullptr, "Parameter 'obj' must be an array."},
        ReadCase{"RequiredArray", kParams, reqArray("arr"), Json::array({1, "b"})},
        ReadCase{"RequiredArrayWrongType", kParams, reqArray("name"), nullptr, "Parameter 'name' must be an array."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dw::engine
