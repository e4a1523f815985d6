#include "ai/document_tokens.hpp"

#include "protocol/json.hpp"

#include <algorithm>
#include <cctype>

namespace dw::engine::ai {
namespace {

// The length of the longest prefix of `text` no longer than `limit` that
// ends on a whole UTF-8 character.
std::size_t cutAt(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

// One line, blanks squeezed, at most `limit` bytes cut at a word.
std::string oneLine(const std::string& raw, std::size_t limit)
{
    std::string out;
    bool blank = false;
    for (char c : raw) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    if (out.size() > limit) {
        std::size_t n = cutAt(out, limit);
        const std::size_t space = out.rfind(' ', n);
        if (space != std::string::npos && space > limit / 2)
            n = space;
        out.resize(n);
    }
    // Words a model writes for "nothing".
    for (const char* none : {"unknown", "none", "n/a", "null", "-"})
        if (out.size() == std::string_view(none).size() && std::equal(out.begin(), out.end(), none, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return {};
    return out;
}

std::string field(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::string documentPrompt(std::string_view text)
{
    std::string prompt =
        "Read the document below and answer with one JSON object and nothing else, with these string fields:\n"
        "\"title\": what the document is about, in at most six words, in the document's language;\n"
        "\"correspondent\": the person or organisation the document is from, or \"\" when it does not say;\n"
        "\"type\": the kind of document in one or two words (invoice, letter, contract, statement…).\n"
        "Document:\n";
    prompt.append(text.substr(0, cutAt(text, kTextSent)));
    return prompt;
}

std::optional<DocumentAnswer> parseDocumentAnswer(std::string_view reply)
{
    // The first object that parses, from each opening brace in turn, to the
    // last closing brace: models wrap their JSON in fences and sentences.
    const std::size_t last = reply.rfind('}');
    if (last == std::string_view::npos)
        return std::nullopt;
    for (std::size_t open = reply.find('{'); open != std::string_view::npos && open < last;
         open = reply.find('{', open + 1)) {
        const Json j = Json::parse(reply.substr(open, last - open + 1), nullptr, false);
        if (!j.is_object())
            continue;
        DocumentAnswer a{oneLine(field(j, "title"), 120), oneLine(field(j, "correspondent"), 80),
                         oneLine(field(j, "type"), 40)};
        if (a.title.empty() && a.correspondent.empty() && a.type.empty())
            return std::nullopt;
        return a;
    }
    return std::nullopt;
}

} // namespace dw::engine::ai
