/*
 * Escapes text byte by byte; UTF-8 sequences pass through whole, since each of their bytes is 0x80
 * or above and matches none of the cases.
 */
#include "base/xml_text.hpp"

namespace dw::engine {

std::string xmlText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Tab, line feed and carriage return are the control bytes kept.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                break; // not allowed in XML 1.0
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace dw::engine
