#include "dating/date_words.hpp"

#include "dating/date_tokens.hpp"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace dw::engine::dating::words {

namespace {

// Languages whose labels and cues the finder reads, most used in Europe
// first; their month and weekday names outweigh those of other languages
// when a word is both, and between two of them the more used one wins.
constexpr std::array<std::string_view, 26> kKnown = {
    "ru", "de", "en", "fr", "it", "es", "pl", "uk", "ro", "nl", "tr", "pt", "hu",
    "el", "cs", "sv", "sr", "bg", "hr", "da", "fi", "sk", "nb", "no", "nn", "bs"};

int rankOf(std::string_view language)
{
    const auto it = std::find(kKnown.begin(), kKnown.end(), language);
    return it == kKnown.end() ? static_cast<int>(kKnown.size()) : static_cast<int>(it - kKnown.begin());
}

struct Votes {
    // reading → languages: 1…12 a month, 100 + 0…6 a weekday
    std::map<int, std::set<std::string>> readings;
    std::set<std::string> monthFirstLanguages; // of its month readings
};

struct Lexicon {
    std::unordered_map<std::string, MonthWord> months;
    std::unordered_map<std::string, int> weekdays;
};

int codePoints(const std::string& s)
{
    int n = 0;
    for (char c : s) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

// A name as the tokenizer sees it: letters only, no trailing dot, folded.
bool asWord(const icu::UnicodeString& name, std::string& out)
{
    icu::UnicodeString u(name);
    u.trim();
    while (u.length() > 0 && u.charAt(u.length() - 1) == u'.')
        u.truncate(u.length() - 1);
    if (u.length() == 0)
        return false;
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        if (!(u_isalpha(c) || u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY_MASK) & U_GC_M_MASK))
            return false;
        if (tokens::isIdeographic(static_cast<char32_t>(c)))
            return false; // ideographic months are read as numbers with 月
        i += U16_LENGTH(c);
    }
    u.foldCase();
    out.clear();
    u.toUTF8String(out);
    return codePoints(out) >= 3;
}

bool writesMonthFirst(const icu::Locale& locale)
{
    std::unique_ptr<icu::DateFormat> f(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(f.get());
    if (!simple)
        return false;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    const int32_t m = pattern.indexOf(u'M'), d = pattern.indexOf(u'd'), y = pattern.indexOf(u'y');
    return m >= 0 && d > m && y > d;
}

Lexicon build()
{
    UErrorCode status = U_ZERO_ERROR;
    // Spellings without accents ("fevrier", "marz", "maerz", "agustos"), as typed on plain keyboards.
    std::unique_ptr<icu::Transliterator> bare(
        icu::Transliterator::createInstance("NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> ascii(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> german(icu::Transliterator::createInstance("de-ASCII", UTRANS_FORWARD, status));

    std::unordered_map<std::string, Votes> votes;
    auto vote = [&](const icu::UnicodeString& name, int reading, const std::string& language, bool monthFirst,
                    bool isGerman) {
        std::string w;
        if (!asWord(name, w))
            return;
        std::set<std::string> spellings{w};
        for (icu::Transliterator* t : {bare.get(), ascii.get(), isGerman ? german.get() : nullptr}) {
            if (!t)
                continue;
            icu::UnicodeString v(name);
            t->transliterate(v);
            std::string s;
            if (asWord(v, s))
                spellings.insert(s);
        }
        for (const std::string& s : spellings) {
            Votes& v = votes[s];
            v.readings[reading].insert(language);
            if (reading <= 12 && monthFirst)
                v.monthFirstLanguages.insert(language);
        }
    };

    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    std::map<std::string, bool> monthFirstOf;
    for (int32_t i = 0; i < count; ++i) {
        const icu::Locale& locale = locales[i];
        const std::string language = locale.getLanguage();
        status = U_ZERO_ERROR;
        icu::DateFormatSymbols symbols(locale, "gregorian", status);
        if (U_FAILURE(status))
            continue;
        const bool monthFirst = writesMonthFirst(locale);
        const bool isGerman = language == "de";
        for (auto context : {icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::STANDALONE}) {
            for (auto width : {icu::DateFormatSymbols::WIDE, icu::DateFormatSymbols::ABBREVIATED}) {
                int32_t n = 0;
                const icu::UnicodeString* months = symbols.getMonths(n, context, width);
                for (int32_t k = 0; k < n && k < 12; ++k)
                    vote(months[k], k + 1, language, monthFirst, isGerman);
                const icu::UnicodeString* days = symbols.getWeekdays(n, context, width);
                // ICU counts from Sunday at index 1.
                for (int32_t k = 1; k < n && k <= 7; ++k)
                    vote(days[k], 100 + (k + 5) % 7, language, false, isGerman);
            }
        }
    }

    Lexicon lex;
    for (auto& [word, v] : votes) {
        struct Weight {
            int known = 0;
            int all = 0;
            int rank = 0; // minus the rank of its most used language
            auto operator<=>(const Weight&) const = default;
        };
        int best = 0;
        Weight bestWeight, runnerUp;
        for (const auto& [reading, languages] : v.readings) {
            Weight w;
            w.rank = -static_cast<int>(kKnown.size());
            for (const auto& l : languages) {
                w.rank = std::max(w.rank, -rankOf(l));
                ++w.all;
                if (knownLanguage(l))
                    ++w.known;
            }
            if (w > bestWeight) {
                runnerUp = bestWeight;
                bestWeight = w;
                best = reading;
            } else if (w > runnerUp) {
                runnerUp = w;
            }
        }
        if (bestWeight == runnerUp)
            continue; // as many languages read it one way as another
        if (best >= 100) {
            lex.weekdays.emplace(word, best - 100);
            continue;
        }
        // The languages that lead the reading decide whether it opens a date:
        // the known ones where there are any. A short word only a few
        // unfamiliar languages use as a month is too often something else.
        const bool knownMonth = bestWeight.known > 0;
        const auto& readers = v.readings[best];
        bool monthFirst = false;
        for (const auto& l : readers) {
            if (v.monthFirstLanguages.count(l) && (!knownMonth || knownLanguage(l)))
                monthFirst = true;
        }
        const bool familiar = knownMonth || codePoints(word) > 3;
        lex.months.emplace(word, MonthWord{best, monthFirst && familiar});
    }
    return lex;
}

const Lexicon& lexicon()
{
    static const Lexicon lex = build();
    return lex;
}

} // namespace

bool knownLanguage(std::string_view language)
{
    return std::find(kKnown.begin(), kKnown.end(), language) != kKnown.end();
}

const MonthWord* month(std::string_view folded)
{
    const auto& m = lexicon().months;
    const auto it = m.find(std::string(folded));
    return it == m.end() ? nullptr : &it->second;
}

int weekday(std::string_view folded)
{
    const auto& w = lexicon().weekdays;
    const auto it = w.find(std::string(folded));
    return it == w.end() ? -1 : it->second;
}

int ordinalDay(std::string_view folded)
{
    static const std::unordered_map<std::string_view, int> ords = {
        {"first", 1},        {"second", 2},       {"third", 3},       {"fourth", 4},      {"fifth", 5},
        {"sixth", 6},        {"seventh", 7},      {"eighth", 8},      {"ninth", 9},       {"tenth", 10},
        {"eleventh", 11},    {"twelfth", 12},     {"thirteenth", 13}, {"fourteenth", 14}, {"fifteenth", 15},
        {"sixteenth", 16},   {"seventeenth", 17}, {"eighteenth", 18}, {"nineteenth", 19}, {"twentieth", 20},
        {"thirtieth", 30},   {"premier", 1},      {"première", 1},    {"primer", 1},      {"primero", 1},
        {"primo", 1},        {"primeiro", 1},     {"erster", 1},      {"ersten", 1},      {"eerste", 1},
    };
    const auto it = ords.find(folded);
    return it == ords.end() ? 0 : it->second;
}

} // namespace dw::engine::dating::words
