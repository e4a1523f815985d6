#pragma once

#include "dating/civil_date.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::dating {

// How a date was written.
enum class DateForm {
    Iso,      // 2019-04-23, 2019/4/23, 2019.04.23, 2019年4月23日
    Compact,  // 20190423, 20190423T101112, 190423
    Numeric,  // 23/04/2019, 4-23-19: day and month order may be open
    Named,    // 23 April 2019, April 23rd, 2019, 2019 Apr 23
    Deed,     // the 23rd day of April 2019
    Computed, // the last Friday of April 2019
};

// One date written in a text.
struct TextDate {
    // The day-first reading and the month-first reading of a numeric date.
    // A date whose order is fixed has the same value in both, and so has a
    // date only one order can read.
    CivilDate dayFirst;
    CivilDate monthFirst;
    bool dayFirstValid = true;
    bool monthFirstValid = true;
    DateForm form = DateForm::Named;
    bool twoDigitYear = false;
    bool rangeStart = false; // "1 May to 31 May 2019", "10–20 June 2019"
    bool rangeEnd = false;
    // Its month word names another month in another language the finder
    // knows, and the text does not tell which language it is written in.
    bool monthWordOpen = false;
    std::string time;      // "HH:MM:SS" written next to it, else empty
    std::size_t begin = 0; // byte span of the date in the text
    std::size_t end = 0;

    // Both orders give a valid, different date.
    bool orderOpen() const { return dayFirstValid && monthFirstValid && dayFirst != monthFirst; }
    // The reading for an order: `preferDayFirst` decides only when both are valid.
    CivilDate reading(bool preferDayFirst) const
    {
        if (!monthFirstValid)
            return dayFirst;
        if (!dayFirstValid)
            return monthFirst;
        return preferDayFirst ? dayFirst : monthFirst;
    }
};

// Deeds, wills and family papers carry years long before photographs and files.
inline constexpr int kFirstTextYear = 1600;

struct TextDateLimits {
    CivilDate latest; // later dates are rejected (today plus a day)
    int earliestYear = kFirstTextYear;
    int pivot = 0; // two-digit years up to it are 20yy, above it 19yy
};

// Limits for the current day.
TextDateLimits currentLimits();

// Every date written in `text` (UTF-8), in text order. Impossible dates
// (31/04, 29 February of a common year), years before the earliest year and
// dates after the latest day give nothing, and neither do version numbers,
// bare years, month-only dates, amounts and phone numbers.
std::vector<TextDate> findDates(std::string_view text, const TextDateLimits& limits);
inline std::vector<TextDate> findDates(std::string_view text)
{
    return findDates(text, currentLimits());
}

// 1…12 for a month name or abbreviation of any language CLDR knows, in any
// case, else 0.
int monthFromAnyName(std::string_view lowerWord);

// Lower-cases every letter whose lower case takes as many bytes in UTF-8,
// so that offsets into the text stay valid.
std::string lowerText(std::string_view text);

} // namespace dw::engine::dating
