/*
 * Picks the name template for a file from rules stored as JSON, going from the specific to the
 * general: sub-rule, class rule, then the template passed in. chooseTemplate walks the sub-rules
 * in stored order and asks conditionHolds about the usable ones, so their order decides when
 * several would match. Malformed entries are passed over without an error, and a template made of
 * blanks counts as none.
 */
#include "naming/rules.hpp"

#include <algorithm>
#include <cctype>

namespace dw::engine::naming {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    // tolower is undefined for negative values, hence the unsigned char parameter for bytes beyond
    // ASCII.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string trimmed(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return std::string(s.substr(a, b - a));
}

// Brings both sides of a comparison to one form: " .PDF" and "pdf" both give "pdf", and a lone "."
// gives an empty text.
std::string bareExtension(std::string_view ext)
{
    std::string e = lower(trimmed(ext));
    while (!e.empty() && e.front() == '.')
        e.erase(e.begin());
    return e;
}

// Only an explicit false switches a rule off; a missing key or another type, such as 0, leaves it
// on.
bool flag(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || !it->is_boolean() || it->get<bool>();
}

std::string text(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

bool conditionHolds(const Json& when, std::string_view ext, const TokenValues& values)
{
    if (!when.is_object())
        return false;
    // An "ext" key settles the answer alone: token, op and value beside it are not read.
    if (const auto it = when.find("ext"); it != when.end()) {
        if (!it->is_array())
            return false;
        const std::string mine = bareExtension(ext);
        // Without this, a blank or "." entry in the list would match files that have no extension.
        if (mine.empty())
            return false;
        for (const auto& e : *it) {
            if (e.is_string() && bareExtension(e.get<std::string>()) == mine)
                return true;
        }
        return false;
    }
    const std::string token = text(when, "token");
    const auto opIt = when.find("op");
    const std::string op = opIt != when.end() && opIt->is_string() ? opIt->get<std::string>() : "not_empty";
    const auto v = values.find(token);
    // An unknown token and one holding just blanks both count as empty.
    const std::string value = lower(trimmed(v == values.end() ? std::string() : v->second));
    const std::string wanted = lower(trimmed(text(when, "value")));
    if (op == "empty")
        return value.empty();
    if (op == "not_empty")
        return !value.empty();
    // Finding an empty text succeeds at position 0, so a blank wanted value would match
    // everything. It makes "contains" fail and "not_contains" hold, which keeps the two exact
    // opposites.
    if (op == "contains")
        return !wanted.empty() && value.find(wanted) != std::string::npos;
    if (op == "not_contains")
        return wanted.empty() || value.find(wanted) == std::string::npos;
    if (op == "is")
        return value == wanted;
    return false;
}

std::string chooseTemplate(const Json& fileRules, const std::string& fileTemplate, std::string_view docClass,
                           std::string_view ext, const TokenValues& values)
{
    if (!fileRules.is_object())
        return fileTemplate;
    const auto it = fileRules.find(std::string(docClass));
    if (it == fileRules.end())
        return fileTemplate;
    // Trimming serves the test alone; the template is returned with its blanks.
    if (it->is_string())
        return trimmed(it->get<std::string>()).empty() ? fileTemplate : it->get<std::string>();
    // A disabled class rule takes its sub-rules out of play too.
    if (!it->is_object() || !flag(*it, "enabled"))
        return fileTemplate;
    if (const auto subs = it->find("subrules"); subs != it->end() && subs->is_array()) {
        for (const auto& sub : *subs) {
            if (!sub.is_object() || !flag(sub, "enabled"))
                continue;
            const std::string tmpl = text(sub, "template");
            // Skipped before its condition is tested, so a later sub-rule can still match.
            if (trimmed(tmpl).empty())
                continue;
            const auto when = sub.find("when");
            if (conditionHolds(when == sub.end() ? Json::object() : *when, ext, values))
                return tmpl;
        }
    }
    const std::string classTemplate = text(*it, "template");
    return trimmed(classTemplate).empty() ? fileTemplate : classTemplate;
}

} // namespace dw::engine::naming
