/*
 * Reads a date, and sometimes a time of day, out of a file's name or the folders above it, and
 * rates how much that reading is worth. A name is cut into runs of digits, letters and everything
 * else, and each run in turn is tried as the start of one of a fixed set of date shapes; the
 * leftmost one that fits wins. Folder names go through the same matcher, after a check for
 * year/month/day trees. Nothing is kept between calls, and a name without a usable date gives no
 * reading.
 */
#include "dating/file_name_dates.hpp"

#include "dating/date_tokens.hpp"
#include "dating/date_words.hpp"

#include <unicode/uchar.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace dw::engine::dating {

namespace {

enum class T { Digits, Word, Sep };

// `begin` and `end` are byte offsets into the tokenized string, `end` exclusive. `text` is a view
// of the same bytes, so that string must outlive the tokens.
struct Tok {
    T type;
    std::size_t begin;
    std::size_t end;
    std::string_view text;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the letter at `i` (of any alphabet), or 0.
std::size_t letterAt(std::string_view s, std::size_t i)
{
    if (isAlpha(s[i]))
        return 1;
    if (static_cast<unsigned char>(s[i]) < 0x80)
        return 0;
    std::size_t len = 0;
    const char32_t c = tokens::decode(s, i, len);
    return len && u_isalpha(static_cast<UChar32>(c)) ? len : 0;
}

// The tokens cover the string without gaps, and two neighbours never share a type. "IMG20230405"
// therefore splits into a word and eight digits with no separator between them, while ", " is one
// separator of two bytes.
std::vector<Tok> tokenize(std::string_view s)
{
    std::vector<Tok> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        T type;
        if (isDigit(s[i])) {
            type = T::Digits;
            while (i < s.size() && isDigit(s[i]))
                ++i;
        } else if (std::size_t n = letterAt(s, i)) {
            type = T::Word;
            // Steps by whole characters, so a letter of several bytes is never cut in two.
            while (i < s.size() && (n = letterAt(s, i)))
                i += n;
        } else {
            // Anything else (punctuation, blanks, symbols) separates.
            type = T::Sep;
            while (i < s.size() && !isDigit(s[i]) && !letterAt(s, i))
                ++i;
        }
        out.push_back({type, start, i, s.substr(start, i - start)});
    }
    return out;
}

// Expects digits only and has no overflow check; the callers pass at most four figures.
int number(std::string_view digits)
{
    int v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

// True only for a separator of exactly one character: "-" can pass, " - " cannot.
bool oneOf(std::string_view sep, std::string_view allowed)
{
    return sep.size() == 1 && allowed.find(sep[0]) != std::string_view::npos;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Names that cameras, phones, scanners and messengers give their files.
bool isDeviceWord(std::string_view word)
{
    static constexpr std::array<std::string_view, 18> kWords = {
        "img",  "pxl",    "vid",   "dsc",      "dscf",  "dscn",  "mvimg",      "pano",   "burst",
        "scan", "signal", "photo", "whatsapp", "image", "video", "screenshot", "screen", "wa"};
    const std::string w = lower(word);
    for (auto k : kWords) {
        if (w == k)
            return true;
    }
    return false;
}

// The month a word of a file name names: English, else any language's month
// name that CLDR gives one month only.
int monthOfWord(std::string_view word)
{
    // English names are tried first. A word that is contested between months gives 0, which
    // callers treat as no month.
    if (const int m = monthFromName(word))
        return m;
    const words::MonthWord* w = words::month(tokens::foldCase(word));
    return w && !w->contested() ? w->month : 0;
}

// `begin` and `end` are byte offsets into the name and span the date plus any time read after it.
// The other fields mean nothing until `found` is true.
struct Match {
    CivilDate date;
    std::string time;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool ambiguous = false;
    bool found = false;
};

std::string clock(int h, int m, int s)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

// Second 60 passes, as a leap second can carry it. Negative values aren't checked because the
// numbers come from plain digits.
bool validClock(int h, int m, int s)
{
    return h < 24 && m < 60 && s < 61;
}

// A time after the date at token j: "_101112", "-101112345", " at 10.11.12",
// " 10-11-12". Returns the index after the time, or j when there is none.
std::size_t timeAfter(const std::vector<Tok>& t, std::size_t j, Match& m)
{
    std::size_t k = j;
    if (k < t.size() && t[k].type == T::Sep)
        ++k;
    if (k + 1 < t.size() && t[k].type == T::Word && lower(t[k].text) == "at" && t[k + 1].type == T::Sep)
        k += 2;
    // From here on every failure returns `j` with `m` untouched, so a date followed by something
    // else stays a date without a time.
    if (k >= t.size() || t[k].type != T::Digits)
        return j;
    const auto& d = t[k].text;
    // Figures past the sixth are fractions of a second and are dropped: "101112345" gives
    // 10:11:12. `m.end` still takes in the whole run, so the quoted evidence shows it complete.
    if (d.size() >= 6 && d.size() <= 9) {
        const int h = number(d.substr(0, 2)), mi = number(d.substr(2, 2)), s = number(d.substr(4, 2));
        if (!validClock(h, mi, s))
            return j;
        m.time = clock(h, mi, s);
        m.end = t[k].end;
        return k + 1;
    }
    // The length test on `k + 4` comes first because the later conditions index that far. Both
    // separators must be equal, and minutes and seconds need two figures: "9.05.07" is a time,
    // "9.5.7" is not.
    if (d.size() <= 2 && k + 4 < t.size() && t[k + 1].type == T::Sep && t[k + 2].type == T::Digits &&
        t[k + 3].type == T::Sep && t[k + 4].type == T::Digits && oneOf(t[k + 1].text, ".-_:") &&
        t[k + 1].text == t[k + 3].text && t[k + 2].text.size() == 2 && t[k + 4].text.size() == 2) {
        const int h = number(d), mi = number(t[k + 2].text), s = number(t[k + 4].text);
        if (!validClock(h, mi, s))
            return j;
        m.time = clock(h, mi, s);
        m.end = t[k + 4].end;
        return k + 5;
    }
    return j;
}

// Day and month from two numbers in the order the name gives them.
bool dayMonth(int first, int second, int year, DayOrder order, Match& m)
{
    // A fixed order has no fallback: 04-13 under DayFirst is refused rather than turned round.
    // Auto takes the day first if that is plausible, else the month. So 05-04-2023 becomes 5 April
    // and is ambiguous, 04-13-2023 can only be 13 April, and 05-05-2023 is the same either way and
    // not ambiguous. `m` is written only on success.
    const CivilDate dayFirst{year, second, first}, monthFirst{year, first, second};
    const bool dfOk = isPlausible(dayFirst), mfOk = isPlausible(monthFirst);
    if (!dfOk && !mfOk)
        return false;
    if (order == DayOrder::DayFirst) {
        if (!dfOk)
            return false;
        m.date = dayFirst;
    } else if (order == DayOrder::MonthFirst) {
        if (!mfOk)
            return false;
        m.date = monthFirst;
    } else {
        m.date = dfOk ? dayFirst : monthFirst;
        m.ambiguous = dfOk && mfOk && first != second;
    }
    return true;
}

// Tries the shapes that can start at token `i`; a shape that fits but gives an implausible date
// falls through to the next. Returns a Match with `found` false when none holds.
Match matchAt(const std::vector<Tok>& t, std::size_t i, DayOrder order)
{
    Match m;
    const Tok& a = t[i];
    // Checks bounds as well as type, so the conditions after it in each && chain may index `t`
    // directly.
    auto tok = [&](std::size_t k, T type) { return k < t.size() && t[k].type == type; };

    if (a.type == T::Digits) {
        const auto d = a.text;
        if (d.size() == 14) { // yyyyMMddHHmmss
            CivilDate date{number(d.substr(0, 4)), number(d.substr(4, 2)), number(d.substr(6, 2))};
            const int h = number(d.substr(8, 2)), mi = number(d.substr(10, 2)), s = number(d.substr(12, 2));
            if (isPlausible(date) && validClock(h, mi, s)) {
                m = {date, clock(h, mi, s), a.begin, a.end, false, true};
                return m;
            }
        }
        // Year first is tried before year last. "05042023" read year first would have month 20, so
        // it goes on to the second reading: 05, 04 and 2023, put in order by dayMonth.
        if (d.size() == 8) {
            CivilDate ymd{number(d.substr(0, 4)), number(d.substr(4, 2)), number(d.substr(6, 2))};
            if (isPlausible(ymd)) {
                m.date = ymd;
                m.begin = a.begin;
                m.end = a.end;
                m.found = true;
                timeAfter(t, i + 1, m);
                return m;
            }
            const int year = number(d.substr(4, 4));
            Match dm;
            if (year >= kFirstYear && year <= kLastYear &&
                dayMonth(number(d.substr(0, 2)), number(d.substr(2, 2)), year, order, dm)) {
                dm.begin = a.begin;
                dm.end = a.end;
                dm.found = true;
                return dm;
            }
        }
        // yyyy-MM-dd with one separator used twice.
        if (d.size() == 4 && tok(i + 1, T::Sep) && tok(i + 2, T::Digits) && tok(i + 3, T::Sep) &&
            tok(i + 4, T::Digits) && oneOf(t[i + 1].text, "-_. ") && t[i + 1].text == t[i + 3].text &&
            t[i + 2].text.size() <= 2 && t[i + 4].text.size() <= 2) {
            CivilDate date{number(d), number(t[i + 2].text), number(t[i + 4].text)};
            if (isPlausible(date)) {
                m.date = date;
                m.begin = a.begin;
                m.end = t[i + 4].end;
                m.found = true;
                timeAfter(t, i + 5, m);
                return m;
            }
        }
        // dd.MM.yyyy (or MM.dd.yyyy), one separator used twice.
        if (d.size() <= 2 && tok(i + 1, T::Sep) && tok(i + 2, T::Digits) && tok(i + 3, T::Sep) &&
            tok(i + 4, T::Digits) && oneOf(t[i + 1].text, "-_. ") && t[i + 1].text == t[i + 3].text &&
            t[i + 2].text.size() <= 2 && t[i + 4].text.size() == 4) {
            if (dayMonth(number(d), number(t[i + 2].text), number(t[i + 4].text), order, m)) {
                m.begin = a.begin;
                m.end = t[i + 4].end;
                m.found = true;
                timeAfter(t, i + 5, m);
                return m;
            }
        }
        // 5 April 2023, 05-Apr-2023
        if (d.size() <= 2 && tok(i + 1, T::Sep) && tok(i + 2, T::Word) && tok(i + 3, T::Sep) && tok(i + 4, T::Digits) &&
            t[i + 4].text.size() == 4) {
            const int month = monthOfWord(t[i + 2].text);
            CivilDate date{number(t[i + 4].text), month, number(d)};
            // Month 0 means the word named no month, so the date built from it must not be used.
            if (month && isPlausible(date)) {
                m = {date, {}, a.begin, t[i + 4].end, false, true};
                return m;
            }
        }
    }
    // April 5, 2023
    if (a.type == T::Word && tok(i + 1, T::Sep) && tok(i + 2, T::Digits) && t[i + 2].text.size() <= 2 &&
        tok(i + 3, T::Sep) && tok(i + 4, T::Digits) && t[i + 4].text.size() == 4) {
        const int month = monthOfWord(a.text);
        CivilDate date{number(t[i + 4].text), month, number(t[i + 2].text)};
        if (month && isPlausible(date)) {
            m = {date, {}, a.begin, t[i + 4].end, false, true};
            return m;
        }
    }
    return m;
}

} // namespace

// The match is exact, and any other value, the empty one included, means Auto.
DayOrder dayOrderFromSetting(std::string_view value)
{
    if (value == "day")
        return DayOrder::DayFirst;
    if (value == "month")
        return DayOrder::MonthFirst;
    // The match is exact, and any other value means Auto.
    return DayOrder::Auto;
}

std::optional<DateReading> dateFromFileName(std::string_view stem, DayOrder order)
{
    const auto t = tokenize(stem);
    for (std::size_t i = 0; i < t.size(); ++i) {
        Match m = matchAt(t, i, order);
        if (!m.found)
            continue;
        bool device = false;
        // Only words before the date count, so "IMG_20230405" is a device name and "20230405 scan"
        // is not.
        for (std::size_t k = 0; k < i; ++k) {
            if (t[k].type == T::Word && isDeviceWord(t[k].text))
                device = true;
        }
        DateReading r;
        r.date = m.date;
        r.time = m.time;
        r.kind = evidence::kFileName;
        r.source = "file name";
        r.evidence = "\"" + std::string(stem.substr(m.begin, m.end - m.begin)) + "\" in the file name";
        r.ambiguous = m.ambiguous;
        // Tested first so that neither a time nor a device word lifts a date whose day and month
        // could be swapped: "Scan 05-04-2023" under Auto stays at 35.
        if (m.ambiguous) {
            r.confidence = confidence::kMedium;
            r.strength = 35;
        } else if (!m.time.empty() || device) {
            r.confidence = confidence::kHigh;
            // A device word and a time together give 70, as in "WhatsApp Image 2023-04-05 at
            // 10.11.12"; either alone gives 60.
            r.strength = device && !m.time.empty() ? 70 : 60;
        } else {
            // Someone wrote this date into the name: it outranks the stamp a
            // program left in the file when it made or exported it.
            r.confidence = confidence::kMedium;
            r.strength = 56;
        }
        return r;
    }
    return std::nullopt;
}

namespace {

// 1…`max` for a folder name that is only a number of one or two figures, else 0.
int smallNumber(std::string_view name, int max)
{
    // The limit of two figures also keeps the sum below from overflowing; "05" gives 5, "005"
    // gives 0.
    if (name.empty() || name.size() > 2)
        return 0;
    int v = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return 0;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= max ? v : 0;
}

} // namespace

// Expects folder names parted by "/", outermost first. In "2016/05/21/raw" the innermost "raw"
// yields nothing, then "21" completes the tree and gives 21 May 2016.
std::optional<DateReading> dateFromFolders(std::string_view folders, DayOrder order)
{
    std::vector<std::string_view> names;
    // `b` ends one past the size, which stops the loop after the last name; empty names from
    // leading, trailing or doubled slashes are skipped.
    for (std::size_t b = 0; b <= folders.size();) {
        std::size_t e = folders.find('/', b);
        if (e == std::string_view::npos)
            e = folders.size();
        // Empty names from leading, trailing or doubled slashes are skipped.
        if (e > b)
            names.push_back(folders.substr(b, e - b));
        b = e + 1;
    }
    auto reading = [](const CivilDate& date, bool ambiguous, std::string_view quote) {
        DateReading r;
        r.date = date;
        r.kind = evidence::kFolderName;
        r.source = "folder name";
        r.evidence = "\"" + std::string(quote) + "\" in the folder's name";
        r.ambiguous = ambiguous;
        r.confidence = confidence::kMedium;
        // Both values lie below the 35 that is the least a file name's own date gets, so the
        // folder counts for less.
        r.strength = ambiguous ? 25 : 30;
        return r;
    };
    // The nearest folder speaks for the file first.
    for (std::size_t k = names.size(); k-- > 0;) {
        // A tree of year, month and day folders: 2016/05/21.
        if (k >= 2 && names[k - 2].size() == 4) {
            const int month = smallNumber(names[k - 1], 12), day = smallNumber(names[k], 31);
            int year = 0;
            // One character that isn't a digit turns the year to -1, and the `year >= 0` test
            // keeps it there for the rest of the name, leaving isPlausible to refuse it.
            for (char c : names[k - 2])
                year = c >= '0' && c <= '9' && year >= 0 ? year * 10 + (c - '0') : -1;
            const CivilDate d{year, month, day};
            if (month && day && isPlausible(d)) {
                const std::string quote = std::string(names[k - 2]) + "/" + std::string(names[k - 1]) + "/" +
                                          std::string(names[k]);
                return reading(d, false, quote);
            }
        }
        // A folder named with a whole date: "2018-07-14 Wedding", "Scans 14.07.2018".
        if (auto r = dateFromFileName(names[k], order))
            return reading(r->date, r->ambiguous, names[k]);
    }
    return std::nullopt;
}

} // namespace dw::engine::dating
