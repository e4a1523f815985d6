#pragma once

#include <string>
#include <string_view>

namespace dw::engine::documents {

// Bytes as UTF-8: UTF-8 stays, UTF-16 with a byte-order mark is converted,
// anything else is read as Windows-1252.
std::string toUtf8(std::string_view bytes);

// The readable text of an HTML page: tags dropped, block ends as line
// breaks, scripts and styles left out, the common entities decoded.
std::string textFromHtml(std::string_view html);

// The readable text of an RTF document: control words and destinations
// dropped, \par as a line break, \'hh and \uN decoded.
std::string textFromRtf(std::string_view rtf);

// Appends a code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

// The code point of a Windows-1252 byte.
char32_t fromCp1252(unsigned char c);

} // namespace dw::engine::documents
