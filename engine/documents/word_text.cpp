/*
 * Turns the raw bytes of a Word file's streams into UTF-8 text. wordTableStream checks the header
 * and names the table stream to load; wordText repeats that check and then walks the piece table
 * found there, while word6Text reads one unbroken run of characters. Both feed a WordText one
 * character at a time, which drops field codes and maps Word's marks, and both stop once it is
 * full. A header or table that does not fit gives an empty string.
 */
#include "documents/word_text.hpp"

#include "documents/text_extract.hpp"

#include <algorithm>
#include <cstdint>

namespace dw::engine::documents {

namespace {

// Counted in bytes of UTF-8, not in characters.
constexpr std::size_t kTextLimit = 128 * 1024;

// Word's characters as plain text: paragraph, line and page marks become line
// feeds, cell marks tabs; a field keeps its shown result, not its code.
class WordText {
public:
    explicit WordText(std::size_t limit) : limit_(limit) {}

    // put does not look at the limit itself, so the loops must ask before each character; the last
    // one may end a few bytes past it.
    bool full() const { return out_.size() >= limit_; }
    std::string take() { return std::move(out_); }

    void put(char32_t c)
    {
        switch (c) {
        case 0x13: // field begins: its code follows
            ++fields_;
            ++inCode_;
            return;
        case 0x14: // the field's result follows
            if (inCode_ > 0)
                --inCode_;
            return;
        case 0x15: // field ends
            if (fields_ > 0)
                --fields_;
            // A field may end without a result mark. 0x13, code, 0x15 takes the counters from 1
            // and 1 to 0 and 0; without this cap the text after the field would still count as
            // code and be lost.
            inCode_ = std::min(inCode_, fields_);
            return;
        default:
            break;
        }
        // Any open code hides the text, so the result of a field nested in another field's code
        // stays hidden too: two 0x13 marks give 2, the inner 0x14 leaves 1, and only the outer
        // 0x14 reaches 0.
        if (inCode_ > 0)
            return;
        if (c == 0x0D || c == 0x0B || c == 0x0C || c == 0x0E)
            c = '\n';
        else if (c == 0x07)
            c = '\t';
        else if (c == 0x1E)
            c = '-';
        else if (c < 0x20 && c != '\t')
            return; // objects, pictures, optional hyphens
        appendUtf8(out_, c);
    }

private:
    std::size_t limit_;
    std::string out_;
    int fields_ = 0; // open fields
    int inCode_ = 0; // of them, those still in their code
};

} // namespace

std::string wordTableStream(std::string_view doc)
{
    // The last field read is the four bytes at 0x01A6, which end at 0x01AA, so this one check also
    // covers the header reads in wordText.
    if (doc.size() < 0x01AA)
        return {};
    const auto at = [&](std::size_t offset, int bytes) { return littleEndian(doc.data() + offset, bytes); };
    // Word 97 and later: the FIB's fixed part and its counts of 16- and 32-bit
    // fields and of offset pairs, each where the format puts it.
    if (at(0, 2) != 0xA5EC || at(2, 2) < 0xC1 || at(32, 2) != 14 || at(62, 2) != 22 || at(152, 2) < 93)
        return {};
    const auto flags = at(0x0A, 2);
    if (flags & 0x0100)
        return {}; // encrypted
    return (flags & 0x0200) ? "1Table" : "0Table";
}

std::string wordText(std::string_view doc, std::string_view table, bool& cut)
{
    if (wordTableStream(doc).empty())
        return {};
    const char* d = doc.data();
    const auto at = [&](std::size_t offset, int bytes) { return littleEndian(d + offset, bytes); };
    const std::uint64_t ccpText = at(0x4C, 4);
    const std::uint64_t fcClx = at(0x01A2, 4), lcbClx = at(0x01A6, 4);
    // The offset is tested first, so that the subtraction cannot wrap below zero.
    if (fcClx > table.size() || lcbClx > table.size() - fcClx)
        return {};
    const std::string_view clx(table.data() + fcClx, lcbClx);
    std::size_t pos = 0;
    while (pos < clx.size() && clx[pos] == 0x01) { // formatting, skipped
        if (clx.size() - pos < 3)
            return {};
        // One marker byte, a two-byte length, then the data. A length running past the end leaves
        // pos beyond clx, which the check after the loop turns into an empty result.
        pos += 3 + littleEndian(clx.data() + pos + 1, 2);
    }
    if (pos >= clx.size() || clx.size() - pos < 5 || clx[pos] != 0x02)
        return {};
    const std::uint64_t lcb = littleEndian(clx.data() + pos + 1, 4);
    pos += 5;
    // For n pieces the table holds n + 1 positions of 4 bytes, then n descriptors of 8, so 12n + 4
    // bytes in all. A length of 28 means two pieces, with the descriptors starting at byte 12.
    if (lcb > clx.size() - pos || lcb < 16 || (lcb - 4) % 12 != 0)
        return {};
    const std::size_t pieces = (lcb - 4) / 12;
    const char* plc = clx.data() + pos;
    WordText text(kTextLimit);
    for (std::size_t i = 0; i < pieces && !text.full(); ++i) {
        const std::uint64_t start = littleEndian(plc + 4 * i, 4);
        std::uint64_t end = littleEndian(plc + 4 * (i + 1), 4);
        if (start >= ccpText)
            break;
        end = std::min(end, ccpText);
        if (end <= start)
            continue;
        const char* pcd = plc + 4 * (pieces + 1) + 8 * i;
        const std::uint64_t fc = littleEndian(pcd + 2, 4);
        const bool compressed = fc & 0x40000000;
        // Bit 30 marks a piece of one-byte characters whose offset is stored doubled: 0x40001000
        // means one byte per character from 0x800. Without the bit the offset stands as it is and
        // each character takes two bytes.
        const std::uint64_t offset = compressed ? (fc & 0x3FFFFFFF) / 2 : (fc & 0x3FFFFFFF);
        const std::uint64_t count = end - start;
        const std::uint64_t bytes = compressed ? count : 2 * count;
        if (offset > doc.size() || bytes > doc.size() - offset) {
            cut = true;
            break;
        }
        const char* p = d + offset;
        for (std::uint64_t k = 0; k < count && !text.full(); ++k) {
            if (compressed) {
                const auto b = static_cast<unsigned char>(p[k]);
                text.put(fromCp1252(b));
                continue;
            }
            char32_t u = static_cast<char32_t>(littleEndian(p + 2 * k, 2));
            // The pair D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. The second half is
            // looked for only within the same piece; a half left alone becomes U+FFFD below, as
            // UTF-8 cannot hold it.
            if (u >= 0xD800 && u < 0xDC00 && k + 1 < count) {
                const auto low = static_cast<char32_t>(littleEndian(p + 2 * (k + 1), 2));
                if (low >= 0xDC00 && low < 0xE000) {
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    ++k;
                }
            }
            if (u >= 0xD800 && u < 0xE000)
                u = 0xFFFD;
            text.put(u);
        }
    }
    return text.take();
}

std::string word6Text(std::string_view doc, bool& cut)
{
    if (doc.size() < 0x40)
        return {};
    const auto at = [&](std::size_t offset, int bytes) { return littleEndian(doc.data() + offset, bytes); };
    const auto nFib = at(2, 2);
    if (at(0, 2) != 0xA5DC || nFib < 101 || nFib > 105)
        return {};
    const auto flags = at(0x0A, 2);
    if (flags & 0x0100) // encrypted
        return {};
    if (flags & 0x0004) // fast-saved: the text is in pieces this reader does not follow
        return {};
    const std::uint64_t fcMin = at(0x18, 4);
    std::uint64_t ccpText = at(0x34, 4);
    if (fcMin >= doc.size())
        return {};
    // A length past the end is trimmed to what is there, so a truncated file still gives its
    // remaining text.
    if (ccpText > doc.size() - fcMin) {
        ccpText = doc.size() - fcMin;
        cut = true;
    }
    WordText text(kTextLimit);
    for (std::uint64_t k = 0; k < ccpText && !text.full(); ++k)
        text.put(fromCp1252(static_cast<unsigned char>(doc[fcMin + k])));
    return text.take();
}

} // namespace dw::engine::documents
