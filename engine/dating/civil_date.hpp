#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dw::engine::dating {

// A calendar day, proleptic Gregorian, no time zone.
struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;

    bool operator==(const CivilDate&) const = default;
    auto operator<=>(const CivilDate&) const = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month); // 0 for a month outside 1…12
bool isValid(const CivilDate& date);

// Years a document or photo may plausibly carry.
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2099;
bool isPlausible(const CivilDate& date);

std::string toIso(const CivilDate& date);                 // "yyyy-MM-dd"
std::optional<CivilDate> parseIso(std::string_view text); // exactly "yyyy-MM-dd", valid

// Days since 1970-01-01 and back.
long long toDays(const CivilDate& date);
CivilDate fromDays(long long days);

// Formats with a pattern of yyyy, yy, MMMM, MMM, MM, M, dd, d; text in single
// quotes is literal, every other character is copied.
std::string format(const CivilDate& date, std::string_view pattern);

const char* monthName(int month);      // "January"…; "" outside 1…12
const char* monthShortName(int month); // "Jan"…
// 1…12 for an English month name or its three-letter (or "Sept") form, any case.
int monthFromName(std::string_view word);

} // namespace dw::engine::dating
