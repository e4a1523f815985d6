// libFuzzer target: request lines as the engine reads them, each parsed and
// answered with the reply the loop would write (the params echoed back).
#include "protocol/message.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    dw::engine::RequestReader reader(in, 1024); // small, so over-long lines come up
    std::string line;
    for (dw::engine::RequestReader::Outcome o; (o = reader.next(line)) != dw::engine::RequestReader::Outcome::End;) {
        if (o == dw::engine::RequestReader::Outcome::TooLong || dw::engine::isBlankLine(line))
            continue;
        const dw::engine::ParsedRequest parsed = dw::engine::parseRequest(line);
        const dw::engine::Json reply = parsed.request ? dw::engine::okReply(parsed.request->id, parsed.request->params)
                                                      : dw::engine::errorReply(parsed.id, parsed.error);
        (void)dw::engine::dumpReply(reply);
    }
    return 0;
}
