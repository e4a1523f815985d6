#include "dating/text_dates.hpp"

#include "dating/date_tokens.hpp"
#include "dating/date_words.hpp"
#include "dating/text_language.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace dw::engine::dating {

namespace {

using tokens::K;
using tokens::Tok;
using words::MonthWord;

bool isOrdinalSuffix(const std::string& w)
{
    return w == "st" || w == "nd" || w == "rd" || w == "th" || w == "er" || w == "e" || w == "ème" || w == "eme" ||
           w == "º" || w == "ª" || w == "o" || w == "a";
}

class Finder {
public:
    Finder(std::string_view text, const TextDateLimits& limits, TextLanguage& language)
        : text_(text), limits_(limits), language_(language), t_(tokens::tokenize(text)), used_(t_.size(), false)
    {}

    std::vector<TextDate> run()
    {
        for (std::size_t i = 0; i < t_.size(); ++i) {
            if (used_[i] || t_[i].k == K::Space || t_[i].k == K::Punct)
                continue;
            std::size_t end = 0;
            if (t_[i].k == K::Num) {
                if (!(tryYearFirst(i, end) || tryCompact(i, end) || tryNumeric(i, end) || tryDayFirst(i, end) ||
                      tryRomanMonth(i, end)))
                    continue;
            } else {
                if (!(tryEraYear(i, end) || tryMonthFirst(i, end) || tryOrdinalWordDeed(i, end) ||
                      tryComputed(i, end) || trySpelledDate(i, end) || tryYearLead(i, end) || tryFieldNames(i, end)))
                    continue;
            }
            for (std::size_t k = i; k < end && k < used_.size(); ++k)
                used_[k] = true;
        }
        return std::move(found_);
    }

private:
    std::string_view text_;
    TextDateLimits limits_;
    TextLanguage& language_;
    std::vector<Tok> t_;
    std::vector<bool> used_;
    std::vector<TextDate> found_;
    int nesting_ = 0; // a range's end is read by a nested call, one level deep
    // Month words several languages read differently, read in the text's language.
    mutable std::unordered_map<std::string, MonthWord> settled_;
    static inline const MonthWord kNotLooked{};
    mutable std::vector<const MonthWord*> looked_ = std::vector<const MonthWord*>(t_.size(), &kNotLooked);

    const MonthWord* monthWord(const Tok& t) const
    {
        if (t.k != K::Word)
            return nullptr;
        // Each word is looked up once.
        const auto at = static_cast<std::size_t>(&t - t_.data());
        if (at < looked_.size() && looked_[at] != &kNotLooked)
            return looked_[at];
        const MonthWord* found = lookUp(t);
        if (at < looked_.size())
            looked_[at] = found;
        return found;
    }
    const MonthWord* lookUp(const Tok& t) const
    {
        const MonthWord* m = words::month(t.low);
        if (!m || !m->contested())
            return m;
        auto [it, fresh] = settled_.try_emplace(t.low, *m);
        if (fresh) {
            if (const int r = language_.choose(m->readings); r >= 0) {
                it->second.month = m->readings[static_cast<std::size_t>(r)].month;
                it->second.readings.clear();
            }
        }
        return &it->second;
    }

    // Runs a nested read for the end of a range, at most one level deep.
    template <class F> bool nested(F&& f)
    {
        if (nesting_ > 0)
            return false;
        ++nesting_;
        const bool ok = f();
        --nesting_;
        return ok;
    }

    bool in(std::size_t j) const { return j < t_.size(); }
    bool num(std::size_t j, int minDigits, int maxDigits) const
    {
        return in(j) && t_[j].k == K::Num && t_[j].digits >= minDigits && t_[j].digits <= maxDigits;
    }
    bool punct(std::size_t j, char c) const { return in(j) && t_[j].k == K::Punct && t_[j].p == c; }
    bool word(std::size_t j, std::string_view w) const { return in(j) && t_[j].k == K::Word && t_[j].low == w; }
    bool space(std::size_t j, bool allowBreak = true) const
    {
        return in(j) && t_[j].k == K::Space && (allowBreak || !t_[j].nl);
    }
    std::size_t skipSpace(std::size_t j, bool allowBreak = true) const { return space(j, allowBreak) ? j + 1 : j; }
    // Two tokens touch when no blank lies between them.
    bool touching(std::size_t a, std::size_t b) const { return in(a) && in(b) && t_[a].e == t_[b].b; }

    bool acceptable(const CivilDate& d) const
    {
        return isValid(d) && d.year >= limits_.earliestYear && d <= limits_.latest;
    }
    int expandYear(long long yy) const { return static_cast<int>(yy <= limits_.pivot ? 2000 + yy : 1900 + yy); }

    // Past a word that joins the parts of a date ("de", "of", "ta’"), or `j`.
    std::size_t joinerAfter(std::size_t j) const
    {
        if (!(in(j) && t_[j].k == K::Word && words::isDateJoiner(t_[j].low)))
            return j;
        std::size_t k = j + 1;
        if (punct(k, '\'') && touching(j, k))
            ++k;
        return skipSpace(k);
    }

    // A short word that links the parts of a date or a unit word to them
    // ("del", "do", "dell’", "of the"), neither a month nor a unit itself.
    bool link(std::size_t j) const
    {
        return in(j) && t_[j].k == K::Word && !monthWord(t_[j]) && !words::unitWord(t_[j].low) &&
               (words::isDateJoiner(t_[j].low) || t_[j].e - t_[j].b <= 4);
    }
    bool unit(std::size_t j, unsigned kinds) const
    {
        const words::UnitWord* u = in(j) && t_[j].k == K::Word ? words::unitWord(t_[j].low) : nullptr;
        return u && (u->kinds & kinds);
    }
    // Past up to `most` links; one that reads as a number in `numbers`
    // (MonthWord::languages bits) is the number, not a link ("del año dos mil").
    std::size_t pastLinks(std::size_t j, int most, std::uint32_t numbers = 0) const
    {
        long long value = 0;
        for (int w = 0; w < most && link(j); ++w) {
            if (numbers && words::spelledNumber(t_[j].low, numbers, value) != 0)
                break;
            ++j;
            if (punct(j, '\'') && touching(j - 1, j))
                ++j;
            j = skipSpace(j, false);
        }
        return j;
    }
    // Past a unit word of `kinds` with the links around it ("del mese di",
    // "dias do", "dell’anno"), or `j`. One link at most follows the unit, so
    // the number after it ("do ano de dois mil") stays whole.
    std::size_t pastUnit(std::size_t j, unsigned kinds) const
    {
        const std::size_t k = pastLinks(j, 2);
        if (!unit(k, kinds))
            return j;
        return pastLinks(skipSpace(k + 1, false), 1, words::unitWord(t_[k].low)->languages);
    }
    // Back from `k` over the link after a unit word of `kinds` and the word:
    // the index of the word, or `k`.
    std::size_t unitBefore(std::size_t k, unsigned kinds) const
    {
        auto wordBefore = [&](std::size_t at) -> std::size_t {
            while (at > 0 && t_[at - 1].k == K::Space && !t_[at - 1].nl)
                --at;
            if (at >= 2 && punct(at - 1, '\'') && touching(at - 2, at - 1))
                --at;
            return at > 0 && t_[at - 1].k == K::Word ? at - 1 : t_.size();
        };
        std::size_t at = k;
        if (const std::size_t p = wordBefore(at); link(p))
            at = p;
        const std::size_t p = wordBefore(at);
        return unit(p, kinds) ? p : k;
    }

    // Ordinal suffix right after a number ("3rd", "1er", "2º"): index past it.
    std::size_t ordinal(std::size_t j) const
    {
        if (in(j) && t_[j].k == K::Word && touching(j - 1, j) &&
            (isOrdinalSuffix(t_[j].low) || words::isOrdinalEnding(t_[j].low)))
            return j + 1;
        // An ending after a mark: "1:a", "1-го", "1.º".
        if (in(j + 1) && t_[j].k == K::Punct && (t_[j].p == ':' || t_[j].p == '-' || t_[j].p == '.') &&
            touching(j - 1, j) && t_[j + 1].k == K::Word && touching(j, j + 1) &&
            words::isOrdinalEnding(t_[j + 1].low, t_[j].p))
            return j + 2;
        return j;
    }

    // A time of day at `j` (after optional joiners); fills `time`, returns the index past it or `j`.
    std::size_t timeAfter(std::size_t j, std::string& time) const
    {
        std::size_t k = j;
        if (space(k, false) || punct(k, ',') || punct(k, '-') || punct(k, '.') || punct(k, ':'))
            ++k;
        k = skipSpace(k, false);
        if (in(k) && t_[k].k == K::Word &&
            (t_[k].low == "t" || t_[k].low == "at" || t_[k].low == "um" || t_[k].low == "à" || t_[k].low == "a" ||
             t_[k].low == "alle"))
            k = skipSpace(k + 1, false);
        if (!(num(k, 1, 2) && punct(k + 1, ':') && num(k + 2, 2, 2)))
            return j;
        int h = static_cast<int>(t_[k].val);
        const int m = static_cast<int>(t_[k + 2].val);
        int sec = 0;
        std::size_t e = k + 3;
        if (punct(e, ':') && num(e + 1, 2, 2)) {
            sec = static_cast<int>(t_[e + 1].val);
            e += 2;
            if ((punct(e, '.') || punct(e, ',')) && num(e + 1, 1, 9))
                e += 2;
        }
        if (h > 23 || m > 59 || sec > 59)
            return j;
        std::size_t a = skipSpace(e, false);
        if (in(a) && t_[a].k == K::Word && (t_[a].low == "am" || t_[a].low == "pm")) {
            if (h == 12)
                h = 0;
            if (t_[a].low == "pm")
                h += 12;
            if (h > 23)
                return j;
            e = a + 1;
        }
        char buf[40];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, sec);
        time = buf;
        return e;
    }

    // A compact time "104941" or "1049".
    bool compactTime(const Tok& t, std::string& time) const
    {
        if (t.digits != 6 && t.digits != 4)
            return false;
        const long long v = t.digits == 6 ? t.val : t.val * 100;
        const int h = static_cast<int>(v / 10000), m = static_cast<int>(v / 100 % 100), s = static_cast<int>(v % 100);
        if (h > 23 || m > 59 || s > 59)
            return false;
        char buf[40];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
        time = buf;
        return true;
    }

    // Part of a longer run of numbers joined by the same punctuation (1.2.3.4, 10-20-30-40).
    bool joinedBefore(std::size_t i) const
    {
        if (i < 2)
            return false;
        const Tok& p = t_[i - 1];
        if (p.k == K::Punct && (p.p == '.' || p.p == '/' || p.p == '-' || p.p == ',' || p.p == ':') &&
            t_[i - 2].k == K::Num && touching(i - 2, i - 1) && touching(i - 1, i))
            return true;
        // Chinese and Japanese write no blank between words: "于2019年3月12日".
        if (p.k == K::Word && touching(i - 1, i)) {
            std::size_t len = 0;
            return p.low != "t" && !tokens::isIdeographic(tokens::decode(text_, p.b, len));
        }
        return false;
    }
    bool joinedAfter(std::size_t e) const
    {
        if (!in(e))
            return false;
        const Tok& n = t_[e];
        if (n.k == K::Num && touching(e - 1, e))
            return true;
        // Capitals glued on make a code ("12-03-2019A", "10.05.21BX"); a time after a "T" does not.
        if (n.k == K::Word && touching(e - 1, e) && n.e - n.b <= 3 &&
            std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(n.b),
                        text_.begin() + static_cast<std::ptrdiff_t>(n.e),
                        [](char c) { return c >= 'A' && c <= 'Z'; }) &&
            !(in(e + 1) && t_[e + 1].k == K::Num && touching(e, e + 1)))
            return true;
        if (n.k == K::Punct && (n.p == '.' || n.p == '/' || n.p == '-' || n.p == ',') && num(e + 1, 1, 18) &&
            touching(e - 1, e) && touching(e, e + 1)) {
            // A time may follow: 05/31/2024.14:15
            return !punct(e + 2, ':');
        }
        return false;
    }

    // A case form of a month name between a day written with a dot and a
    // year: "4. märtsil 2019", "12. martā 2019".
    const MonthWord* inflectedAfterDot(std::size_t dot, std::size_t m) const
    {
        static const auto months = [] {
            std::array<MonthWord, 12> a{};
            for (int k = 0; k < 12; ++k)
                a[static_cast<std::size_t>(k)].month = k + 1;
            return a;
        }();
        if (!punct(dot, '.') || !touching(dot - 1, dot) || !in(m) || t_[m].k != K::Word)
            return nullptr;
        const std::size_t y = skipSpace(m + 1, false);
        if (!num(y, 4, 4))
            return nullptr;
        const int k = words::inflectedMonth(t_[m].low);
        return k ? &months[static_cast<std::size_t>(k - 1)] : nullptr;
    }

    // A quotation mark of any kind.
    bool quote(std::size_t j) const
    {
        if (!in(j) || t_[j].k != K::Punct)
            return false;
        if (t_[j].p == '"' || t_[j].p == '\'')
            return true;
        std::size_t len = 0;
        const char32_t c = tokens::decode(text_, t_[j].b, len);
        return c == 0xAB || c == 0xBB || (c >= 0x201C && c <= 0x201F) || c == 0x2039 || c == 0x203A;
    }

    // A dot on the figure before it and one blank after: "4. 3. 2019", "2019. 03. 12.".
    bool dotThenBlank(std::size_t j) const
    {
        return punct(j, '.') && touching(j - 1, j) && space(j + 1, false) && t_[j + 1].e - t_[j + 1].b == 1 &&
               num(j + 2, 1, 4);
    }

    // A separator with a blank on each side: "12 . 03 . 2019", "2019 - 03 - 12".
    bool spacedSeparator(std::size_t j, char sep) const
    {
        return space(j, false) && t_[j].e - t_[j].b <= 2 && punct(j + 1, sep) && space(j + 2, false) &&
               t_[j + 2].e - t_[j + 2].b <= 2;
    }

    bool lineAlone(std::size_t b, std::size_t e) const
    {
        for (std::size_t k = b; k-- > 0;) {
            if (t_[k].k == K::Space) {
                if (t_[k].nl)
                    break;
                continue;
            }
            if (t_[k].k == K::Punct && (t_[k].p == ':' || t_[k].p == '-'))
                continue;
            return false;
        }
        for (std::size_t k = e; k < t_.size(); ++k) {
            if (t_[k].k == K::Space) {
                if (t_[k].nl)
                    break;
                continue;
            }
            return false;
        }
        return true;
    }

    void add(TextDate d, std::size_t bTok, std::size_t eTok)
    {
        d.begin = t_[bTok].b;
        d.end = t_[eTok - 1].e;
        for (std::size_t k = bTok; k < eTok; ++k) {
            if (const MonthWord* m = monthWord(t_[k]); m && m->contested())
                d.monthWordOpen = true;
        }
        // A range's end: "1 – 31 May 2019", "1 May – 31 May 2019".
        std::size_t k = bTok;
        if (k > 0 && t_[k - 1].k == K::Space)
            --k;
        if (k > 0 && (t_[k - 1].k == K::Punct && t_[k - 1].p == '-')) {
            std::size_t m = k - 1;
            if (m > 0 && t_[m - 1].k == K::Space)
                --m;
            if (m > 0 && (t_[m - 1].k == K::Num || t_[m - 1].k == K::Word)) {
                d.rangeEnd = true;
                if (!found_.empty() && found_.back().end == t_[m - 1].e)
                    found_.back().rangeStart = true;
            }
        }
        found_.push_back(std::move(d));
    }

    TextDate fixed(const CivilDate& date, DateForm form) const
    {
        TextDate d;
        d.dayFirst = d.monthFirst = date;
        d.form = form;
        return d;
    }

    // "3 to 5 March 2019": when a date was found since `before`, it ends a
    // range that starts on `day` of `month` (0: the end's month) in its year,
    // read from tokens `first` to `last`; a start not before the end drops both.
    void joinRangeStart(std::size_t before, int month, int day, std::size_t first, std::size_t last)
    {
        if (found_.size() <= before)
            return;
        const CivilDate& endDate = found_.back().dayFirst;
        const CivilDate start{endDate.year, month ? month : endDate.month, day};
        if (!acceptable(start) || start >= endDate) {
            found_.pop_back();
            return;
        }
        TextDate a = fixed(start, DateForm::Named);
        a.rangeStart = true;
        a.monthWordOpen = found_.back().monthWordOpen;
        a.begin = t_[first].b;
        a.end = t_[last].e;
        found_.back().rangeEnd = true;
        found_.insert(found_.end() - 1, a);
    }

    // A number in Chinese numerals at `j`, one ideograph a token: "二〇一九"
    // figure by figure, "三十一" with tens. Its value, and `digits` when
    // written figure by figure; the index past it, or `j`.
    std::size_t cjkNumberAt(std::size_t j, int& value, bool& digits) const
    {
        std::size_t k = j;
        int total = 0, current = 0, count = 0;
        digits = true;
        // The zero may be written as a circle, which the tokens take for punctuation.
        while (in(k) && (t_[k].k == K::Word || t_[k].k == K::Punct) && (k == j || touching(k - 1, k)) && count < 8) {
            std::size_t len = 0;
            const char32_t c = tokens::decode(text_, t_[k].b, len);
            if (len != t_[k].e - t_[k].b || (t_[k].k == K::Punct && c != 0x3007 && c != 0x25CB))
                break;
            const double v = c == 0x25CB ? 0 : u_getNumericValue(static_cast<UChar32>(c));
            if (v == U_NO_NUMERIC_VALUE || v < 0 || v > 1000 || v != static_cast<int>(v))
                break;
            const int n = static_cast<int>(v);
            if (n >= 10) {
                if (n != 10 && n != 100 && n != 1000)
                    break;
                digits = false;
                total += (current == 0 ? 1 : current) * n;
                current = 0;
            } else {
                current = current * 10 + n;
            }
            ++count;
            ++k;
        }
        if (count == 0)
            return j;
        value = total + current;
        digits = digits && count > 1;
        return k;
    }

    // A number in figures (up to `maxDigits`) or in Chinese numerals at `j`: the index past it, or `j`.
    std::size_t numberAt(std::size_t j, int maxDigits, int& value) const
    {
        if (num(j, 1, maxDigits)) {
            value = static_cast<int>(t_[j].val);
            return j + 1;
        }
        bool digits = false;
        if (!in(j) || t_[j].k != K::Word || static_cast<unsigned char>(text_[t_[j].b]) < 0xE0)
            return j;
        return cjkNumberAt(j, value, digits);
    }

    // The month and day after the year's 年 at `y1`, in figures or Chinese numerals: "3月12日", "三月十二日".
    bool monthDayAfter(std::size_t y1, int& month, int& day, std::size_t& end) const
    {
        const std::size_t m = skipSpace(y1 + 1, false);
        const std::size_t m1 = skipSpace(numberAt(m, 2, month), false);
        if (m1 == m || !word(m1, "月"))
            return false;
        const std::size_t d = skipSpace(m1 + 1, false);
        const std::size_t d1 = numberAt(d, 2, day);
        if (d1 == d)
            return false;
        end = word(skipSpace(d1, false), "日") ? skipSpace(d1, false) + 1 : d1;
        return true;
    }

    // An era's year, then the month and day: "令和3年4月1日", "平成元年1月8日",
    // "民國108年3月12日", "平成三十一年三月十二日".
    bool tryEraYear(std::size_t i, std::size_t& end)
    {
        if (static_cast<unsigned char>(text_[t_[i].b]) < 0xE0)
            return false; // eras are written in ideographs
        for (const words::EraName& era : words::eraNames()) {
            if (text_.compare(t_[i].b, era.name.size(), era.name) != 0)
                continue;
            std::size_t j = i;
            while (in(j) && t_[j].e < t_[i].b + era.name.size())
                ++j;
            if (!in(j) || t_[j].e != t_[i].b + era.name.size())
                continue; // the name ends inside a word
            const std::size_t y = skipSpace(j + 1, false);
            int year = 0;
            std::size_t y1 = numberAt(y, 3, year);
            if (y1 == y && word(y, "元")) {
                year = 1; // the first year of an era
                y1 = y + 1;
            }
            y1 = skipSpace(y1, false);
            int month = 0, day = 0;
            std::size_t e = 0;
            if (year < 1 || !word(y1, "年") || !monthDayAfter(y1, month, day, e))
                continue;
            end = e;
            const CivilDate date{era.firstYear + year - 1, month, day};
            if (acceptable(date))
                add(fixed(date, DateForm::Named), i, e);
            return true;
        }
        return tryCjkNumeralDate(i, end);
    }

    // A year, month and day in Chinese numerals: "二〇一九年三月十二日".
    bool tryCjkNumeralDate(std::size_t i, std::size_t& end)
    {
        int year = 0;
        bool digits = false;
        const std::size_t y = cjkNumberAt(i, year, digits);
        if (y == i || !digits || y - i != 4)
            return false;
        const std::size_t y1 = skipSpace(y, false);
        int month = 0, day = 0;
        std::size_t e = 0;
        if (!word(y1, "年") || !monthDayAfter(y1, month, day, e))
            return false;
        end = e;
        const CivilDate date{year, month, day};
        if (acceptable(date))
            add(fixed(date, DateForm::Named), i, e);
        return true;
    }

    // 2019-04-23, 2019/4/23, 2019.04.23, 2019 04 23, 2019年4月23日, 2019 Apr 23, 2019-23-Apr
    bool tryYearFirst(std::size_t i, std::size_t& end)
    {
        if (!num(i, 4, 4) || joinedBefore(i))
            return false;
        const int year = static_cast<int>(t_[i].val);
        // Ideographic form.
        const bool korean = word(skipSpace(i + 1, false), "년");
        // Blanks may stand around the ideographs: "2019 年 3 月 12 日".
        const std::size_t y1 = skipSpace(i + 1, false), m1 = skipSpace(y1 + 1, false);
        const std::size_t m2 = skipSpace(m1 + 1, false), d1 = skipSpace(m2 + 1, false);
        if (!korean && word(y1, "年") && num(m1, 1, 2) && word(m2, "月") && num(d1, 1, 2)) {
            std::size_t e = d1 + 1;
            if (word(skipSpace(e, false), "日"))
                e = skipSpace(e, false) + 1;
            end = e;
            const CivilDate d{year, static_cast<int>(t_[m1].val), static_cast<int>(t_[d1].val)};
            if (acceptable(d))
                add(fixed(d, DateForm::Iso), i, e);
            return true;
        }
        if (korean) {
            const std::size_t a = skipSpace(y1 + 1, false);
            if (!num(a, 1, 2) || !word(a + 1, "월"))
                return false;
            const std::size_t b = skipSpace(a + 2, false);
            if (!num(b, 1, 2) || !word(b + 1, "일"))
                return false;
            end = b + 2;
            const CivilDate d{year, static_cast<int>(t_[a].val), static_cast<int>(t_[b].val)};
            if (acceptable(d))
                add(fixed(d, DateForm::Iso), i, end);
            return true;
        }
        // Numeric parts with one separator.
        for (char sep : {'-', '/', '.', ' '}) {
            std::size_t a = i + 1;
            int spaced = -1; // both separators are written alike: "12.03.2019" or "12 . 03 . 2019"
            auto takeSep = [&](std::size_t& j) {
                if (sep == ' ') {
                    if (space(j, false) && t_[j].e - t_[j].b == 1) {
                        ++j;
                        return true;
                    }
                    return false;
                }
                if (punct(j, sep) && touching(j - 1, j) && spaced != 1) {
                    ++j;
                    if (dotThenBlank(j - 1)) {
                        ++j; // "2019. 03. 12."
                        spaced = 2;
                    } else if (spaced != 2) {
                        spaced = 0;
                    }
                    return true;
                }
                if (spacedSeparator(j, sep) && spaced != 0) {
                    j += 3;
                    spaced = 1;
                    return true;
                }
                return false;
            };
            if (!takeSep(a))
                continue;
            if (num(a, 1, 2)) {
                std::size_t b = a + 1;
                if (!takeSep(b) || !num(b, 1, 2))
                    continue;
                if (sep == ' ' && (t_[a].digits != 2 || t_[b].digits != 2))
                    continue;
                std::size_t e = b + 1;
                if (joinedAfter(e) || (spaced == 1 && spacedSeparator(e, sep) && num(e + 3, 1, 18)))
                    return false;
                end = e;
                const CivilDate d{year, static_cast<int>(t_[a].val), static_cast<int>(t_[b].val)};
                if (!acceptable(d))
                    return true;
                TextDate td = fixed(d, DateForm::Iso);
                std::string time;
                const std::size_t te = timeAfter(e, time);
                if (te != e) {
                    td.time = time;
                    e = te;
                    end = e;
                } else if (word(e, "t") && touching(e - 1, e) && num(e + 1, 6, 6)) {
                    compactTime(t_[e + 1], td.time);
                }
                add(std::move(td), i, e);
                return true;
            }
            if (sep == '.' || sep == '-' || sep == '/' || sep == ' ') {
                // Month name between the year and the day, or after the day.
                if (const MonthWord* mn = in(a) ? monthWord(t_[a]) : nullptr; mn && !!mn->monthFirst) {
                    std::size_t b = a + 1;
                    if (punct(b, '.') && sep != '.')
                        ++b;
                    if (!takeSep(b) || !num(b, 1, 2))
                        continue;
                    std::size_t e = ordinal(b + 1);
                    end = e;
                    const CivilDate d{year, mn->month, static_cast<int>(t_[b].val)};
                    if (acceptable(d))
                        add(fixed(d, DateForm::Named), i, e);
                    return true;
                }
                if (num(a, 1, 2)) {
                    continue;
                }
            }
        }
        // 2015-15-May
        for (char sep : {'-', '/', '.'}) {
            if (punct(i + 1, sep) && num(i + 2, 1, 2) && punct(i + 3, sep) && in(i + 4)) {
                if (const MonthWord* mn = monthWord(t_[i + 4]); mn && !!mn->monthFirst) {
                    end = i + 5;
                    const CivilDate d{year, mn->month, static_cast<int>(t_[i + 2].val)};
                    if (acceptable(d))
                        add(fixed(d, DateForm::Named), i, end);
                    return true;
                }
            }
        }
        return tryYearFirstForm(i, end);
    }

    // Matches the words and punctuation a form writes between its fields from
    // `j`: words must stand, punctuation may be left out. `marked` tells
    // whether anything but blanks was matched.
    bool literal(const std::vector<std::string>& pieces, std::size_t& j, bool& marked) const
    {
        for (const std::string& piece : pieces) {
            const std::size_t k = skipSpace(j, false);
            const bool isPunct = piece.size() == 1 && !((piece[0] >= 'a' && piece[0] <= 'z'));
            if (isPunct) {
                if (punct(k, piece[0])) {
                    j = k + 1;
                    marked = true;
                }
                continue;
            }
            // "ko|eko": either form.
            const auto bar = piece.find('|');
            const bool either = bar != std::string::npos && (word(k, std::string_view(piece).substr(0, bar)) ||
                                                             word(k, std::string_view(piece).substr(bar + 1)));
            if (!either && !word(k, piece)) {
                // Punctuation of another script ("၊") stands as a word of its own.
                if (static_cast<unsigned char>(piece[0]) >= 0x80 && !(in(k) && t_[k].k == K::Word))
                    continue;
                return false;
            }
            j = k + 1;
            marked = true;
        }
        return true;
    }

    // The year-first forms of CLDR's date patterns: "2019. március 12.",
    // "2019 m. kovo 12 d.", "2019. gada 12. martā", "2019ko martxoaren 12a".
    bool tryYearFirstForm(std::size_t i, std::size_t& end)
    {
        const int year = static_cast<int>(t_[i].val);
        // Every form goes on with a word or a mark after the year.
        const std::size_t next = skipSpace(i + 1, false);
        if (!in(next) || (t_[next].k != K::Word && t_[next].k != K::Punct))
            return false;
        for (const words::YearFirstForm& form : words::yearFirstForms()) {
            std::size_t j = i + 1;
            bool marked = false;
            if (!literal(form.afterYear, j, marked))
                continue;
            int month = 0, day = 0;
            bool open = false; // the month word is read the way most languages read it
            auto takeMonth = [&](std::size_t& k) {
                k = skipSpace(k, false);
                if (!in(k) || t_[k].k != K::Word)
                    return false;
                // The form's own language reads its names, inflected ones too,
                // where more than blanks mark the form.
                month = marked ? form.inflectedMonth(t_[k].low) : 0;
                if (month == 0) {
                    const MonthWord* mn = monthWord(t_[k]);
                    // Where only blanks stand between the fields the word must open dates elsewhere too.
                    if (!mn || (!marked && !mn->monthFirst))
                        return false;
                    month = mn->month;
                    open = mn->contested();
                }
                ++k;
                if (punct(k, '.') && touching(k - 1, k))
                    ++k;
                return true;
            };
            auto takeDay = [&](std::size_t& k) {
                k = skipSpace(k, false);
                if (!num(k, 1, 2) || joinedAfter(k + 1))
                    return false;
                day = static_cast<int>(t_[k].val);
                k = ordinal(k + 1);
                return true;
            };
            std::size_t k = j;
            if (form.dayBeforeMonth) {
                if (!takeDay(k) || !literal(form.between, k, marked) || !marked || !takeMonth(k))
                    continue;
            } else {
                if (!takeMonth(k) || !literal(form.between, k, marked) || !takeDay(k))
                    continue;
            }
            std::size_t e = k;
            bool trailing = false;
            if (literal(form.after, e, trailing) && trailing)
                k = e;
            end = k;
            const CivilDate d{year, month, day};
            if (acceptable(d)) {
                TextDate td = fixed(d, DateForm::Named);
                add(std::move(td), i, k);
                if (!open && !found_.empty())
                    found_.back().monthWordOpen = false;
            }
            return true;
        }
        return false;
    }

    // 20190423, 20190423T101112, 201904231011(12), 190423 on its own.
    bool tryCompact(std::size_t i, std::size_t& end)
    {
        const Tok& t = t_[i];
        if (t.digits != 8 && t.digits != 12 && t.digits != 14 && t.digits != 6)
            return false;
        if (i > 0 && (t_[i - 1].k == K::Word || t_[i - 1].k == K::Num) && touching(i - 1, i))
            return false;
        if (i > 0 && t_[i - 1].k == K::Punct &&
            (t_[i - 1].p == '-' || t_[i - 1].p == '/' || t_[i - 1].p == '.' || t_[i - 1].p == '#' ||
             t_[i - 1].p == '+') &&
            touching(i - 1, i))
            return false;
        std::size_t e = i + 1;
        std::string time;
        if (t.digits == 6) {
            // Only a number that stands alone on its line, maybe with a time.
            std::size_t te = e;
            if (space(e, false) && num(e + 1, 6, 6) && compactTime(t_[e + 1], time))
                te = e + 2;
            if (!lineAlone(i, te))
                return false;
            const int a = static_cast<int>(t.val / 10000), b = static_cast<int>(t.val / 100 % 100);
            const int c = static_cast<int>(t.val % 100);
            TextDate d;
            d.form = DateForm::Compact;
            d.twoDigitYear = true;
            d.dayFirst = {expandYear(c), b, a};
            d.monthFirst = {expandYear(c), a, b};
            d.dayFirstValid = acceptable(d.dayFirst);
            d.monthFirstValid = acceptable(d.monthFirst);
            if (!d.dayFirstValid && !d.monthFirstValid) {
                const CivilDate ymd{expandYear(a), b, c};
                if (!acceptable(ymd))
                    return false;
                d.dayFirst = d.monthFirst = ymd;
                d.dayFirstValid = d.monthFirstValid = true;
            }
            d.time = time;
            end = te;
            add(std::move(d), i, te);
            return true;
        }
        const long long v = t.digits == 8 ? t.val : t.digits == 12 ? t.val / 10000 : t.val / 1000000;
        const CivilDate d{static_cast<int>(v / 10000), static_cast<int>(v / 100 % 100), static_cast<int>(v % 100)};
        if (d.year < 1900 || d.year > 2099)
            return false;
        if (t.digits == 12 && !compactTime(Tok{K::Num, 0, 0, {}, t.val % 10000, 4}, time))
            return false;
        if (t.digits == 14 && !compactTime(Tok{K::Num, 0, 0, {}, t.val % 1000000, 6}, time))
            return false;
        if (t.digits == 8) {
            if (word(e, "t") && touching(e - 1, e)) {
                if (num(e + 1, 6, 6) && compactTime(t_[e + 1], time))
                    e += 2;
                else if (num(e + 1, 1, 2)) {
                    const std::size_t te = timeAfter(e, time);
                    e = te;
                }
            } else if (joinedAfter(e)) {
                return false;
            } else if (in(e) && t_[e].k == K::Word && touching(e - 1, e)) {
                return false;
            }
        }
        end = e;
        if (!acceptable(d))
            return true;
        TextDate td = fixed(d, DateForm::Compact);
        td.time = time;
        add(std::move(td), i, e);
        return true;
    }

    // 23/04/2019, 4-23-19, 23.04.2019, 7 4 1976: order open when both read.
    // "Version 1.2.19", "v 3.10.22": a release number, not a date.
    bool afterVersionWord(std::size_t i) const
    {
        std::size_t k = i;
        while (k > 0 &&
               (t_[k - 1].k == K::Space || (t_[k - 1].k == K::Punct && (t_[k - 1].p == ':' || t_[k - 1].p == '.'))))
            --k;
        if (k == 0 || t_[k - 1].k != K::Word)
            return false;
        const std::string& w = t_[k - 1].low;
        return w == "version" || w == "ver" || w == "v" || w == "release" || w == "rev" || w == "revision" ||
               w == "build" || w == "firmware" || w == "versión" || w == "versione" || w == "versao";
    }

    bool tryNumeric(std::size_t i, std::size_t& end)
    {
        if (!num(i, 1, 2) || joinedBefore(i))
            return false;
        if (afterVersionWord(i) && (punct(i + 1, '.') || punct(i + 1, '-'))) {
            // Swallow the whole release number.
            std::size_t e = i + 1;
            while ((punct(e, '.') || punct(e, '-')) && num(e + 1, 1, 9) && touching(e - 1, e))
                e += 2;
            end = e;
            return true;
        }
        for (char sep : {'/', '-', '.', ' '}) {
            std::size_t a = i + 1;
            int spaced = -1; // both separators are written alike: "12.03.2019" or "12 . 03 . 2019"
            auto takeSep = [&](std::size_t& j) {
                if (sep == ' ') {
                    if (space(j, false) && t_[j].e - t_[j].b <= 2) {
                        ++j;
                        return true;
                    }
                    return false;
                }
                if (dotThenBlank(j) && sep == '.' && spaced != 1) {
                    j += 2; // "4. 3. 2019"
                    spaced = 2;
                    return true;
                }
                if (punct(j, sep) && touching(j - 1, j) && touching(j, j + 1) && spaced != 1) {
                    ++j;
                    spaced = spaced == 2 ? 2 : 0;
                    return true;
                }
                if (spacedSeparator(j, sep) && spaced != 0) {
                    j += 3;
                    spaced = 1;
                    return true;
                }
                return false;
            };
            if (!takeSep(a) || !num(a, 1, 2))
                continue;
            std::size_t b = a + 1;
            if (!takeSep(b))
                continue;
            if (!(num(b, 4, 4) || (num(b, 2, 2) && spaced != 2)))
                continue;
            std::size_t e = b + 1;
            if (joinedAfter(e) || (spaced == 1 && spacedSeparator(e, sep) && num(e + 3, 1, 18)))
                return false;
            if (sep == ' ') {
                // Blank-separated numbers are a date only on a line of their own.
                std::string probe;
                const std::size_t te = timeAfter(e, probe);
                if (!lineAlone(i, te))
                    return false;
            }
            const bool shortYear = t_[b].digits == 2;
            if (shortYear && punct(e, ':'))
                return false;
            const int year = shortYear ? expandYear(t_[b].val) : static_cast<int>(t_[b].val);
            const int x = static_cast<int>(t_[i].val), y = static_cast<int>(t_[a].val);
            TextDate d;
            d.form = DateForm::Numeric;
            d.twoDigitYear = shortYear;
            d.dayFirst = {year, y, x};
            d.monthFirst = {year, x, y};
            d.dayFirstValid = acceptable(d.dayFirst);
            d.monthFirstValid = acceptable(d.monthFirst);
            end = e;
            if (!d.dayFirstValid && !d.monthFirstValid)
                return true;
            std::string time;
            const std::size_t te = timeAfter(e, time);
            if (te != e) {
                d.time = time;
                e = te;
                end = e;
            }
            add(std::move(d), i, e);
            return true;
        }
        return false;
    }

    // "A.D." or "AD" before a year.
    std::size_t skipEra(std::size_t n) const
    {
        if (word(n, "ad"))
            return skipSpace(n + 1);
        if (word(n, "a") && punct(n + 1, '.') && word(n + 2, "d")) {
            std::size_t k = n + 3;
            if (punct(k, '.'))
                ++k;
            return skipSpace(k);
        }
        return n;
    }

    // "-", "to", "bis", "au", "al" between the two ends of a range.
    bool rangeWord(std::size_t r) const
    {
        return punct(r, '-') || word(r, "to") || word(r, "till") || word(r, "until") || word(r, "bis") ||
               word(r, "au") || word(r, "al") || word(r, "tot");
    }

    // Reads a year at `j`: four digits, or two after an apostrophe or where
    // `shortOk`; returns the index past it or `j`.
    // The calendar of a month name's locale when it counts its years from another era.
    const words::OffsetEra* offsetEraOf(const Tok& t) const
    {
        if (t.k != K::Word || static_cast<unsigned char>(t.low[0]) < 0x80)
            return nullptr;
        for (const auto& era : words::offsetEras())
            if (era.monthNames.contains(t.low))
                return &era;
        return nullptr;
    }
    // Past the era's mark written before a year ("พ.ศ. 2564"), or `j`.
    std::size_t pastEraMark(std::size_t j, const words::OffsetEra& era) const
    {
        if (!in(j))
            return j;
        for (const auto& mark : era.marks) {
            if (!text_.substr(t_[j].b).starts_with(mark))
                continue;
            std::size_t k = j;
            while (in(k) && t_[k].b < t_[j].b + mark.size())
                ++k;
            if (in(k) && t_[k].b == t_[j].b + mark.size())
                return skipSpace(k, false);
        }
        return j;
    }

    std::size_t yearAt(std::size_t j, int& year, bool& shortYear, bool shortOk) const
    {
        if (punct(j, '\'') && num(j + 1, 2, 2) && touching(j, j + 1)) {
            if (joinedAfter(j + 2) || punct(j + 2, ':'))
                return j;
            year = expandYear(t_[j + 1].val);
            shortYear = true;
            return j + 2;
        }
        if (num(j, 4, 4)) {
            if (joinedAfter(j + 1) && !punct(j + 1, ':'))
                return j;
            year = static_cast<int>(t_[j].val);
            shortYear = false;
            return j + 1;
        }
        if (shortOk && num(j, 2, 2)) {
            if (joinedAfter(j + 1) || punct(j + 1, ':') || (in(j + 1) && t_[j + 1].k == K::Word && touching(j, j + 1)))
                return j;
            year = expandYear(t_[j].val);
            shortYear = true;
            return j + 1;
        }
        return j;
    }

    // 23 April 2019, 23rd of April, 2019, 23-Apr-19, 23.April 2019, 23APR2019,
    // the 23rd day of April 2019.
    bool tryDayFirst(std::size_t i, std::size_t& end, bool rangeEnd = false)
    {
        if (!num(i, 1, 2) || (!rangeEnd && joinedBefore(i)))
            return false;
        const int day = static_cast<int>(t_[i].val);
        std::size_t j = ordinal(i + 1);
        // A day in quotation marks: «4» марта 2019 г., "04" березня.
        if (quote(i - 1) && quote(j) && touching(i - 1, i) && touching(j - 1, j))
            ++j;
        // A range of days before one month: "10-22 August 2012", "10 to 22 August 2012".
        if (const std::size_t r = skipSpace(j, false); rangeWord(r)) {
            const std::size_t d2 = skipSpace(r + 1, false);
            const std::size_t before = found_.size();
            std::size_t end2 = 0;
            if (num(d2, 1, 2) && nested([&] { return tryDayFirst(d2, end2, true); })) {
                end = end2;
                joinRangeStart(before, 0, day, i, j - 1);
                return true;
            }
        }
        std::size_t k = j;
        if (punct(k, '.') && touching(k - 1, k))
            ++k;
        k = skipSpace(k);
        // Deed form: "day of April 2019".
        if (word(k, "day")) {
            std::size_t m = skipSpace(k + 1);
            if (!word(m, "of"))
                return false;
            m = skipSpace(m + 1);
            if (word(m, "the"))
                return false;
            const MonthWord* mn = in(m) ? monthWord(t_[m]) : nullptr;
            if (!mn)
                return false;
            return deedYear(i, m, true, day, mn, DateForm::Deed, end);
        }
        // Separators between the day and the month.
        std::size_t m = j;
        if (k != j || punct(j, '-') || punct(j, '/') || punct(j, '.') || punct(j, ',')) {
            m = j;
            if (punct(m, '-') || punct(m, '/') || punct(m, '.') || punct(m, ','))
                ++m;
            m = skipSpace(m);
            m = joinerAfter(m);
            m = pastUnit(pastUnit(m, words::UnitWord::Day), words::UnitWord::Month);
        } else if (!(in(j) && t_[j].k == K::Word && touching(j - 1, j))) {
            return false;
        }
        const MonthWord* mn = in(m) ? monthWord(t_[m]) : nullptr;
        if (!mn)
            mn = inflectedAfterDot(j, m);
        if (!mn)
            return false;
        std::size_t n = m + 1;
        if (punct(n, '.'))
            ++n;
        const char joiner = in(n) && t_[n].k == K::Punct ? t_[n].p : 0;
        if (joiner == '-' || joiner == '/' || joiner == ',' || joiner == '.')
            ++n;
        n = skipSpace(n);
        n = joinerAfter(n);
        n = pastUnit(n, words::UnitWord::Year);
        const words::OffsetEra* era = offsetEraOf(t_[m]);
        if (era)
            n = pastEraMark(n, *era);
        int year = 0;
        bool shortYear = false;
        std::size_t e = yearAt(n, year, shortYear, true);
        if (era && e != n && !shortYear && year - era->offset >= limits_.earliestYear &&
            !acceptable({year, mn->month, 1}))
            year -= era->offset;
        if (e == n)
            e = spelledYearAt(n, mn, year);
        if (e == n) {
            const std::size_t r = skipSpace(m + 1 + (punct(m + 1, '.') ? 1 : 0), false);
            const std::size_t d2 = skipSpace(r + 1, false);
            const std::size_t before = found_.size();
            std::size_t end2 = 0;
            if (!rangeWord(r) || !num(d2, 1, 2) || !nested([&] { return tryDayFirst(d2, end2, true); }))
                return false;
            end = end2;
            joinRangeStart(before, mn->month, day, i, m);
            return true;
        }
        // "1 March 12, 2019": a stray figure before a month-first date, not 1 March 2012.
        if (shortYear) {
            std::size_t y = e;
            if (punct(y, ','))
                ++y;
            y = skipSpace(y, false);
            if (num(y, 4, 4))
                return false;
        }
        end = e;
        const CivilDate d{year, mn->month, day};
        if (!acceptable(d))
            return true;
        TextDate td = fixed(d, DateForm::Named);
        td.twoDigitYear = shortYear;
        std::string time;
        const std::size_t te = timeAfter(e, time);
        if (te != e) {
            td.time = time;
            e = te;
            end = e;
        }
        add(std::move(td), i, e);
        return true;
    }

    // A month in Roman numerals between the day and a four-figure year:
    // "4 III 2019", "4.III.2019", "4-III-2019".
    bool tryRomanMonth(std::size_t i, std::size_t& end)
    {
        if (!num(i, 1, 2) || joinedBefore(i) || !in(i + 2) || t_[i + 2].k != K::Word)
            return false;
        auto oneBlank = [&](std::size_t k) { return space(k, false) && t_[k].e - t_[k].b == 1; };
        const bool blanks = oneBlank(i + 1);
        const char sep = blanks ? ' ' : in(i + 1) && t_[i + 1].k == K::Punct ? t_[i + 1].p : 0;
        if (!blanks && !((sep == '.' || sep == '-' || sep == '/') && touching(i, i + 1) && touching(i + 1, i + 2)))
            return false;
        static constexpr std::string_view kRoman[] = {"I",   "II",   "III", "IV", "V",  "VI",
                                                      "VII", "VIII", "IX",  "X",  "XI", "XII"};
        const std::string_view written = text_.substr(t_[i + 2].b, t_[i + 2].e - t_[i + 2].b);
        const auto at = std::find(std::begin(kRoman), std::end(kRoman), written);
        if (at == std::end(kRoman))
            return false;
        std::size_t y = i + 3;
        if (blanks ? !oneBlank(y) : !(punct(y, sep) && touching(y - 1, y)))
            return false;
        ++y;
        if (sep == '.' && oneBlank(y))
            ++y; // "4.III. 2019"
        if (!num(y, 4, 4) || joinedAfter(y + 1))
            return false;
        end = y + 1;
        const CivilDate d{static_cast<int>(t_[y].val), static_cast<int>(at - std::begin(kRoman)) + 1,
                          static_cast<int>(t_[i].val)};
        if (acceptable(d))
            add(fixed(d, DateForm::Named), i, end);
        return true;
    }

    // April 23, 2019; Apr. 23rd 2019; April, 23 2019; Oct 26 11:00:09 EDT 2023;
    // June 10 - 20, 2022; May eighth, 2010.
    bool tryMonthFirst(std::size_t i, std::size_t& end)
    {
        const MonthWord* mn = monthWord(t_[i]);
        if (!mn || !mn->monthFirst)
            return false;
        // "23APR" is read day first; a lone figure joined to the month is a stray one ("1March 12, 2019").
        if (i > 0 && t_[i - 1].k == K::Num && touching(i - 1, i) && t_[i - 1].digits > 1)
            return false;
        // Apr-12-2019, Apr/12/19, Apr.12.2019
        for (char sep : {'-', '/', '.'}) {
            if (punct(i + 1, sep) && touching(i, i + 1) && num(i + 2, 1, 2) && touching(i + 1, i + 2) &&
                punct(i + 3, sep) && touching(i + 2, i + 3)) {
                int year = 0;
                bool shortYear = false;
                const std::size_t e = yearAt(i + 4, year, shortYear, true);
                if (e == i + 4)
                    return false;
                end = e;
                const CivilDate d{year, mn->month, static_cast<int>(t_[i + 2].val)};
                if (acceptable(d)) {
                    TextDate td = fixed(d, DateForm::Named);
                    td.twoDigitYear = shortYear;
                    add(std::move(td), i, e);
                }
                return true;
            }
        }
        std::size_t j = i + 1;
        if (punct(j, '.'))
            ++j;
        if (punct(j, ','))
            ++j;
        if (punct(j, '-') || punct(j, '/'))
            ++j;
        j = skipSpace(j);
        if (word(j, "the"))
            j = skipSpace(j + 1);
        int day = 0;
        std::size_t dayEnd = j;
        if (num(j, 1, 2)) {
            if (joinedAfter(j + 1) && !punct(j + 1, '-'))
                return false;
            day = static_cast<int>(t_[j].val);
            dayEnd = ordinal(j + 1);
        } else if (in(j) && t_[j].k == K::Word) {
            std::size_t w = j;
            day = words::ordinalDay(t_[w].low);
            if (t_[w].low == "twenty" || t_[w].low == "thirty") {
                const int tens = t_[w].low == "twenty" ? 20 : 30;
                std::size_t u = w + 1;
                if (punct(u, '-') || space(u, false))
                    ++u;
                if (in(u) && t_[u].k == K::Word && words::ordinalDay(t_[u].low) > 0 &&
                    words::ordinalDay(t_[u].low) < 10) {
                    day = tens + words::ordinalDay(t_[u].low);
                    w = u;
                }
            }
            if (day == 0)
                return false;
            dayEnd = w + 1;
        } else {
            return false;
        }
        std::size_t k = dayEnd;
        // A range of days: June 10 - 20, 2022
        int day2 = 0;
        {
            std::size_t r = skipSpace(k, false);
            if (rangeWord(r) && num(skipSpace(r + 1, false), 1, 2)) {
                const std::size_t d2 = skipSpace(r + 1, false);
                std::size_t after = ordinal(d2 + 1);
                std::size_t y = after;
                if (punct(y, ','))
                    ++y;
                y = skipSpace(y);
                if (num(y, 4, 4)) {
                    day2 = static_cast<int>(t_[d2].val);
                    k = after;
                }
            }
        }
        std::size_t n = skipSpace(k, false);
        const bool comma = punct(n, ',');
        n = comma ? skipSpace(n + 1) : skipSpace(k);
        int year = 0;
        bool shortYear = false;
        std::string time;
        std::size_t e = yearAt(n, year, shortYear, true);
        if (e == n && !comma) {
            // A time and a zone between the day and the year.
            const std::size_t te = timeAfter(k, time);
            if (te != k) {
                std::size_t z = skipSpace(te, false);
                if (in(z) && t_[z].k == K::Word && t_[z].low.size() <= 5 && t_[z].e - t_[z].b == t_[z].low.size())
                    z = skipSpace(z + 1, false);
                e = yearAt(z, year, shortYear, false);
                if (e == z)
                    return false;
            }
        }
        if (e == n && time.empty()) {
            // "Aug 10 - Nov 12, 2012": the year of the range's end.
            const std::size_t r = skipSpace(dayEnd, false);
            const std::size_t m2 = skipSpace(r + 1, false);
            const std::size_t before = found_.size();
            std::size_t end2 = 0;
            if (!rangeWord(r) || !in(m2) || !monthWord(t_[m2]) || !nested([&] { return tryMonthFirst(m2, end2); }))
                return false;
            end = end2;
            joinRangeStart(before, mn->month, day, i, dayEnd - 1);
            return true;
        }
        if (shortYear && !comma && !punct(n, '\'') && !space(k, false))
            return false;
        end = e;
        const CivilDate d{year, mn->month, day};
        if (day2 != 0) {
            const CivilDate d2{year, mn->month, day2};
            if (!acceptable(d) || !acceptable(d2))
                return true;
            TextDate a = fixed(d, DateForm::Named);
            a.rangeStart = true;
            add(std::move(a), i, dayEnd);
            TextDate b = fixed(d2, DateForm::Named);
            b.rangeEnd = true;
            b.monthWordOpen = found_.back().monthWordOpen;
            found_.push_back(b);
            found_.back().begin = t_[i].b;
            found_.back().end = t_[e - 1].e;
            return true;
        }
        if (!acceptable(d))
            return true;
        TextDate td = fixed(d, DateForm::Named);
        td.twoDigitYear = shortYear;
        if (time.empty()) {
            const std::size_t te = timeAfter(e, time);
            if (te != e) {
                e = te;
                end = e;
            }
        }
        td.time = time;
        add(std::move(td), i, e);
        return true;
    }

    // the twelfth day of April 2019; the twenty-first day of May, 2020
    bool tryOrdinalWordDeed(std::size_t i, std::size_t& end)
    {
        int day = words::ordinalDay(t_[i].low);
        std::size_t w = i;
        if (t_[i].low == "twenty" || t_[i].low == "thirty") {
            std::size_t u = i + 1;
            if (punct(u, '-') || space(u, false))
                ++u;
            if (in(u) && t_[u].k == K::Word && words::ordinalDay(t_[u].low) > 0 && words::ordinalDay(t_[u].low) < 10) {
                day = (t_[i].low == "twenty" ? 20 : 30) + words::ordinalDay(t_[u].low);
                w = u;
            }
        }
        if (day == 0)
            return false;
        std::size_t k = skipSpace(w + 1);
        const bool deed = word(k, "day");
        if (deed)
            k = skipSpace(k + 1);
        if (!word(k, "of"))
            return false;
        k = skipSpace(k + 1);
        const MonthWord* mn = in(k) ? monthWord(t_[k]) : nullptr;
        if (!mn)
            return false;
        return deedYear(i, k, false, day, mn, deed ? DateForm::Deed : DateForm::Named, end);
    }

    // The year that closes a deed date after its month word at `m`:
    // "April[.][,] [in [the]] [year] [era] 2019". Adds the date found from `i`
    // and sets `end`; false when no year follows.
    bool deedYear(std::size_t i, std::size_t m, bool periodAfterMonth, int day, const MonthWord* mn, DateForm form,
                  std::size_t& end)
    {
        const int month = mn->month;
        std::size_t n = m + 1;
        if (periodAfterMonth && punct(n, '.'))
            ++n;
        if (punct(n, ','))
            ++n;
        n = skipSpace(n);
        if (word(n, "in")) {
            n = skipSpace(n + 1);
            if (word(n, "the"))
                n = skipSpace(n + 1);
        }
        if (word(n, "year"))
            n = skipSpace(n + 1);
        // "in the year of our Lord"
        if (word(n, "of") && word(skipSpace(n + 1), "our") && word(skipSpace(skipSpace(n + 1) + 1), "lord"))
            n = skipSpace(skipSpace(skipSpace(n + 1) + 1) + 1);
        n = skipEra(n);
        int year = 0;
        const std::size_t e = fullYearAt(n, mn, year);
        if (e == n)
            return false;
        end = e;
        const CivilDate d{year, month, day};
        if (acceptable(d))
            add(fixed(d, form), i, e);
        return true;
    }

    // A year written out in words at `n` ("dos mil diecinueve"), read in the
    // languages of the month word before it: the index past it, or `n`.
    std::size_t spelledYearAt(std::size_t n, const MonthWord* mn, int& year) const
    {
        return mn ? spelledYearAt(n, mn->languages, year) : n;
    }
    std::size_t spelledYearAt(std::size_t n, std::uint32_t languages, int& year) const
    {
        if (!in(n) || t_[n].k != K::Word || !languages)
            return n;
        std::size_t stop = std::min(text_.find('\n', t_[n].b), text_.size());
        stop = std::min(stop, t_[n].b + 80);
        while (stop < text_.size() && stop > t_[n].b && (static_cast<unsigned char>(text_[stop]) & 0xC0) == 0x80)
            --stop;
        long long value = 0;
        const std::size_t used = words::spelledNumber(text_.substr(t_[n].b, stop - t_[n].b), languages, value);
        if (used == 0 || value < limits_.earliestYear || value > limits_.latest.year)
            return n;
        std::size_t k = n;
        while (in(k) && t_[k].e <= t_[n].b + used)
            ++k;
        // A round figure goes on only to the end of its clause: "two thousand people" is no year.
        const std::size_t after = skipSpace(k, false);
        if (value % 100 == 0 && in(after) && t_[after].k == K::Word && !(in(k) && t_[k].nl))
            return n;
        year = static_cast<int>(value);
        return k;
    }

    // A year of four figures or written out in words: the index past it, or `n`.
    std::size_t fullYearAt(std::size_t n, const MonthWord* mn, int& year) const
    {
        bool shortYear = false;
        const std::size_t e = yearAt(n, year, shortYear, false);
        return e != n ? e : spelledYearAt(n, mn, year);
    }

    // A day written out in words before the month word at `m`, maybe with a
    // joining word between ("cuatro de marzo", "quatre mars"): the longest
    // run of up to three words that reads as a number from 1 to 31.
    bool spelledDayBefore(std::size_t m, const MonthWord* mn, int& day, std::size_t& first) const
    {
        std::size_t k = unitBefore(unitBefore(m, words::UnitWord::Month), words::UnitWord::Day);
        auto back = [&] {
            while (k > 0 && t_[k - 1].k == K::Space && !t_[k - 1].nl)
                --k;
        };
        back();
        // English writes a day in words as an ordinal ("the fourth of March"), read elsewhere.
        while (k > 0 && t_[k - 1].k == K::Word && words::isDateJoiner(t_[k - 1].low) && t_[k - 1].low != "of") {
            --k;
            back();
        }
        if (k == 0 || t_[k - 1].k != K::Word)
            return false;
        const std::size_t last = k - 1;
        std::size_t start = last;
        bool found = false;
        for (int count = 1; count <= 3; ++count) {
            const std::string_view phrase = text_.substr(t_[start].b, t_[last].e - t_[start].b);
            long long value = 0;
            if (words::spelledNumber(phrase, mn->languages, value) == phrase.size() && value >= 1 && value <= 31) {
                day = static_cast<int>(value);
                first = start;
                found = true;
            }
            const bool joined = start >= 2 && t_[start - 2].k == K::Word &&
                                ((t_[start - 1].k == K::Space && !t_[start - 1].nl) ||
                                 (t_[start - 1].k == K::Punct && t_[start - 1].p == '-'));
            if (!joined)
                break;
            start -= 2;
        }
        return found;
    }

    // A date written out in words: "a cuatro de marzo de dos mil diecinueve",
    // "le quatre mars deux mille dix-neuf", "el cuatro de marzo de 2019".
    bool trySpelledDate(std::size_t i, std::size_t& end)
    {
        const MonthWord* mn = monthWord(t_[i]);
        if (!mn || !mn->languages)
            return false;
        int day = 0;
        std::size_t first = 0;
        if (!spelledDayBefore(i, mn, day, first))
            return false;
        std::size_t n = i + 1;
        if (punct(n, '.'))
            ++n;
        if (punct(n, ','))
            ++n;
        n = pastUnit(joinerAfter(skipSpace(n, false)), words::UnitWord::Year);
        int year = 0;
        const std::size_t e = fullYearAt(n, mn, year);
        if (e == n)
            return false;
        end = e;
        const CivilDate d{year, mn->month, day};
        if (acceptable(d))
            add(fixed(d, DateForm::Deed), first, e);
        return true;
    }

    // A deed that names the year first, then the day and the month:
    // "L’an deux mille quinze, le vingt octobre", "L’anno 2020, il giorno 21
    // del mese di ottobre". The year's unit word and the month name share a
    // language, and no year follows the month.
    bool tryYearLead(std::size_t i, std::size_t& end)
    {
        if (!space(i + 1, false))
            return false;
        const words::UnitWord* u = words::unitWord(t_[i].low);
        if (!u || !(u->kinds & words::UnitWord::Year))
            return false;
        const std::size_t n = pastLinks(skipSpace(i + 1, false), 1, u->languages);
        int year = 0;
        bool shortYear = false;
        std::size_t e = yearAt(n, year, shortYear, false);
        if (e == n)
            e = spelledYearAt(n, u->languages, year);
        if (e == n || !punct(e, ','))
            return false;
        // The day and the month follow within a few words.
        const std::size_t from = skipSpace(e + 1);
        std::size_t m = from;
        while (in(m) && m < from + 16 && !monthWord(t_[m]) && !(t_[m].k == K::Space && t_[m].nl && m > from))
            ++m;
        const MonthWord* mn = in(m) ? monthWord(t_[m]) : nullptr;
        if (!mn || !(mn->languages & u->languages))
            return false;
        int day = 0;
        std::size_t first = 0;
        if (!spelledDayBefore(m, mn, day, first)) {
            std::size_t k = unitBefore(unitBefore(m, words::UnitWord::Month), words::UnitWord::Day);
            while (k > from && (t_[k - 1].k == K::Space || (t_[k - 1].k == K::Word && link(k - 1))))
                --k;
            if (k > from && punct(k - 1, '.'))
                --k;
            if (!(k > from && num(k - 1, 1, 2)))
                return false;
            day = static_cast<int>(t_[k - 1].val);
            first = k - 1;
        }
        // Only articles and the day's unit stand between the year and the day.
        for (std::size_t k = from; k < first; ++k) {
            if (!(t_[k].k == K::Space || link(k) || unit(k, words::UnitWord::Day)))
                return false;
        }
        // A year after the month is read with the day and the month.
        std::size_t after = m + 1;
        if (punct(after, '.') || punct(after, ','))
            ++after;
        after = pastUnit(joinerAfter(skipSpace(after, false)), words::UnitWord::Year);
        int later = 0;
        if (yearAt(after, later, shortYear, false) != after || spelledYearAt(after, mn, later) != after)
            return false;
        end = m + 1;
        const CivilDate d{year, mn->month, day};
        if (acceptable(d))
            add(fixed(d, DateForm::Deed), i, end);
        return true;
    }

    // Each figure after its field's name: "ngày 05 tháng 6 năm 2019".
    bool tryFieldNames(std::size_t i, std::size_t& end)
    {
        if (!space(i + 1, false) || !num(i + 2, 1, 2))
            return false;
        const auto* names = words::fieldNamesAfterDay(t_[i].low);
        if (!names)
            return false;
        const std::size_t m = skipSpace(i + 3, false);
        const std::size_t y = skipSpace(m + 3, false);
        if (!(in(m) && t_[m].k == K::Word && space(m + 1, false) && num(m + 2, 1, 2) && in(y) && t_[y].k == K::Word &&
              space(y + 1, false) && num(y + 2, 4, 4)))
            return false;
        const bool named = std::any_of(names->begin(), names->end(), [&](const words::FieldNames& n) {
            return n.month == t_[m].low && n.year == t_[y].low;
        });
        if (!named)
            return false;
        end = y + 3;
        const CivilDate d{static_cast<int>(t_[y + 2].val), static_cast<int>(t_[m + 2].val),
                          static_cast<int>(t_[i + 2].val)};
        if (acceptable(d))
            add(fixed(d, DateForm::Named), i, end);
        return true;
    }

    // the last day of October 2015, the third Tuesday of September 2014
    bool tryComputed(std::size_t i, std::size_t& end)
    {
        const std::string& w = t_[i].low;
        int nth = 0;
        if (w == "last")
            nth = -1;
        else if (const int v = words::ordinalDay(w); v >= 1 && v <= 5)
            nth = v;
        if (nth == 0)
            return false;
        std::size_t k = skipSpace(i + 1, false);
        if (!in(k) || t_[k].k != K::Word)
            return false;
        const bool anyDay = t_[k].low == "day";
        const int weekday = words::weekday(t_[k].low);
        if (!anyDay && weekday < 0)
            return false;
        std::size_t m = skipSpace(k + 1, false);
        if (!(word(m, "of") || word(m, "in")))
            return false;
        m = skipSpace(m + 1, false);
        const MonthWord* mn = in(m) ? monthWord(t_[m]) : nullptr;
        if (!mn)
            return false;
        std::size_t n = m + 1;
        if (punct(n, ','))
            ++n;
        n = skipSpace(n, false);
        int year = 0;
        bool shortYear = false;
        const std::size_t e = yearAt(n, year, shortYear, false);
        if (e == n)
            return false;
        end = e;
        const int len = daysInMonth(year, mn->month);
        if (len == 0)
            return true;
        CivilDate d{year, mn->month, 0};
        if (anyDay) {
            if (nth != -1 && nth != 1)
                return true; // "the second day of" is a deed form with a number, not this
            d.day = nth == -1 ? len : 1;
        } else {
            // 1970-01-01 was a Thursday (index 3).
            auto weekdayOf = [](const CivilDate& c) { return static_cast<int>(((toDays(c) % 7) + 7 + 3) % 7); };
            if (nth == -1) {
                CivilDate last{year, mn->month, len};
                d.day = len - ((weekdayOf(last) - weekday + 7) % 7);
            } else {
                CivilDate first{year, mn->month, 1};
                d.day = 1 + ((weekday - weekdayOf(first) + 7) % 7) + 7 * (nth - 1);
                if (d.day > len)
                    return true;
            }
        }
        if (acceptable(d))
            add(fixed(d, DateForm::Computed), i, e);
        return true;
    }
};

} // namespace

std::string lowerText(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                out[i] = static_cast<char>(c + 32);
            ++i;
            continue;
        }
        std::size_t len = 1;
        const char32_t cp = tokens::decode(out, i, len);
        const auto low = static_cast<UChar32>(u_tolower(static_cast<UChar32>(cp)));
        // Only where the lower case takes as many bytes, so offsets stay put.
        if (low != static_cast<UChar32>(cp) && U8_LENGTH(low) == static_cast<int>(len)) {
            std::size_t k = 0;
            char buf[4];
            U8_APPEND_UNSAFE(buf, k, low);
            out.replace(i, len, buf, k);
        }
        i += len;
    }
    return out;
}

int monthFromAnyName(std::string_view lowerWord)
{
    const MonthWord* m = words::month(tokens::foldCase(lowerWord));
    return m ? m->month : 0;
}

TextDateLimits currentLimits()
{
    const std::time_t now = std::time(nullptr) + 24 * 3600;
    std::tm tm{};
    localtime_r(&now, &tm);
    TextDateLimits limits;
    limits.latest = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    limits.pivot = (tm.tm_year + 1900) % 100;
    return limits;
}

std::vector<TextDate> findDates(std::string_view text, const TextDateLimits& limits)
{
    // Every date holds a figure: only the lines with one, and the lines on
    // either side of them (a date may break across lines), are read.
    struct Span {
        std::size_t b, e;
    };
    std::vector<Span> lines;
    for (std::size_t b = 0; b < text.size();) {
        const auto nl = text.find('\n', b);
        const std::size_t e = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back({b, e});
        b = e;
    }
    auto hasFigure = [&](const Span& l) {
        for (std::size_t i = l.b; i < l.e; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if ((c >= '0' && c <= '9') || c == 0xEF) // 0xEF leads the full-width digits
                return true;
        }
        return false;
    };
    std::vector<bool> keep(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (hasFigure(lines[i])) {
            keep[i] = true;
            if (i > 0)
                keep[i - 1] = true;
            if (i + 1 < lines.size())
                keep[i + 1] = true;
        }
    }
    TextLanguage language(text);
    std::vector<TextDate> out;
    // Reads the runs of lines marked in `keep`.
    auto readRuns = [&] {
        for (std::size_t i = 0; i < lines.size();) {
            if (!keep[i]) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < lines.size() && keep[j])
                ++j;
            const std::size_t b = lines[i].b, e = lines[j - 1].e;
            auto found = Finder(text.substr(b, e - b), limits, language).run();
            for (auto& d : found) {
                d.begin += b;
                d.end += b;
                out.push_back(std::move(d));
            }
            i = j;
        }
    };
    readRuns();
    // The other lines of its first and last few kilobytes are read too, where
    // deeds and minutes write their own dates out in words, beside dates in
    // figures they quote.
    constexpr std::size_t kEnds = 4096;
    bool more = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool end = lines[i].b < kEnds || lines[i].e + kEnds > text.size();
        more = more || (end && !keep[i]);
        keep[i] = end && !keep[i];
    }
    if (more) {
        const std::size_t before = out.size();
        readRuns();
        if (out.size() > before)
            std::stable_sort(out.begin(), out.end(),
                             [](const TextDate& a, const TextDate& b) { return a.begin < b.begin; });
    }
    return out;
}

} // namespace dw::engine::dating
