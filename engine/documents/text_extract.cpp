/*
 * Converts raw document bytes to UTF-8 and strips HTML down to its readable text. Encoding is
 * decided by a byte-order mark first, then by whether the bytes pass as UTF-8, with Windows-1252
 * as the last resort. The HTML pass expects text already converted that way and scans it once,
 * copying characters and replacing tags and entities as it meets them. Both write code points
 * through the same UTF-8 encoder, which the RTF parser also uses. Nothing is kept between calls.
 */
#include "documents/text_extract.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace dw::engine::documents {

namespace {

// Decides between UTF-8 and Windows-1252 for bytes without a mark. Accented 1252 text rarely
// passes, because a high byte followed by an ordinary letter breaks the continuation rule.
bool validUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces; 9 marks a byte that
        // cannot start a character. 0xC3 gives 1, 0xE2 gives 2.
        std::size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        // 0xC0 and 0xC1 could only encode ASCII in an overlong form, which UTF-8 forbids.
        if (n == 9 || (n == 1 && c < 0xC2))
            return false;
        if (i + n >= s.size() && n > 0)
            return i + n == s.size() ? false : true; // cut in the middle of a character at the read limit
        for (std::size_t k = 1; k <= n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += n + 1;
    }
    return true;
}

// Windows-1252 bytes 0x80…0x9F.
constexpr char32_t kCp1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The result has the same length as the input, so an offset found in the lowered copy also fits
// the original; the title lookup below relies on that.
std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which bytes from 0x80 up
    // are where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

char32_t fromCp1252(unsigned char c)
{
    // Only 0x80 to 0x9F differ from Latin-1, whose bytes equal their code points: 0x80 becomes
    // U+20AC, 0xE4 stays U+00E4. Bytes the page leaves undefined become U+FFFD.
    if (c >= 0x80 && c < 0xA0)
        return kCp1252[c - 0x80];
    return c;
}

// Picks one to four bytes by size: U+20AC becomes E2 82 AC. Values from 0x110000 up append
// nothing, so callers may pass unchecked numbers.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string toUtf8(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // The mark also tells the byte order: FF FE is little-endian, FE FF big-endian.
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        const bool little = bytes[0] == '\xFF';
        std::string out;
        // Starts behind the mark and takes two bytes at a time; an odd last byte is ignored.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            char32_t u = little ? (char32_t(b) << 8 | a) : (char32_t(a) << 8 | b);
            // A high surrogate is joined with the next unit only if that unit is complete and a
            // low surrogate; otherwise the next round reads it on its own.
            if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
                const auto c = static_cast<unsigned char>(bytes[i + 2]), d = static_cast<unsigned char>(bytes[i + 3]);
                const char32_t lo = little ? (char32_t(d) << 8 | c) : (char32_t(c) << 8 | d);
                if (lo >= 0xDC00 && lo < 0xE000) {
                    u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                    // Skips the low half, in addition to the loop's own step of two.
                    i += 2;
                }
            }
            appendUtf8(out, u);
        }
        return out;
    }
    // Plain ASCII passes here too and is returned unchanged.
    if (validUtf8(bytes))
        return std::string(bytes);
    std::string out;
    // Room for some growth, as each byte above 0x7F becomes two or three. It is only a hint; the
    // string grows if needed.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        appendUtf8(out, fromCp1252(static_cast<unsigned char>(c)));
    return out;
}

// Works forward with one index: each branch for a tag, comment or decoded entity moves i past what
// it consumed, and anything else is copied one byte at a time. Multi-byte UTF-8 passes through
// intact, because its bytes never equal '<' or '&'.
std::string textFromHtml(std::string_view html)
{
    std::string out;
    out.reserve(html.size() / 2);
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            // Tested before ordinary tags, since a comment may contain '>' itself. One that is not
            // closed swallows the rest of the page.
            if (html.substr(i, 4) == "<!--") {
                const auto end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            const auto end = html.find('>', i + 1);
            // A tag cut off by the read limit ends the text here.
            if (end == std::string_view::npos)
                break;
            std::string tag = lowerAscii(html.substr(i + 1, end - i - 1));
            const bool closing = !tag.empty() && tag[0] == '/';
            std::string name;
            // The name stops at the first character that is not a letter or digit, so "br/" gives
            // "br" and "p class=x" gives "p". A doctype gives an empty name, which matches nothing
            // below.
            for (std::size_t k = closing ? 1 : 0; k < tag.size() && std::isalnum(static_cast<unsigned char>(tag[k]));
                 ++k)
                name += tag[k];
            i = end + 1;
            // Script and style contents are code and may hold '<' freely, so they are jumped over
            // as a whole and not parsed as tags.
            if (!closing && (name == "script" || name == "style" || name == "head")) {
                const std::string close = "</" + name;
                std::size_t at = i;
                // Case-insensitive search for the closing tag.
                while (at < html.size()) {
                    at = html.find('<', at);
                    if (at == std::string_view::npos)
                        break;
                    if (lowerAscii(html.substr(at, close.size())) == close)
                        break;
                    ++at;
                }
                if (name == "head") {
                    // Keep the title.
                    const std::string head = lowerAscii(
                        html.substr(i, (at == std::string_view::npos ? html.size() : at) - i));
                    if (const auto t = head.find("<title"); t != std::string::npos) {
                        const auto b = head.find('>', t);
                        const auto e = head.find("</title", t);
                        if (b != std::string::npos && e != std::string::npos && e > b) {
                            // The nested call decodes entities in the title.
                            out += textFromHtml(html.substr(i + b + 1, e - b - 1));
                            out += '\n';
                        }
                    }
                }
                // Without a closing tag, the rest of the page counts as part of the element.
                if (at == std::string_view::npos) {
                    i = html.size();
                } else {
                    const auto gt = html.find('>', at);
                    i = gt == std::string_view::npos ? html.size() : gt + 1;
                }
                continue;
            }
            static const char* blocks[] = {"p",     "div",     "br",      "tr",     "li",     "h1",         "h2",
                                           "h3",    "h4",      "h5",      "h6",     "table",  "td",         "th",
                                           "title", "section", "article", "header", "footer", "blockquote", "pre",
                                           "hr",    "ul",      "ol",      "dt",     "dd"};
            // Opening and closing tags both match, so <p>a</p> gives a line break on either side.
            // Cells give a space instead, which keeps a table row on one line.
            for (const char* b : blocks) {
                if (name == b) {
                    out += (name == "td" || name == "th") ? ' ' : '\n';
                    break;
                }
            }
            continue;
        }
        if (c == '&') {
            const auto semi = html.find(';', i);
            // The distance limit allows nine characters between '&' and ';', so a bare ampersand
            // is not paired with a semicolon much later in the sentence.
            if (semi != std::string_view::npos && semi - i <= 10) {
                const std::string ent(html.substr(i + 1, semi - i - 1));
                char32_t cp = 0;
                if (!ent.empty() && ent[0] == '#') {
                    // std::stoul throws when there are no digits or the number is too large; 0
                    // then means "not an entity". For &#8211; the result is 0x2013, an en dash.
                    try {
                        cp = static_cast<char32_t>(ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X')
                                                       ? std::stoul(ent.substr(2), nullptr, 16)
                                                       : std::stoul(ent.substr(1)));
                    } catch (...) {
                        cp = 0;
                    }
                } else if (ent == "amp")
                    cp = '&';
                else if (ent == "lt")
                    cp = '<';
                else if (ent == "gt")
                    cp = '>';
                else if (ent == "quot")
                    cp = '"';
                else if (ent == "apos")
                    cp = '\'';
                else if (ent == "nbsp")
                    cp = ' ';
                else if (ent == "ndash")
                    cp = 0x2013;
                else if (ent == "mdash")
                    cp = 0x2014;
                else if (ent == "auml")
                    cp = 0xE4;
                else if (ent == "ouml")
                    cp = 0xF6;
                else if (ent == "uuml")
                    cp = 0xFC;
                else if (ent == "eacute")
                    cp = 0xE9;
                else if (ent == "egrave")
                    cp = 0xE8;
                else if (ent == "ccedil")
                    cp = 0xE7;
                else if (ent == "szlig")
                    cp = 0xDF;
                // An unknown or invalid entity falls through, and its '&' and the characters after
                // it are copied as they stand.
                if (cp != 0 && cp < 0x110000) {
                    appendUtf8(out, cp);
                    i = semi + 1;
                    continue;
                }
            }
        }
        // Line breaks in the source are layout, so they become spaces and are not confused with
        // those written for block tags. Runs of spaces are not collapsed.
        if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else
            out += c;
        ++i;
    }
    return out;
}

} // namespace dw::engine::documents
