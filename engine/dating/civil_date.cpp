/*
 * Checks, converts and prints calendar days without any time zone. Validity rests on the month
 * lengths, and parsing accepts only text that passes that check. Day numbers come from a pair of
 * inverse functions that count years from March, which puts the leap day at the end of the year.
 * Printing walks a pattern in runs of equal letters and takes month names from the same tables
 * that name lookup searches.
 */
#include "dating/civil_date.hpp"

#include <array>
#include <cctype>
#include <cstdio>

namespace dw::engine::dating {

namespace {

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kShort = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string lower(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string padded(int value, int width)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

} // namespace

bool isLeapYear(int year)
{
    // 2000 is a leap year through the last test, while 1900 fails both.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isValid(const CivilDate& d)
{
    // The year is not limited here, so zero and negative years pass; `isPlausible` adds the range.
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

bool isPlausible(const CivilDate& d)
{
    return isValid(d) && d.year >= kFirstYear && d.year <= kLastYear;
}

std::string toIso(const CivilDate& d)
{
    return padded(d.year, 4) + "-" + padded(d.month, 2) + "-" + padded(d.day, 2);
}

std::optional<CivilDate> parseIso(std::string_view t)
{
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    // Returns -1 at the first character that is not a digit. `isValid` turns that down for month
    // and day, but the year needs its own test below.
    auto num = [&](std::size_t from, std::size_t len) {
        int v = 0;
        for (std::size_t i = from; i < from + len; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(t[i])))
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    CivilDate d{num(0, 4), num(5, 2), num(8, 2)};
    if (d.year < 0 || !isValid(d))
        return std::nullopt;
    return d;
}

// Howard Hinnant's days_from_civil / civil_from_days.
long long toDays(const CivilDate& d)
{
    // January and February belong to the year before, so `y` is 1969 for 1970-01-01.
    const int y = d.year - (d.month <= 2);
    // Division truncates towards zero, so negative years are shifted first to round down and keep
    // `yoe` within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * m + 2) / 5 is the number of days before month m, with March as 0: April gives 155 / 5
    // = 31.
    const unsigned doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days. For 1970-01-01, era 4 and `doe` 135080 make 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

CivilDate fromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365, so the era's last day,
    // 146096, still gives year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    // Months 10 and 11 counted from March are January and February, which is why the year goes up
    // by one below.
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (month <= 2)), static_cast<int>(month), static_cast<int>(day)};
}

std::string format(const CivilDate& d, std::string_view p)
{
    std::string out;
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        // A quote without a partner makes the rest of the pattern literal. Two quotes in a row
        // print nothing.
        if (c == '\'') {
            const std::size_t end = p.find('\'', i + 1);
            out.append(p.substr(i + 1, (end == std::string_view::npos ? p.size() : end) - i - 1));
            i = end == std::string_view::npos ? p.size() : end + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < p.size() && p[i + run] == c)
            ++run;
        if (c == 'y') {
            // Only a run of exactly two gives the short year: 2005 prints "05" for "yy" and "2005"
            // for "y" or "yyyy".
            out += run == 2 ? padded(d.year % 100, 2) : padded(d.year, 4);
        } else if (c == 'M') {
            if (run >= 4)
                out += monthName(d.month);
            else if (run == 3)
                out += monthShortName(d.month);
            else
                out += run == 2 ? padded(d.month, 2) : std::to_string(d.month);
        } else if (c == 'd') {
            out += run >= 2 ? padded(d.day, 2) : std::to_string(d.day);
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

const char* monthName(int m)
{
    return m >= 1 && m <= 12 ? kMonths[m - 1] : "";
}

const char* monthShortName(int m)
{
    return m >= 1 && m <= 12 ? kShort[m - 1] : "";
}

int monthFromName(std::string_view word)
{
    const std::string w = lower(word);
    // The tables hold only "Sep" and "September", so the four-letter form is matched on its own.
    if (w == "sept")
        return 9;
    for (int m = 1; m <= 12; ++m) {
        if (w == lower(kMonths[m - 1]) || w == lower(kShort[m - 1]))
            return m;
    }
    return 0;
}

} // namespace dw::engine::dating
