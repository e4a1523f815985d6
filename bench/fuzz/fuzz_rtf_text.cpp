// libFuzzer target: an RTF document's text and info group, and the title the
// naming rules take from that text.
#include "documents/rtf_text.hpp"
#include "naming/title.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    const auto doc = dw::engine::documents::readRtf(rtf);
    (void)dw::engine::naming::titleFromText(doc.text);
    (void)dw::engine::naming::withoutReplyPrefixes(doc.title);
    return 0;
}
