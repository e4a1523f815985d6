#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The words dates are written with: month and weekday names of every locale
// CLDR knows (through ICU), and the ordinal words of day numbers. The lexicon
// is built on first use.
namespace dw::engine::dating::words {

struct MonthWord {
    int month = 0; // 1…12
    // May open a month-first date ("Mar 12, 2019") or stand between a year
    // and a day ("2019 Mar 12"): a language with the word writes its dates
    // month before day. Other words only read in "12 set 2019".
    bool monthFirst = false;
    // The languages the finder knows that read it as `month`, as bits of
    // `languageBit`.
    std::uint32_t languages = 0;
    // Set when languages the finder knows read the word as different months
    // ("listopad": October in Croatian, November in Polish and Czech): each
    // reading with the known languages that share it. `month` is the reading
    // more languages share.
    struct Reading {
        int month = 0;
        std::vector<std::string> languages;
    };
    std::vector<Reading> readings;
    bool contested() const { return readings.size() > 1; }
};

// How a language writes a date that opens with the year and names its month
// ("2019. március 12.", "2019 m. kovo 12 d.", "2019. gada 12. marts"), from
// its locale's date patterns in CLDR. The pieces between the fields are the
// words and punctuation the pattern writes there, blanks left out.
struct YearFirstForm {
    bool dayBeforeMonth = false;
    std::vector<std::string> afterYear, between, after; // folded words; one-character punctuation
    std::string language;
    std::string monthSuffix;                             // written onto the month: "martxoaren" of "martxoa"
    std::vector<std::pair<std::string, int>> monthNames; // the language's own, folded, with their months
    // The month (1…12) a form of one of the language's own month names stands
    // for, inflected forms included ("martā" of "marts"), or 0.
    int inflectedMonth(std::string_view folded) const;
};

// Every distinct year-first form with a month word that CLDR's date patterns
// hold, built on first use.
const std::vector<YearFirstForm>& yearFirstForms();

// The month (1…12) an inflected form of a full month name of some language
// stands for ("märtsil" of Estonian "märts"), where its stem names one month
// in every language that has it; else 0.
int inflectedMonth(std::string_view folded);

// Whether a folded word, or a word after a mark (':', '-', '.'), is written
// onto a day number as an ordinal ending in some locale's ordinal rules
// ("er", "º", ":a", "-го", ".ª").
bool isOrdinalEnding(std::string_view folded, char mark = 0);

// Whether a folded word stands between the day and the month, or the month
// and the year, in a date pattern of some locale ("de", "del", "ta", "di"),
// or before the month in its own names ("d’abril"). English "of" is one too.
bool isDateJoiner(std::string_view folded);

// The month a case-folded word names, or null. A word that names several
// months, or a weekday, in different languages goes to the reading more
// languages share, the languages the finder knows best first; a tie names none.
const MonthWord* month(std::string_view folded);

// What a case-folded word names as a unit of the calendar in a language the
// finder reads, as CLDR writes it for a field or a count ("giorno", "dias",
// "mese", "mês", "an", "Jahre"), so a deed can say "the twentieth day of the
// month of October of the year …": a UnitWord, or null.
struct UnitWord {
    enum Kind : unsigned { Day = 1, Month = 2, Year = 4 };
    unsigned kinds = 0;          // Kind bits
    std::uint32_t languages = 0; // MonthWord::languages bits
};
const UnitWord* unitWord(std::string_view folded);

// The names a language gives the month and the year, folded, where it names
// the day `foldedDay` (CLDR's field names, every locale ICU has): a text may
// write each figure after its field's name ("ngày 5 tháng 6 năm 2019").
struct FieldNames {
    std::string month;
    std::string year;
};
const std::vector<FieldNames>* fieldNamesAfterDay(std::string_view foldedDay);

// 0 (Monday) … 6 for a case-folded weekday name or abbreviation, else -1.
int weekday(std::string_view folded);

// 1…31 for an ordinal day word ("first", "twentieth", "premier", "primero"), else 0.
int ordinalDay(std::string_view folded);

// A number written out in words at the start of `utf8` ("dos mil diecinueve",
// "one thousand seven hundred and eighty-six"), read with the spell-out rules
// of the languages in `languages` (MonthWord::languages bits): the bytes it
// takes, ending at the end of a word, and its value; 0 when none reads one.
std::size_t spelledNumber(std::string_view utf8, std::uint32_t languages, long long& value);

// An era of a calendar that counts its years from the era's start and
// otherwise keeps the Gregorian months and days: the Japanese imperial eras
// ("令和3年4月1日") and the Minguo era ("民國108年3月12日"), named as CLDR
// writes them (through ICU).
struct EraName {
    std::string name;  // UTF-8, as written before the year
    int firstYear = 0; // the Gregorian year of the era's year 1
};

// Every era of those calendars that began after the Gregorian calendar came
// into use there, built on first use.
const std::vector<EraName>& eraNames();

// A calendar whose years run a fixed count ahead of the Gregorian ones, as
// documents in the languages that use it by default write them ("8 เมษายน
// 2564" is 8 April 2021), from ICU's calendars of those locales.
struct OffsetEra {
    std::set<std::string, std::less<>> monthNames; // folded, of the locales using the calendar
    std::vector<std::string> marks;                // the era as written before its years ("พ.ศ.")
    int offset = 0;                                // its year minus the Gregorian year
};
const std::vector<OffsetEra>& offsetEras();

// The bit of a language the finder knows in MonthWord::languages, else 0.
std::uint32_t languageBit(std::string_view language);

// Whether the finder reads labels and cues in a language ("en", "de"…).
bool knownLanguage(std::string_view language);

} // namespace dw::engine::dating::words
