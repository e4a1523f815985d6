/*
 * Feeds the request loop text holding one JSON request per line and checks the reply lines that
 * come back. Most tests share a fixture whose small handlers each produce one kind of outcome,
 * such as a plain result, a failure, ready-made JSON text or a streamed body. The input passes
 * through the loop to a registry lookup, then the handler, and its reply is compared either as
 * parsed JSON or as exact text. One table of bad lines is run against the whole loop, while
 * another drives the line reader alone with a small limit. The last test calls the loop directly
 * with an output stream that has already failed.
 */
#include "protocol/context.hpp"
#include "protocol/loop.hpp"
#include "protocol/method_error.hpp"
#include "protocol/message.hpp"
#include "protocol/registry.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace dw::engine {
namespace {

using test::parseLines;
using test::runLoopOn;

// GoogleTest builds a new fixture for each test, so the directory, registry and context carry
// nothing over from one test to the next.
class LoopTest : public ::testing::Test {
protected:
    LoopTest() : context_(ContextOptions{dir_ / "settings", {}})
    {
        registry_.add("echo", [](const Json& params, Context&) -> Json { return {{"params", params}}; });
        registry_.add("fail", [](const Json&, Context&) -> Json { throw MethodError("The folder is gone."); });
        registry_.add("crash", [](const Json&, Context&) -> Json { throw std::runtime_error("index 7 out of range"); });
        // An int does not derive from std::exception, so a handler for that base class alone would
        // let it escape the loop.
        registry_.add("throw_int", [](const Json&, Context&) -> Json { throw 42; });
        registry_.add("nothing", [](const Json&, Context&) -> Json { return nullptr; });
        registry_.add("written", [](const Json&, Context&) -> Json {
            // The result is ready-made JSON text, so a test can check that it reaches the output
            // character for character.
            return writtenResult(R"({"items":[{"n":1},{"n":2}],"phase":"ready"})");
        });
        registry_.add("streamed", [](const Json& params, Context&) -> Json {
            const int n = params.value("n", 0);
            // The callback holds its own copy of n, so it does not depend on the handler's locals
            // or on params once the handler has returned.
            return streamedResult([n](std::ostream& out) {
                out << "{\"items\":[";
                // The comma goes before every item but the first. With n = 3 the body is
                // {"items":[{"n":0},{"n":1},{"n":2}]}, and with n = 0 it is an empty array.
                for (int i = 0; i < n; ++i)
                    out << (i ? "," : "") << "{\"n\":" << i << "}";
                out << "]}";
            });
        });
        registry_.add("size", [](const Json& params, Context&) -> Json {
            // Taking a reference avoids copying the text, which is several MiB long in some tests.
            // A missing or non-string "text" throws.
            return {{"size", params.at("text").get_ref<const std::string&>().size()}};
        });
        registry_.add("raw", [](const Json& params, Context&) -> Json {
            // Bytes as a document reader might hand them over, not always UTF-8.
            std::string bytes;
            for (const auto& b : params.at("bytes"))
                bytes.push_back(static_cast<char>(b.get<int>()));
            // A Json string accepts any bytes when it is built. Invalid UTF-8 only matters once
            // the value is serialised, which is the step this handler is there to exercise.
            return {{"text", bytes}};
        });
    }

    std::vector<Json> run(const std::string& input) { return parseLines(runLoopOn(input, registry_, context_)); }

    Json runOne(const std::string& line)
    {
        auto replies = run(line + "\n");
        // EXPECT is needed here because ASSERT returns without a value and would not compile in a
        // function that returns Json. With no reply, the null returned below makes a caller's at()
        // throw, so the test still fails.
        EXPECT_EQ(replies.size(), 1u) << "for: " << line;
        return replies.empty() ? Json() : replies.front();
    }

    // Members are built in declaration order and context_ takes a path under dir_, so dir_ must
    // stay above it. Destruction runs the other way, so the context goes before the directory.
    test::TempDir dir_;
    Registry registry_;
    Context context_;
};

struct BadLine {
    // Also becomes the suffix of the test name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    std::string line;
    std::string errorPart; // the error text must contain this
    Json id;               // null: the reply has no id
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BadLine. Without it a failure would show the parameter as raw bytes.
void PrintTo(const BadLine& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from LoopTest.
class MalformedLineTest : public LoopTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(MalformedLineTest, GetsOneErrorReplyAndTheLoopGoesOn)
{
    const BadLine& c = GetParam();
    // The valid request with id 99 is a probe: its reply shows that the bad line used up exactly
    // one reply and left the loop running.
    auto replies = run(c.line + "\n" + R"({"id":99,"method":"echo"})" + "\n");
    ASSERT_EQ(replies.size(), 2u);

    const Json& reply = replies[0];
    EXPECT_EQ(reply.at("ok"), false);
    // at() throws when the key is missing, whereas operator[] on a const Json requires the key to
    // exist, so this check has to come before the [] below.
    ASSERT_TRUE(reply.at("error").is_string());
    EXPECT_NE(reply["error"].get<std::string>().find(c.errorPart), std::string::npos) << reply["error"];
    EXPECT_FALSE(reply.contains("result"));
    if (c.id.is_null()) {
        EXPECT_FALSE(reply.contains("id"));
    } else {
        EXPECT_EQ(reply.at("id"), c.id);
    }

    EXPECT_EQ(replies[1].at("id"), 99);
    EXPECT_EQ(replies[1].at("ok"), true);
}

// An id is expected back only when the line parsed into an object. Text refused earlier loses its
// id even if one is written there, as with 1e400, which is beyond the range of a double.
// NestedTooDeep opens 2 objects and 300 arrays, 302 levels against a limit of 256.
// BracketsInStringsDoNotNest names an unknown method on purpose: getting that error, with its id,
// proves the line passed the depth check.
INSTANTIATE_TEST_SUITE_P(
    Loop, MalformedLineTest,
    ::testing::Values(
        BadLine{"NotJson", "hello there", "not valid JSON", nullptr},
        BadLine{"TruncatedObject", R"({"id":1,"method":"echo")", "not valid JSON", nullptr},
        BadLine{"InvalidUtf8", "{\"id\":1,\"method\":\"e\xff\"}", "not valid JSON", nullptr},
        BadLine{"JsonArray", R"([{"id":1,"method":"echo"}])", "JSON object", nullptr},
        BadLine{"JsonString", R"("echo")", "JSON object", nullptr}, BadLine{"JsonNumber", "17", "JSON object", nullptr},
        BadLine{"NoMethod", R"({"id":5,"params":{}})", "missing \"method\"", 5},
        BadLine{"MethodNotString", R"({"id":6,"method":["echo"]})", "\"method\" must be a string", 6},
        BadLine{"MethodNull", R"({"id":7,"method":null})", "\"method\" must be a string", 7},
        BadLine{"ParamsArray", R"({"id":8,"method":"echo","params":[1]})", "\"params\" must be an object", 8},
        BadLine{"ParamsString", R"({"id":"x","method":"echo","params":"a"})", "\"params\" must be an object", "x"},
        BadLine{"UnknownMethod", R"({"id":9,"method":"foo"})", "Unknown method: foo", 9},
        BadLine{"NumberTooLargeInParams", R"({"id":10,"method":"echo","params":{"a":[1e400]}})", "number is too large",
                nullptr},
        BadLine{"NumberTooLargeAsId", R"({"id":-1e309,"method":"echo"})", "number is too large", nullptr},
        BadLine{"NestedTooDeep",
                R"({"id":11,"method":"echo","params":{"a":)" + std::string(300, '[') + std::string(300, ']') + "}}",
                "nested deeper than 256 levels", nullptr},
        // Brackets inside strings, escaped quotes included, do not count.
        BadLine{"BracketsInStringsDoNotNest",
                R"({"id":12,"method":"foo","params":{"a":")" + std::string(300, '[') + R"(\"{{{"}})",
                "Unknown method: foo", 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoopTest, UnknownMethodErrorNamesTheMethod)
{
    EXPECT_EQ(runOne(R"({"id":1,"method":"tasks.frobnicate"})").at("error"), "Unknown method: tasks.frobnicate");
}

// Absent and null params are treated alike, so a handler can call value() or at() on an object.
// Arrays and strings are refused instead, as the bad-line table shows.
TEST_F(LoopTest, MissingOrNullParamsReachTheHandlerAsEmptyObject)
{
    EXPECT_EQ(runOne(R"({"id":1,"method":"echo"})").at("result").at("params"), Json::object());
    EXPECT_EQ(runOne(R"({"id":1,"method":"echo","params":null})").at("result").at("params"), Json::object());
    EXPECT_EQ(runOne(R"({"id":1,"method":"echo","params":{"a":[1,2]}})").at("result").at("params"),
              Json::parse(R"({"a":[1,2]})"));
}

TEST_F(LoopTest, RepliesComeOnePerRequestInOrderWithIdsEchoed)
{
    const std::string input = R"({"id":1,"method":"echo"})"
                              "\n"
                              R"({"id":"two","method":"fail"})"
                              "\n"
                              "garbage\n"
                              R"({"id":{"n":4},"method":"echo"})"
                              "\n"
                              R"({"id":null,"method":"nope"})"
                              "\n"
                              R"({"method":"echo"})"
                              "\n"
                              R"({"id":-7.5,"method":"echo"})"
                              "\n";
    auto replies = run(input);
    // The loop below indexes three seven-element vectors by reply number, so the test must stop
    // here if the count differs.
    ASSERT_EQ(replies.size(), 7u);

    // The third and sixth entries are only placeholders, since those replies carry no id and are
    // not compared. The fifth is a real expectation: a request with "id":null gets a null id back,
    // unlike one that has no id at all.
    const std::vector<Json> ids = {1, "two", nullptr, Json{{"n", 4}}, nullptr, nullptr, -7.5};
    const std::vector<bool> hasId = {true, true, false, true, true, false, true};
    const std::vector<bool> ok = {true, false, false, true, false, true, true};
    for (std::size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE("reply " + std::to_string(i));
        EXPECT_EQ(replies[i].at("ok"), ok[i]);
        EXPECT_EQ(replies[i].contains("id"), hasId[i]);
        if (hasId[i]) {
            EXPECT_EQ(replies[i]["id"], ids[i]);
        }
        EXPECT_EQ(replies[i].contains("result"), ok[i]);
        EXPECT_EQ(replies[i].contains("error"), !ok[i]);
    }
}

TEST_F(LoopTest, HandlerFailuresBecomeErrorRepliesAndTheLoopGoesOn)
{
    auto replies = run(R"({"id":1,"method":"fail"})"
                       "\n"
                       R"({"id":2,"method":"crash"})"
                       "\n"
                       R"({"id":3,"method":"throw_int"})"
                       "\n"
                       R"({"id":4,"method":"echo"})"
                       "\n");
    ASSERT_EQ(replies.size(), 4u);
    // The text of a MethodError must reach the client unchanged. For other exceptions the checks
    // are looser: the message must appear somewhere in the error, and a thrown int needs only some
    // non-empty text.
    EXPECT_EQ(replies[0].at("error"), "The folder is gone.");
    EXPECT_EQ(replies[1].at("ok"), false);
    EXPECT_NE(replies[1].at("error").get<std::string>().find("index 7 out of range"), std::string::npos);
    EXPECT_EQ(replies[2].at("ok"), false);
    EXPECT_FALSE(replies[2].at("error").get<std::string>().empty());
    EXPECT_EQ(replies[3].at("ok"), true);
    EXPECT_EQ(replies[3].at("id"), 4);
}

TEST_F(LoopTest, NullResultIsSentAsEmptyObject)
{
    EXPECT_EQ(runOne(R"({"id":1,"method":"nothing"})").at("result"), Json::object());
}

TEST_F(LoopTest, AWrittenResultGoesOutAsItStands)
{
    // The lines are compared as raw text because parsing them first would hide a change in spacing
    // or key order.
    const auto lines = runLoopOn(R"({"id":7,"method":"written"})"
                                 "\n"
                                 R"({"method":"written"})"
                                 "\n",
                                 registry_, context_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"id":7,"ok":true,"result":{"items":[{"n":1},{"n":2}],"phase":"ready"}})");
    EXPECT_EQ(lines[1], R"({"ok":true,"result":{"items":[{"n":1},{"n":2}],"phase":"ready"}})");
    EXPECT_EQ(Json::parse(lines[0])["result"]["items"].size(), 2u);
}

TEST_F(LoopTest, AStreamedResultIsWrittenOnceInItsOwnReply)
{
    // An ordinary request sits between the two streamed ones, so a body written late or twice
    // would show up in a neighbouring line.
    const auto lines = runLoopOn(R"({"id":1,"method":"streamed","params":{"n":3}})"
                                 "\n"
                                 R"({"id":2,"method":"echo"})"
                                 "\n"
                                 R"({"id":3,"method":"streamed","params":{"n":0}})"
                                 "\n",
                                 registry_, context_);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"id":1,"ok":true,"result":{"items":[{"n":0},{"n":1},{"n":2}]}})");
    EXPECT_EQ(Json::parse(lines[1])["id"], 2);
    EXPECT_EQ(lines[2], R"({"id":3,"ok":true,"result":{"items":[]}})");

    // Through dumpReply as well, and only once.
    const Json reply = okReply(Json(9), streamedResult([](std::ostream& out) { out << "{\"a\":1}"; }));
    EXPECT_EQ(dumpReply(reply), R"({"id":9,"ok":true,"result":{"a":1}})");
    std::ostringstream again;
    // dumpReply has already written this reply, so a second attempt must return false. The order
    // of these two checks therefore matters.
    EXPECT_FALSE(writeWrittenReply(again, reply));
}

TEST_F(LoopTest, BlankLinesGetNoReply)
{
    // The reader itself does hand over empty lines, as BlankLinesKept shows, so it is the loop
    // that has to drop them. Lines of only spaces, tabs or carriage returns count as blank too.
    auto replies = run("\n   \n\t\r\n"
                       R"({"id":1,"method":"echo"})"
                       "\n\n"
                       R"({"id":2,"method":"echo"})"
                       "\n \n");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].at("id"), 1);
    EXPECT_EQ(replies[1].at("id"), 2);
}

TEST_F(LoopTest, LastLineWithoutNewlineAndCrLfLinesAreAnswered)
{
    // The carriage return before the line feed must not spoil the first request, and the end of
    // input must close the second just as a line feed would.
    auto replies = run(R"({"id":1,"method":"echo"})"
                       "\r\n"
                       R"({"id":2,"method":"echo"})");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].at("ok"), true);
    EXPECT_EQ(replies[1].at("id"), 2);
}

TEST_F(LoopTest, EmptyInputEndsTheLoopWithoutOutput)
{
    EXPECT_TRUE(runLoopOn("", registry_, context_).empty());
}

TEST_F(LoopTest, LongLineIsReadWhole)
{
    // 8 MiB, or 8388608 bytes, is well under the request limit but spans 128 of the reader's 64
    // KiB chunks, so a piece lost or repeated at a boundary would change the size reported.
    const std::size_t size = 8u << 20;
    const Json request = {{"id", 1}, {"method", "size"}, {"params", {{"text", std::string(size, 'x')}}}};
    auto replies = run(request.dump() + "\n" + R"({"id":2,"method":"echo"})" + "\n");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].at("result").at("size"), size);
    EXPECT_EQ(replies[1].at("id"), 2);
}

TEST_F(LoopTest, RepliesStayValidUtf8OneLinersWhateverTheResultHolds)
{
    // Invalid UTF-8 (a lone continuation byte, a truncated sequence), a newline and a NUL.
    auto lines = runLoopOn(R"({"id":1,"method":"raw","params":{"bytes":[65,128,10,66,226,130,0,67]}})"
                           "\n",
                           registry_, context_);
    // A newline written unescaped would split the reply in two, so the count of one proves it was
    // escaped.
    ASSERT_EQ(lines.size(), 1u);
    auto replies = parseLines(lines); // the parser rejects invalid UTF-8
    ASSERT_EQ(replies.size(), 1u);
    const std::string text = replies[0].at("result").at("text").get<std::string>();
    EXPECT_EQ(text.front(), 'A');
    EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos) << "invalid bytes become U+FFFD";
    EXPECT_NE(text.find('\n'), std::string::npos) << "the newline survives inside the string";
    // C comes after the NUL in the input, so finding it last shows that the text was not cut off
    // there.
    EXPECT_EQ(text.back(), 'C');
}

struct ReadCase {
    const char* name;
    // A std::string built with an explicit length can hold NUL bytes, which a plain C string would
    // end at.
    std::string input;
    std::vector<std::string> lines; // "!" stands for a line refused as too long
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The reader needs only a stream and a limit, so these cases do without the registry and context
// of LoopTest.
class RequestReaderTest : public ::testing::TestWithParam<ReadCase> {};

// A limit of 100 000 bytes, so lines cross the reader's 64 KiB chunks.
TEST_P(RequestReaderTest, ReadsLinesUpToTheLimitAndSkipsLongerOnes)
{
    const ReadCase& c = GetParam();
    std::istringstream in(c.input);
    RequestReader reader(in, 100000);
    std::vector<std::string> lines;
    std::string line;
    // Every outcome but End adds one entry, so a refused line keeps its place among the others.
    // The text left in line after TooLong is not looked at. No case may use a real line "!", since
    // it would look the same as a refused one.
    for (RequestReader::Outcome o; (o = reader.next(line)) != RequestReader::Outcome::End;)
        lines.push_back(o == RequestReader::Outcome::TooLong ? "!" : line);
    EXPECT_EQ(lines, c.lines);
}

// The cases follow it with a line feed, the end of input, or two more bytes, which are the ways a
// line can go on after a full chunk.
const std::string kChunk(65535, 'c'); // fills one chunk exactly

// The limit does not count the line feed: 100000 bytes pass and 100001 are refused. A refused line
// gives a single "!" however many chunks it covers, and reading resumes right after its line feed.
// A final line feed adds no empty line, so "\n\na\n" gives three lines, not four.
INSTANTIATE_TEST_SUITE_P(
    Loop, RequestReaderTest,
    ::testing::Values(ReadCase{"Empty", "", {}}, ReadCase{"NoFinalLineFeed", "a\nb", {"a", "b"}},
                      ReadCase{"BlankLinesKept", "\n\na\n", {"", "", "a"}},
                      ReadCase{"NulBytesKept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
                      ReadCase{"ExactlyOneChunk", kChunk + "\nz\n", {kChunk, "z"}},
                      ReadCase{"OneChunkAtTheEnd", kChunk, {kChunk}},
                      ReadCase{"AcrossChunks", kChunk + "dd\n", {kChunk + "dd"}},
                      ReadCase{"AtTheLimit", std::string(100000, 'x') + "\nz\n", {std::string(100000, 'x'), "z"}},
                      ReadCase{"OneOverTheLimit", std::string(100001, 'x') + "\nz\n", {"!", "z"}},
                      ReadCase{"FarOverTheLimit", "a\n" + std::string(1000000, 'x') + "\nz", {"a", "!", "z"}},
                      ReadCase{"OverTheLimitAtTheEnd", std::string(300000, 'x'), {"!"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoopTest, ALineOverTheLimitGetsAnErrorAndTheNextIsAnswered)
{
    // The text alone is as long as the limit, so the JSON around it pushes the line over.
    const Json request = {{"id", 1}, {"method", "size"}, {"params", {{"text", std::string(kMaxRequestLine, 'x')}}}};
    auto replies = run(request.dump() + "\n" + R"({"id":2,"method":"echo"})" + "\n");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].at("ok"), false);
    EXPECT_EQ(replies[0].at("error"), "Invalid request: longer than 64 MiB.");
    // The request did carry id 1, but an overlong line is refused without being parsed, so there
    // is no id to send back.
    EXPECT_FALSE(replies[0].contains("id"));
    EXPECT_EQ(replies[1].at("id"), 2);
}

TEST(LoopOutput, StopsReadingWhenTheOutputFails)
{
    test::TempDir dir;
    Context context(ContextOptions{dir / "settings", {}});
    Registry registry;
    int calls = 0;
    registry.add("count", [&calls](const Json&, Context&) -> Json {
        ++calls;
        // Empty braces make a null Json, which is enough here because only the number of calls is
        // checked.
        return {};
    });
    std::istringstream in(R"({"method":"count"})"
                          "\n"
                          R"({"method":"count"})"
                          "\n"
                          R"({"method":"count"})"
                          "\n");
    std::ostringstream out;
    // The stream is broken before the loop starts, so the very first reply cannot be written.
    out.setstate(std::ios::badbit);
    runLoop(in, out, registry, context);
    // The count is 1 rather than 0 because the failure is noticed only after the first request has
    // been handled. The two requests still waiting must not run, since nobody could receive their
    // replies.
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace dw::engine
