#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dw::engine::documents {

// The unsigned number stored in `bytes` bytes at `p`, least significant first,
// as compound files and Word's own structures keep them.
inline std::uint64_t littleEndian(const char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// The table stream ("0Table" or "1Table") that a Word 97–2003 document's
// WordDocument stream names; empty for older formats, encrypted files and
// streams that are not one.
std::string wordTableStream(std::string_view doc);

// The main text of a Word 97–2003 document: the pieces its table stream's
// piece table points at in the WordDocument stream, up to the main text's
// length, as UTF-8. Paragraph, line and page marks become line feeds, cell
// marks tabs; a field keeps its shown result, not its code. Empty when the
// tables do not add up; `cut` is set when a piece lies outside the stream.
std::string wordText(std::string_view doc, std::string_view table, bool& cut);

// The main text of a Word 6 or Word 95 document (the WordDocument stream
// alone), when it was saved whole rather than fast-saved; empty otherwise.
// Its 8-bit characters are read as Windows-1252.
std::string word6Text(std::string_view doc, bool& cut);

} // namespace dw::engine::documents
