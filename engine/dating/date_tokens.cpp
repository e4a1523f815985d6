/*
 * Cuts UTF-8 text into numbers, blanks, punctuation and words, each with the byte range it came
 * from. One pass tests every character against a chain of branches, and their order matters
 * because the character ranges overlap. Variants are reduced to one form on the way: dashes,
 * apostrophes and full-width marks become ASCII, digits of other scripts become values, and words
 * are case-folded. The ranges still point at the source text, not at the reduced form.
 */
#include "dating/date_tokens.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace dw::engine::dating::tokens {

namespace {

Tok tok(K k, std::size_t b, std::size_t e)
{
    Tok t{k, b, e, {}};
    return t;
}

bool asciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
// The value of a decimal digit of any script (Arabic-Indic, Devanagari, Thai, full-width), or -1.
int digitValue(char32_t q)
{
    // No script has decimal digits between ASCII and the Arabic-Indic ones (U+0660).
    if (q < 0x660 || u_charType(static_cast<UChar32>(q)) != U_DECIMAL_DIGIT_NUMBER)
        return -1;
    return u_charDigitValue(static_cast<UChar32>(q));
}
bool asciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Characters that end a word and read as punctuation.
bool punctuation(char32_t q)
{
    // U+00AA and U+00BA are left out of the range so that "nº" stays one word; the degree sign in
    // "n°" is punctuation.
    return q == 0xA0 || (q >= 0x2000 && q <= 0x206F) || q == 0x2212 || q == 0xFFFD ||
           (q >= 0xA1 && q <= 0xBF && q != 0xAA && q != 0xBA) || q == 0xD7 || q == 0xF7 ||
           (q >= 0x3000 && q <= 0x303F) || (q >= 0xFF00 && q <= 0xFF0F) || (q >= 0xFF1A && q <= 0xFF20);
}

} // namespace

// `i` must be inside `s`. A byte that starts no complete sequence gives U+FFFD with length 1, so a
// caller that adds `len` always moves on. For C3 A9 the result is (0x03 << 6) | 0x29 = 0xE9, "é".
char32_t decode(std::string_view s, std::size_t i, std::size_t& len)
{
    const auto c = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) -> char32_t {
        if (i + k >= s.size())
            return 0;
        return static_cast<unsigned char>(s[i + k]) & 0x3F;
    };
    if (c < 0x80) {
        len = 1;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
        len = 2;
        return (char32_t(c & 0x1F) << 6) | cont(1);
    }
    if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
        len = 3;
        return (char32_t(c & 0x0F) << 12) | (cont(1) << 6) | cont(2);
    }
    if ((c & 0xF8) == 0xF0 && i + 3 < s.size()) {
        len = 4;
        return (char32_t(c & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
    }
    len = 1;
    return 0xFFFD;
}

bool isIdeographic(char32_t cp)
{
    // Besides Chinese characters this takes in kana and Hangul, and the first range also contains
    // the marks at U+3000 to U+303F.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F);
}

// Pure ASCII is folded by hand, which avoids a round trip through UTF-16. Folding can change
// letters and their number, "ß" becomes "ss", so positions in the result do not match the source.
std::string foldCase(std::string_view utf8)
{
    bool ascii = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::string out(utf8);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        }
        return out;
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    u.foldCase();
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::vector<Tok> tokenize(std::string_view s)
{
    std::vector<Tok> out;
    out.reserve(s.size() / 3 + 4);
    std::size_t i = 0;
    // Joins neighbouring blanks, so two Space tokens never stand side by side. `nl` stays set once
    // any part was a line break: a space, a newline and a space give one token with `nl` true.
    auto pushSpace = [&](std::size_t b, std::size_t e, bool nl) {
        if (!out.empty() && out.back().k == K::Space) {
            out.back().e = e;
            out.back().nl = out.back().nl || nl;
        } else {
            Tok t = tok(K::Space, b, e);
            t.nl = nl;
            out.push_back(std::move(t));
        }
    };
    while (i < s.size()) {
        const char c = s[i];
        if (asciiDigit(c)) {
            const std::size_t b = i;
            Tok t = tok(K::Num, b, b);
            while (i < s.size() && asciiDigit(s[i])) {
                // Only the first 18 digits go into `val`, which keeps it within 64 bits, while
                // `digits` counts them all. "007" gives value 7 with 3 digits, so leading zeros
                // can still be told.
                if (t.digits < 18)
                    t.val = t.val * 10 + (s[i] - '0');
                ++t.digits;
                ++i;
            }
            t.e = i;
            out.push_back(std::move(t));
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            pushSpace(i, i + 1, c == '\n' || c == '\r' || c == '\f');
            ++i;
            continue;
        }
        std::size_t len = 1;
        const char32_t cp = decode(s, i, len);
        // Each ASCII symbol is a token of its own, so "--" gives two.
        if (cp < 0x80 && !asciiAlpha(c)) {
            Tok t = tok(K::Punct, i, i + 1);
            t.p = c;
            out.push_back(std::move(t));
            ++i;
            continue;
        }
        // These spaces also satisfy `punctuation`, so they must be caught before that test or they
        // would come out as '~'.
        if (cp == 0xA0 || cp == 0x2009 || cp == 0x202F || cp == 0x2007 || cp == 0x3000) {
            pushSpace(i, i + len, false);
            i += len;
            continue;
        }
        // Hyphens, en and em dashes and the minus sign all read as '-', while `b` and `e` still
        // span the original two or three bytes.
        if ((cp >= 0x2010 && cp <= 0x2015) || cp == 0x2212 || cp == 0xFF0D) {
            Tok t = tok(K::Punct, i, i + len);
            t.p = '-';
            out.push_back(std::move(t));
            i += len;
            continue;
        }
        // Curly quotes and the acute accent read as a plain apostrophe.
        if (cp == 0x2018 || cp == 0x2019 || cp == 0xB4) {
            Tok t = tok(K::Punct, i, i + len);
            t.p = '\'';
            out.push_back(std::move(t));
            i += len;
            continue;
        }
        if (cp == 0xFF0F || cp == 0xFF0E || cp == 0x3002) {
            // Full-width slash and full stops.
            Tok t = tok(K::Punct, i, i + len);
            t.p = cp == 0xFF0F ? '/' : '.';
            out.push_back(std::move(t));
            i += len;
            continue;
        }
        // `digitValue` refuses ASCII digits, so a run that mixes scripts splits into separate
        // numbers where the script changes to or from ASCII.
        if (digitValue(cp) >= 0) {
            // Digits of other scripts read as numbers.
            const std::size_t b = i;
            Tok t = tok(K::Num, b, b);
            std::size_t l = len;
            char32_t q = cp;
            for (int v = digitValue(q); v >= 0; v = digitValue(q)) {
                if (t.digits < 18)
                    t.val = t.val * 10 + v;
                ++t.digits;
                i += l;
                if (i >= s.size())
                    break;
                // `l` becomes the length of the character just decoded, which the next pass adds
                // to `i`.
                q = decode(s, i, l);
            }
            t.e = i;
            out.push_back(std::move(t));
            continue;
        }
        // What is left of the punctuation becomes '~', including the U+FFFD of an undecodable
        // byte. This has to precede the ideograph test, whose range would otherwise claim U+3000
        // to U+303F.
        if (punctuation(cp)) {
            Tok t = tok(K::Punct, i, i + len);
            t.p = '~';
            out.push_back(std::move(t));
            i += len;
            continue;
        }
        // Such scripts put no blanks between words, so each character stands alone: "2019年5月"
        // gives number, word, number, word.
        if (isIdeographic(cp)) {
            Tok t = tok(K::Word, i, i + len);
            t.low = std::string(s.substr(i, len));
            out.push_back(std::move(t));
            i += len;
            continue;
        }
        // A word: ASCII letters and the other letters of alphabetic scripts.
        const std::size_t b = i;
        // The first character has failed every test above, so at least one is consumed and the
        // outer loop cannot stall. A character given its own branch above must also be covered by
        // `punctuation`, or it would be swallowed in mid-word.
        while (i < s.size()) {
            const char d = s[i];
            if (asciiAlpha(d)) {
                ++i;
                continue;
            }
            // Any other ASCII character ends the word, digits too: "May2019" becomes a word and a
            // number.
            if (static_cast<unsigned char>(d) < 0x80)
                break;
            std::size_t l = 1;
            const char32_t q = decode(s, i, l);
            if (punctuation(q) || isIdeographic(q) || digitValue(q) >= 0)
                break;
            i += l;
        }
        Tok t = tok(K::Word, b, i);
        t.low = foldCase(s.substr(b, i - b));
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace dw::engine::dating::tokens
