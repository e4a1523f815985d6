/*
 * Turns stored settings into a set of naming options, then applies them to one file at a time to
 * propose its new name. namingOptions falls back to defaults for values of the wrong type and for
 * unknown modes, so proposeName uses the options without testing them again. proposeName picks a
 * template through chooseTemplate, fills it with renderTemplate, edits the stem and hands it to
 * finishName as the last step. No state is kept between calls.
 */
#include "naming/namer.hpp"

#include <algorithm>
#include <cmath>

#include "naming/rules.hpp"
#include "naming/safe_name.hpp"
#include "naming/template.hpp"

namespace dw::engine::naming {

namespace {

// Only a non-string falls back: an empty string is still a string, so an empty separator is kept.
std::string stringOr(const Json& value, std::string fallback)
{
    return value.is_string() ? value.get<std::string>() : std::move(fallback);
}

std::string configString(const Json& config, const char* key)
{
    if (!config.is_object())
        return {};
    const auto it = config.find(key);
    return it != config.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool blank(std::string_view s)
{
    return s.find_first_not_of(" \t") == std::string_view::npos;
}

std::string replaceAll(std::string text, const std::string& find, const std::string& with)
{
    // An empty search text would be found without ever moving on, and the loop below would not
    // end.
    if (find.empty())
        return text;
    std::string out;
    std::size_t at = 0;
    while (true) {
        const auto hit = text.find(find, at);
        if (hit == std::string::npos)
            break;
        out.append(text, at, hit - at);
        out += with;
        // The search goes on behind the hit in the old text, so inserted text is not searched
        // again: "aaa" with "aa" replaced by "b" gives "ba".
        at = hit + find.size();
    }
    out.append(text, at, std::string::npos);
    return out;
}

} // namespace

std::string defaultTemplate(std::string_view separator)
{
    return "{date}" + std::string(separator) + "{name}";
}

NamingOptions namingOptions(const Json& config, const Json& separator, const Json& dateFormat, const Json& undatedMode,
                            const Json& dayFirst)
{
    NamingOptions o;
    // Whole numbers count even when stored as floats: 2.0 is taken, 2.5 is skipped. Clamping comes
    // before the cast, so 37 becomes 10 and a huge value cannot overflow the int.
    if (config.is_object()) {
        if (const auto p = config.find("date_priorities"); p != config.end() && p->is_object())
            for (auto it = p->begin(); it != p->end(); ++it)
                if (it->is_number_integer() ||
                    (it->is_number_float() && it->get<double>() == std::floor(it->get<double>())))
                    o.datePriorities[it.key()] = static_cast<int>(std::clamp(it->get<double>(), -10.0, 10.0));
    }
    // Must be set before the file template, whose default is built from it.
    o.separator = stringOr(separator, o.separator);
    o.dateFormat = stringOr(dateFormat, o.dateFormat);
    if (blank(o.dateFormat))
        o.dateFormat = "yyyy-MM-dd";
    // An unknown mode leaves the default in place.
    const std::string mode = stringOr(undatedMode, o.undatedMode);
    if (mode == "keep" || mode == "prefix" || mode == "file_date")
        o.undatedMode = mode;
    o.dayOrder = dating::dayOrderFromSetting(stringOr(dayFirst, "auto"));
    o.fileTemplate = configString(config, "file_template");
    if (blank(o.fileTemplate))
        o.fileTemplate = defaultTemplate(o.separator);
    if (config.is_object()) {
        const auto rules = config.find("file_rules");
        if (rules != config.end() && rules->is_object())
            o.fileRules = *rules;
    }
    o.find = configString(config, "name_find");
    o.replace = configString(config, "name_replace");
    return o;
}

std::string proposeName(const NamingOptions& options, const TokenSource& source, std::string_view ext,
                        std::string_view original)
{
    const auto [originalStem, originalExt] = splitExtension(original);
    // Template and find/replace are skipped here, yet finishName still runs, so a name with unfit
    // characters changes even in this mode.
    if (!source.date && options.undatedMode == "keep")
        return finishName(originalStem, originalExt, source.stem, false);

    const TokenValues values = tokenValues(source);
    const std::string tmpl = chooseTemplate(options.fileRules, options.fileTemplate,
                                            source.fileClass.empty() ? source.docClass : source.fileClass, ext, values);
    std::string stem = renderTemplate(tmpl, values, options.separator);
    // Added before find and replace runs, so the search can also hit the word "Undated". An empty
    // stem gets no separator, which would otherwise be left dangling.
    if (!source.date && options.undatedMode == "prefix")
        stem = stem.empty() ? std::string("Undated") : "Undated" + options.separator + stem;
    // Plain text only: what the user typed is never a pattern, and whatever it
    // brings in is made safe afterwards.
    stem = replaceAll(std::move(stem), options.find, options.replace);
    // A name that comes out as it was keeps its whole extension.
    if (std::string kept = finishName(stem, originalExt, source.stem, false); kept == original)
        return kept;
    // Reached when the name does change; only then is an extension over 32 bytes cut.
    return finishName(stem, originalExt, source.stem);
}

} // namespace dw::engine::naming
