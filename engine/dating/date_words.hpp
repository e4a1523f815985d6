#pragma once

#include <string_view>

// The words dates are written with: month and weekday names of every locale
// CLDR knows (through ICU), and the ordinal words of day numbers. The lexicon
// is built on first use.
namespace dw::engine::dating::words {

struct MonthWord {
    int month = 0;           // 1…12
    // May open a month-first date ("Mar 12, 2019") or stand between a year
    // and a day ("2019 Mar 12"): a language with the word writes its dates
    // month before day. Other words only read in "12 set 2019".
    bool monthFirst = false;
};

// The month a case-folded word names, or null. A word that names several
// months, or a weekday, in different languages goes to the reading more
// languages share, the languages the finder knows best first; a tie names none.
const MonthWord* month(std::string_view folded);

// 0 (Monday) … 6 for a case-folded weekday name or abbreviation, else -1.
int weekday(std::string_view folded);

// 1…31 for an ordinal day word ("first", "twentieth", "premier", "primero"), else 0.
int ordinalDay(std::string_view folded);

// Whether the finder reads labels and cues in a language ("en", "de"…).
bool knownLanguage(std::string_view language);

} // namespace dw::engine::dating::words
