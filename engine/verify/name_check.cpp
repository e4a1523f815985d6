/*
 * Compares the date written in a file's name with the date its document gives, and turns a
 * difference into concerns. dateInName slides a date pattern along the stem and, when no position
 * fits, falls back to the general reader of file names. Both routes end in withSwapped, so a
 * reading also carries its day-month mirror image. nameConcerns needs that mirror to tell a
 * swapped date from a plainly different one. Nothing here keeps state between calls.
 */
#include "verify/name_check.hpp"

#include "dating/file_name_dates.hpp"

#include <cctype>
#include <string>

namespace dw::engine::verify {

namespace {

using dating::CivilDate;

// False past the end of the text, so matchPattern can probe ahead without its own bounds check.
// The cast is needed because isdigit is undefined for negative char values.
bool digitAt(std::string_view s, std::size_t i)
{
    return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
}

// Whichever order a name was written in, it may have had the day and the
// month the other way round.
NameDate withSwapped(const CivilDate& date)
{
    // 2024-03-04 gets 2024-04-03 as its swap. 2024-03-25 gets none, as there is no month 25, and
    // 2024-05-05 gets none, as the swap is the same date.
    NameDate found{date, std::nullopt};
    const CivilDate other{date.year, date.day, date.month};
    if (other != date && dating::isValid(other))
        found.swapped = other;
    return found;
}

// Reads `stem` from `at` in `pattern` (yyyy, yy, MM, M, dd, d; other
// characters stand for themselves; text in quotes is literal).
std::optional<NameDate> matchPattern(std::string_view stem, std::size_t at, std::string_view pattern)
{
    // -1 marks a part the pattern has not supplied yet.
    int year = -1, month = -1, day = -1;
    std::size_t i = at;
    for (std::size_t p = 0; p < pattern.size();) {
        const char c = pattern[p];
        if (c == 'y' || c == 'M' || c == 'd') {
            std::size_t run = 1;
            while (p + run < pattern.size() && pattern[p + run] == c)
                ++run;
            p += run;
            std::size_t width = run;
            if (c == 'y')
                width = run == 2 ? 2 : 4;
            // A single letter takes a second digit when there is one: M reads 3 from "3-" and 12
            // from "12-".
            if (run == 1) // one or two digits
                width = digitAt(stem, i + 1) ? 2 : 1;
            if (run > 2 && c != 'y')
                return std::nullopt; // month words are not read here
            int value = 0;
            for (std::size_t k = 0; k < width; ++k) {
                if (!digitAt(stem, i + k))
                    return std::nullopt;
                value = value * 10 + (stem[i + k] - '0');
            }
            i += width;
            // Two-digit years land in 2000 to 2099, so "24" becomes 2024.
            if (c == 'y')
                year = width == 2 ? 2000 + value : value;
            else if (c == 'M')
                month = value;
            else
                day = value;
        } else if (c == '\'') {
            const auto end = pattern.find('\'', p + 1);
            const auto literal = pattern.substr(p + 1, end == std::string_view::npos ? end : end - p - 1);
            // i never passes the end of the stem, since each step forward is checked first; substr
            // would throw otherwise.
            if (stem.substr(i, literal.size()) != literal)
                return std::nullopt;
            i += literal.size();
            p = end == std::string_view::npos ? pattern.size() : end + 1;
        } else {
            if (i >= stem.size() || stem[i] != c)
                return std::nullopt;
            ++i;
            ++p;
        }
    }
    // A pattern without a year, a month or a day can never yield a date.
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    // A date inside a longer run of digits is not this one.
    if (digitAt(stem, i) || (at > 0 && digitAt(stem, at - 1)))
        return std::nullopt;
    const CivilDate date{year, month, day};
    if (!dating::isValid(date))
        return std::nullopt;
    return withSwapped(date);
}

} // namespace

std::optional<NameDate> dateInName(std::string_view stem, const naming::NamingOptions& options)
{
    const std::string_view pattern = options.dateFormat.empty() ? "yyyy-MM-dd" : options.dateFormat;
    // The leftmost position that fits wins, even if a second date follows later in the name.
    for (std::size_t at = 0; at < stem.size(); ++at) {
        if (auto found = matchPattern(stem, at, pattern))
            return found;
    }
    auto reading = dating::dateFromFileName(stem, options.dayOrder);
    if (!reading)
        return std::nullopt;
    return withSwapped(reading->date);
}

std::vector<dating::Concern> nameConcerns(const std::optional<NameDate>& inName,
                                          const std::optional<dating::DateReading>& found)
{
    // A date taken only from the file system counts as no date from the document.
    const bool dated = found && found->kind != dating::evidence::kFileSystem;
    if (!dated) {
        if (inName)
            return {}; // nothing in the document speaks against the name
        return {{"name_undated", "uncertain", "Neither the name nor the document gives a date."}};
    }
    const std::string documentDate = dating::toIso(found->date);
    if (!inName)
        return {{"name_undated", "wrong", "The name carries no date; the document is dated " + documentDate + "."}};
    if (inName->date == found->date)
        return {};
    const std::string nameDate = dating::toIso(inName->date);
    // Tested before the doubt below, so an exact swap is "wrong" even when the document's reading
    // is weak. A name saying 2024-04-03 on a document of 2024-03-04 ends here.
    if (inName->swapped && *inName->swapped == found->date)
        return {{"day_month_swapped", "wrong",
                 "The name has the day and the month swapped: it reads " + nameDate + ", the document is dated " +
                     documentDate + "."}};
    if (found->confidence == dating::confidence::kLow || found->ambiguous)
        return {{"date_doubtful", "uncertain",
                 "The name says " + nameDate + "; the document may be dated " + documentDate + "."}};
    return {
        {"date_mismatch", "wrong", "The name says " + nameDate + ", but the document is dated " + documentDate + "."}};
}

} // namespace dw::engine::verify
