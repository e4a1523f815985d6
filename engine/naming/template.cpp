#include "naming/template.hpp"

namespace dw::engine::naming {

namespace {

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Splits a template into literal text and token names.
struct Piece {
    bool token;
    std::string text; // literal text, or the token name
};

std::vector<Piece> parse(std::string_view t)
{
    std::vector<Piece> out;
    std::string literal;
    std::size_t i = 0;
    while (i < t.size()) {
        if (t[i] == '{') {
            std::size_t j = i + 1;
            while (j < t.size() && isNameChar(t[j]))
                ++j;
            if (j > i + 1 && j < t.size() && t[j] == '}') {
                if (!literal.empty())
                    out.push_back({false, std::move(literal)});
                literal.clear();
                out.push_back({true, std::string(t.substr(i + 1, j - i - 1))});
                i = j + 1;
                continue;
            }
        }
        literal += t[i++];
    }
    if (!literal.empty())
        out.push_back({false, std::move(literal)});
    return out;
}

enum class K { Content, Sep, Gap };

struct Elem {
    K kind;
    std::string text;
    bool token = false; // content that a token filled in
};

// Length of the separator at the front of `s`: the user's separator, or one
// separator character.
std::size_t sepAt(std::string_view s, std::string_view separator)
{
    if (!separator.empty() && s.starts_with(separator))
        return separator.size();
    static constexpr std::string_view kSepChars = " -_.,;\t";
    return !s.empty() && kSepChars.find(s[0]) != std::string_view::npos ? 1 : 0;
}

std::size_t sepBefore(std::string_view s, std::string_view separator)
{
    if (!separator.empty() && s.ends_with(separator))
        return separator.size();
    static constexpr std::string_view kSepChars = " -_.,;\t";
    return !s.empty() && kSepChars.find(s.back()) != std::string_view::npos ? 1 : 0;
}

// A literal becomes its leading separators, its core and its trailing separators.
void splitLiteral(std::string_view lit, std::string_view separator, std::vector<Elem>& out)
{
    std::size_t head = 0;
    while (head < lit.size()) {
        const std::size_t n = sepAt(lit.substr(head), separator);
        if (!n)
            break;
        head += n;
    }
    if (head == lit.size()) {
        out.push_back({K::Sep, std::string(lit)});
        return;
    }
    std::size_t tail = lit.size();
    while (tail > head) {
        const std::size_t n = sepBefore(lit.substr(head, tail - head), separator);
        if (!n)
            break;
        tail -= n;
    }
    if (head)
        out.push_back({K::Sep, std::string(lit.substr(0, head))});
    out.push_back({K::Content, std::string(lit.substr(head, tail - head))});
    if (tail < lit.size())
        out.push_back({K::Sep, std::string(lit.substr(tail))});
}

std::string trimBlanks(std::string s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.substr(a, b - a);
}

} // namespace

std::vector<std::string> tokenNames(std::string_view text)
{
    std::vector<std::string> names;
    for (const auto& p : parse(text)) {
        if (p.token)
            names.push_back(p.text);
    }
    return names;
}

std::string renderTemplate(std::string_view tmpl, const TokenValues& values, std::string_view separator)
{
    std::vector<Elem> elems;
    for (const auto& p : parse(tmpl)) {
        if (!p.token) {
            splitLiteral(p.text, separator, elems);
            continue;
        }
        const auto it = values.find(p.text);
        const std::string value = it == values.end() ? std::string() : trimBlanks(it->second);
        if (value.empty())
            elems.push_back({K::Gap, {}});
        else
            elems.push_back({K::Content, value, true});
    }

    std::string out;
    std::size_t i = 0;
    bool contentBefore = false;
    bool tokenBefore = false;
    while (i < elems.size()) {
        if (elems[i].kind == K::Content) {
            out += elems[i].text;
            contentBefore = true;
            tokenBefore = elems[i].token;
            ++i;
            continue;
        }
        // A run of separators and empty tokens between two pieces of content.
        // Around an empty token one separator stays: after a token, the
        // user's own where the run holds it ("{date} {time} - {name}" without
        // a time is "date - name"); else the first, which binds typed text to
        // its token ("Invoice {num} - {date}" without a number is "Invoice date").
        std::size_t j = i;
        bool gap = false;
        std::string first, all, own;
        while (j < elems.size() && elems[j].kind != K::Content) {
            if (elems[j].kind == K::Gap) {
                gap = true;
            } else {
                if (first.empty())
                    first = elems[j].text;
                if (own.empty() && !separator.empty() && elems[j].text.find(separator) != std::string::npos)
                    own = elems[j].text;
                all += elems[j].text;
            }
            ++j;
        }
        const bool contentAfter = j < elems.size();
        if (!gap)
            out += all;
        else if (contentBefore && contentAfter)
            out += tokenBefore && !own.empty() ? own : first;
        i = j;
    }
    return trimBlanks(out);
}

} // namespace dw::engine::naming
