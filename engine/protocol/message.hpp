#pragma once

#include "protocol/json.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace dw::engine {

// One request line, parsed and checked.
struct Request {
    std::optional<Json> id; // echoed in the reply; absent when the request had none
    std::string method;
    Json params = Json::object(); // always an object
};

// Outcome of parsing a line: either a request or an error text, with the id
// when one could be read.
struct ParsedRequest {
    std::optional<Request> request;
    std::string error;
    std::optional<Json> id;
};

// True for a line that holds only whitespace; such lines get no reply.
bool isBlankLine(std::string_view line);

// Far above any real request; a deeper or longer one is refused unread.
inline constexpr int kMaxRequestDepth = 256;
inline constexpr std::size_t kMaxRequestLine = std::size_t(64) << 20;

// Parses one request line. Never throws.
ParsedRequest parseRequest(std::string_view line);

// The text of the reply to a line longer than kMaxRequestLine.
std::string lineTooLongError();

// Reads request lines from a stream, each at most `limit` bytes (without its
// line feed). A longer line is read to its end and dropped, so the next line
// is read as usual.
class RequestReader {
public:
    enum class Outcome { Line, TooLong, End };

    explicit RequestReader(std::istream& in, std::size_t limit = kMaxRequestLine) : in_(in), limit_(limit) {}

    // The next line into `line`; End once the input is exhausted.
    Outcome next(std::string& line);

private:
    std::istream& in_;
    std::size_t limit_;
};

Json okReply(const std::optional<Json>& id, Json result);
Json errorReply(const std::optional<Json>& id, std::string_view error);

// Compact one-line JSON; invalid UTF-8 in strings is replaced by U+FFFD.
std::string dumpReply(const Json& reply);

// A result already written as the text of one JSON object, for results too
// large to build as a tree first; dumpReply writes it out as it stands.
Json writtenResult(std::string text);
// A result that `write` puts straight onto the reply stream, as the text of
// one JSON object, so a large result is never held whole. `write` runs once,
// on the loop's thread, when the reply goes out.
Json streamedResult(std::function<void(std::ostream&)> write);
// Writes a reply holding a written or streamed result, with its line feed,
// without copying the text; false for any other reply.
bool writeWrittenReply(std::ostream& out, const Json& reply);

} // namespace dw::engine
