/*
 * Turns arbitrary text into one file name that fits a byte limit, and finds a free variant when
 * that name is taken. safeText cleans the characters, utf8Prefix shortens without splitting one,
 * and finishName joins both into a whole name; freeName then tries the forms numberedName builds
 * until the caller's test accepts one. Limits count bytes, not characters, so accented text
 * reaches them sooner. Cleaning comes before cutting because collapsing blanks changes the length.
 */
#include "naming/safe_name.hpp"

#include <algorithm>

namespace dw::engine::naming {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is broken.
std::size_t utf8Length(std::string_view s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    if (c < 0x80)
        return 1;
    // Lead bytes C0 and C1 could only begin overlong forms, and those above F4 lie beyond the last
    // Unicode code point.
    if ((c & 0xE0) == 0xC0 && c >= 0xC2)
        n = 2;
    else if ((c & 0xF0) == 0xE0)
        n = 3;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 0;
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    return n;
}

std::string trimEnds(std::string s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    // The tail goes first: erasing the front would shift the text and make b point to the wrong
    // place.
    s.erase(b);
    s.erase(0, a);
    return s;
}

} // namespace

std::string safeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    // Writes one blank per run and none at the start: "a \t b" becomes "a b".
    const auto space = [&] {
        if (!blank && !out.empty())
            out += ' ';
        blank = true;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == ' ') {
                space();
            } else {
                out += c == '/' ? '-' : static_cast<char>(c);
                blank = false;
            }
            ++i;
            continue;
        }
        const std::size_t n = utf8Length(text, i);
        // Advances a single byte, so a three-byte character cut off after two bytes gives "__".
        if (n == 0) {
            out += '_';
            blank = false;
            i += 1;
        } else if (c < 0x20 || c == 0x7F) {
            space();
            i += 1;
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // The no-break space, C2 A0, lies just past this range and is kept as text.
            space(); // C1 control characters
            i += 2;
        } else {
            out.append(text.substr(i, n));
            blank = false;
            i += n;
        }
    }
    return trimEnds(std::move(out));
}

std::string_view utf8Prefix(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // Steps back from the middle of a character to its lead byte: "aé" cut to 2 bytes gives "a".
    // text[end] exists because the text is longer than the limit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::pair<std::string, std::string> splitExtension(std::string_view name)
{
    const auto dot = name.rfind('.');
    // A trailing dot is no extension either: "name." stays whole as the stem.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {std::string(name), std::string()};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string finishName(std::string_view stem, std::string_view ext, std::string_view fallbackStem, bool cutExtension)
{
    auto clean = [](std::string_view s) {
        std::string t = safeText(s);
        std::size_t a = 0;
        while (a < t.size() && (t[a] == '.' || t[a] == ' '))
            ++a;
        return trimEnds(t.substr(a));
    };
    std::string e = safeText(ext);
    if (!e.empty() && (e[0] != '.' || e.size() == 1))
        e.clear();
    // An extension over 127 bytes is cut even when the caller asked to keep it. That leaves at
    // least 128 bytes for the stem, and the subtraction below cannot wrap.
    if (cutExtension || e.size() > kMaxNameBytes / 2)
        e = std::string(utf8Prefix(e, kMaxExtensionBytes));
    std::string s = clean(stem);
    if (s.empty())
        s = clean(fallbackStem);
    if (s.empty())
        s = "Untitled";
    // The cut can expose a blank at the new end, so the stem is trimmed again.
    s = trimEnds(std::string(utf8Prefix(s, kMaxNameBytes - e.size())));
    return s + e;
}

std::string numberedName(std::string_view name, int n)
{
    auto [stem, ext] = splitExtension(name);
    const std::string suffix = " (" + std::to_string(n) + ")";
    // Room for the number comes first: an extension that leaves too little
    // for it and a stem is shortened too.
    const std::size_t forExtension = kMaxNameBytes - suffix.size() - std::min(stem.size(), kMaxNameBytes / 2);
    if (ext.size() > forExtension)
        ext = std::string(utf8Prefix(ext, forExtension));
    // With ".pdf" and " (2)" the stem has 255 - 4 - 4 = 247 bytes.
    const std::size_t room = kMaxNameBytes - ext.size() - suffix.size();
    return trimEnds(std::string(utf8Prefix(stem, room))) + suffix + ext;
}

std::string freeName(const std::string& name, const std::function<bool(const std::string&)>& taken)
{
    if (!taken(name))
        return name;
    // Each form is built from the first name, so numbers do not pile up as "a (2) (3)". The loop
    // ends only when taken returns false.
    for (int n = 2;; ++n) {
        std::string candidate = numberedName(name, n);
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace dw::engine::naming
