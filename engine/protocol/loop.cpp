#include "protocol/loop.hpp"

#include "protocol/message.hpp"
#include "protocol/method_error.hpp"
#include "protocol/registry.hpp"
#include "store/store.hpp"

#include <iostream>
#include <string>

namespace dw::engine {

namespace {

// Only the method name goes to stderr: exception texts and params may carry
// what the user typed, secrets included.
void logInternalError(const std::string& method)
{
    std::cerr << "datewright-engine: internal error in method '" << method << "'\n";
}

} // namespace

std::optional<Json> handleLine(std::string_view line, const Registry& registry, Context& context)
{
    if (isBlankLine(line))
        return std::nullopt;

    ParsedRequest parsed = parseRequest(line);
    if (!parsed.request)
        return errorReply(parsed.id, parsed.error);

    const Request& request = *parsed.request;
    const Handler* handler = registry.find(request.method);
    if (!handler)
        return errorReply(request.id, "Unknown method: " + request.method);

    try {
        return okReply(request.id, (*handler)(request.params, context));
    } catch (const MethodError& e) {
        return errorReply(request.id, e.what());
    } catch (const StoreError& e) {
        if (e.diskFull())
            return errorReply(request.id, std::string("Cannot save the change: ") + e.what() + ".");
        logInternalError(request.method);
        return errorReply(request.id, std::string("Internal error: ") + e.what());
    } catch (const std::exception& e) {
        logInternalError(request.method);
        return errorReply(request.id, std::string("Internal error: ") + e.what());
    } catch (...) {
        logInternalError(request.method);
        return errorReply(request.id, "Internal error.");
    }
}

void runLoop(std::istream& in, std::ostream& out, const Registry& registry, Context& context)
{
    constexpr std::size_t kKeepCapacity = 1 << 20;
    RequestReader reader(in);
    std::string line;
    for (;;) {
        const RequestReader::Outcome outcome = reader.next(line);
        if (outcome == RequestReader::Outcome::End)
            return;
        std::optional<Json> reply = outcome == RequestReader::Outcome::TooLong
                                        ? std::optional<Json>(errorReply(std::nullopt, lineTooLongError()))
                                        : handleLine(line, registry, context);
        if (line.capacity() > kKeepCapacity)
            std::string().swap(line); // do not hold on to one huge request
        if (!reply)
            continue;
        if (writeWrittenReply(out, *reply)) {
            if (!out)
                return;
            continue;
        }
        std::string text;
        try {
            text = dumpReply(*reply);
        } catch (const std::exception&) {
            text = dumpReply(errorReply(reply->contains("id") ? std::optional<Json>((*reply)["id"]) : std::nullopt,
                                        "Internal error: the reply could not be written."));
        }
        out << text << '\n' << std::flush;
        if (!out)
            return;
    }
}

} // namespace dw::engine
