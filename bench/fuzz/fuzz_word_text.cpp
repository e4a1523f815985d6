// libFuzzer target: the text of a Word document from its two streams. The
// first two bytes give the length of the WordDocument stream; the rest after
// it is the table stream.
#include "documents/word_text.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t split = std::size_t(data[0]) | (std::size_t(data[1]) << 8);
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string_view doc = rest.substr(0, split);
    const std::string_view table = rest.substr(doc.size());
    bool cut = false;
    (void)dw::engine::documents::wordText(doc, table, cut);
    return 0;
}
