#pragma once

#include <string>
#include <string_view>

namespace dw::engine::documents {

// What an RTF document holds: its readable text and its info group.
struct RtfDocument {
    std::string text;
    std::string title;
    std::string author;
    // \creatim as "YYYY-MM-DDTHH:MM:SS" (the clock may be missing), or empty.
    std::string created;
};

// Reads the raw bytes of an RTF document, whatever produced it: destinations
// that hold no body text are dropped, 8-bit text is decoded in the code page
// of the document (\ansicpg, \mac, \pc) or of the current font (\fcharset),
// \uN and \'hh are decoded, \binN data is skipped.
RtfDocument readRtf(std::string_view rtf);

} // namespace dw::engine::documents
