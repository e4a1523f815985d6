#include "protocol/message.hpp"

#include <cstdint>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>

namespace dw::engine {

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

namespace {

// Whether brackets outside strings nest deeper than `limit`. Read before the
// parser, whose trees are copied, printed and freed recursively.
bool nestedDeeper(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

} // namespace

ParsedRequest parseRequest(std::string_view line)
{
    ParsedRequest out;
    if (nestedDeeper(line, kMaxRequestDepth)) {
        out.error = "Invalid request: nested deeper than " + std::to_string(kMaxRequestDepth) + " levels.";
        return out;
    }
    Json doc;
    try {
        doc = Json::parse(line);
    } catch (const Json::parse_error& e) {
        // The parser's own text quotes the input, which may hold secrets.
        out.error = "Invalid request: not valid JSON (at byte " + std::to_string(e.byte) + ").";
        return out;
    } catch (const Json::out_of_range&) {
        out.error = "Invalid request: a number is too large to read.";
        return out;
    } catch (const std::exception&) {
        out.error = "Invalid request: it could not be read.";
        return out;
    }
    if (!doc.is_object()) {
        out.error = "Invalid request: expected a JSON object.";
        return out;
    }
    try {
        if (auto it = doc.find("id"); it != doc.end())
            out.id = std::move(*it);

        auto method = doc.find("method");
        if (method == doc.end()) {
            out.error = "Invalid request: missing \"method\".";
            return out;
        }
        if (!method->is_string()) {
            out.error = "Invalid request: \"method\" must be a string.";
            return out;
        }

        Request request;
        request.id = out.id;
        request.method = method->get<std::string>();
        if (auto params = doc.find("params"); params != doc.end() && !params->is_null()) {
            if (!params->is_object()) {
                out.error = "Invalid request: \"params\" must be an object.";
                return out;
            }
            request.params = std::move(*params);
        }
        out.request = std::move(request);
    } catch (const std::exception&) {
        out.request.reset();
        out.error = "Invalid request: it could not be read.";
    }
    return out;
}

std::string lineTooLongError()
{
    return "Invalid request: longer than " + std::to_string(kMaxRequestLine >> 20) + " MiB.";
}

RequestReader::Outcome RequestReader::next(std::string& line)
{
    line.clear();
    bool tooLong = false;
    bool any = false;
    char chunk[64 * 1024];
    for (;;) {
        in_.getline(chunk, sizeof chunk);
        if (in_.bad())
            return Outcome::End;
        const auto got = static_cast<std::size_t>(in_.gcount());
        const bool ended = in_.eof();
        const bool full = in_.fail() && !ended; // no line feed within the chunk
        const std::size_t stored = full || ended ? got : got - 1;
        any = any || got > 0;
        if (!tooLong && line.size() + stored > limit_) {
            tooLong = true;
            std::string().swap(line);
        }
        if (!tooLong)
            line.append(chunk, stored);
        if (full) {
            in_.clear();
            continue;
        }
        if (ended && !any)
            return Outcome::End;
        return tooLong ? Outcome::TooLong : Outcome::Line;
    }
}

Json okReply(const std::optional<Json>& id, Json result)
{
    Json reply = Json::object();
    if (id)
        reply["id"] = *id;
    reply["ok"] = true;
    reply["result"] = result.is_null() ? Json::object() : std::move(result);
    return reply;
}

Json errorReply(const std::optional<Json>& id, std::string_view error)
{
    Json reply = Json::object();
    if (id)
        reply["id"] = *id;
    reply["ok"] = false;
    reply["error"] = std::string(error);
    return reply;
}

namespace {
// The one key of a written result: no request or handler can produce it.
const std::string kWrittenKey = std::string("\0written", 8);

const std::string* writtenText(const Json& reply)
{
    const auto result = reply.find("result");
    if (result == reply.end() || !result->is_object() || result->size() != 1)
        return nullptr;
    const auto text = result->find(kWrittenKey);
    return text != result->end() && text->is_string() ? &text->get_ref<const std::string&>() : nullptr;
}

const std::string kStreamKey = std::string("\0stream", 7);

std::mutex streamsMutex;
std::map<std::uint64_t, std::function<void(std::ostream&)>> streams;
std::uint64_t nextStream = 1;

// The writer of a streamed result, taken out: it runs once.
std::function<void(std::ostream&)> takeStream(const Json& reply)
{
    const auto result = reply.find("result");
    if (result == reply.end() || !result->is_object() || result->size() != 1)
        return {};
    const auto id = result->find(kStreamKey);
    if (id == result->end() || !id->is_number_unsigned())
        return {};
    std::lock_guard lock(streamsMutex);
    const auto it = streams.find(id->get<std::uint64_t>());
    if (it == streams.end())
        return {};
    auto write = std::move(it->second);
    streams.erase(it);
    return write;
}

std::string replyHead(const Json& reply)
{
    // Keys in the order a dump gives them: id, ok, result.
    std::string head = "{";
    if (const auto id = reply.find("id"); id != reply.end())
        head += "\"id\":" + id->dump() + ",";
    return head + "\"ok\":true,\"result\":";
}
} // namespace

Json writtenResult(std::string text)
{
    Json result = Json::object();
    result[kWrittenKey] = std::move(text);
    return result;
}

Json streamedResult(std::function<void(std::ostream&)> write)
{
    std::uint64_t id;
    {
        std::lock_guard lock(streamsMutex);
        id = nextStream++;
        streams[id] = std::move(write);
    }
    Json result = Json::object();
    result[kStreamKey] = id;
    return result;
}

std::string dumpReply(const Json& reply)
{
    if (const std::string* text = writtenText(reply))
        return replyHead(reply) + *text + "}";
    if (auto write = takeStream(reply)) {
        std::ostringstream text;
        write(text);
        return replyHead(reply) + std::move(text).str() + "}";
    }
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool writeWrittenReply(std::ostream& out, const Json& reply)
{
    if (const std::string* text = writtenText(reply)) {
        out << replyHead(reply) << *text << "}\n" << std::flush;
        return true;
    }
    if (auto write = takeStream(reply)) {
        out << replyHead(reply);
        write(out);
        out << "}\n" << std::flush;
        return true;
    }
    return false;
}

} // namespace dw::engine
