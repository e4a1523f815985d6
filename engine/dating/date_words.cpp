/*
 * Turns ICU's locale data into the word tables that a multilingual date reader looks words up in:
 * months, weekdays, joiners, ordinal endings, eras, unit nouns and year-first layouts. The tables
 * sit in function-local statics, built whole on first use and read-only afterwards; the spell-out
 * parsers instead grow one language at a time in a shared map behind a mutex. Month data flows
 * from locale symbols and patterns through votes into a lexicon, which the joiner table and the
 * inflection search also draw on. The order of the known-language list is shared state: it ranks
 * languages in ties and gives each its bit in the language masks. Lookups compare bytes exactly,
 * so words must arrive already case-folded.
 */
#include "dating/date_words.hpp"

#include "dating/date_tokens.hpp"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/rbnf.h>
#include <unicode/fmtable.h>
#include <unicode/parsepos.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ures.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace dw::engine::dating::words {

namespace {

// Languages whose labels and cues the finder reads, most used in Europe
// first; their month and weekday names outweigh those of other languages
// when a word is both, and between two of them the more used one wins.
constexpr std::array<std::string_view, 26> kKnown = {"ru", "de", "en", "fr", "it", "es", "pl", "uk", "ro",
                                                     "nl", "tr", "pt", "hu", "el", "cs", "sv", "sr", "bg",
                                                     "hr", "da", "fi", "sk", "nb", "no", "nn", "bs"};

// A language outside the list gets 26, one past the last rank, so it loses ties to every listed
// one. languageBit relies on the same value to recognise a language that has no bit.
int rankOf(std::string_view language)
{
    const auto it = std::find(kKnown.begin(), kKnown.end(), language);
    return it == kKnown.end() ? static_cast<int>(kKnown.size()) : static_cast<int>(it - kKnown.begin());
}

// What the locales say about one spelling, gathered before any decision is made. Languages are
// held in sets, so one with dozens of regional locales still counts once.
struct Votes {
    // reading → languages: 1…12 a month, 100 + 0…6 a weekday
    std::map<int, std::set<std::string>> readings;
    // Not kept per month: a language lands here if it writes any month reading of this word before
    // the day. build() therefore checks it against the readers of the winning reading.
    std::set<std::string> monthFirstLanguages; // of its month readings
};

// The outcome of the vote, plus two lists collected along the way. It is filled once by build()
// and never changed after that, so pointers to its entries stay valid.
struct Lexicon {
    std::unordered_map<std::string, MonthWord> months;
    std::unordered_map<std::string, int> weekdays;
    std::set<std::string> nameJoiners;                  // "de" of "de març"
    std::vector<std::pair<std::string, int>> wideNames; // every language's full month names
};

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "märz" has 5 bytes but gives
// 4, so length limits treat accented and plain letters alike.
int codePoints(std::string_view s)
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
    // Works on a copy because trimming and folding edit in place. `out` may already be written
    // when the result is false (a name that turns out too short), so callers may use it only on
    // true.
    icu::UnicodeString u(name);
    u.trim();
    while (u.length() > 0 && u.charAt(u.length() - 1) == u'.')
        u.truncate(u.length() - 1);
    if (u.length() == 0)
        return false;
    // Steps by code point, since a letter outside the basic plane takes two UTF-16 units.
    // Combining marks are accepted beside letters because many scripts write vowels with them; a
    // digit, blank or inner dot rejects the whole name.
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        if (!(u_isalpha(c) || u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY_MASK) & U_GC_M_MASK))
            return false;
        if (tokens::isIdeographic(static_cast<char32_t>(c)))
            return false; // ideographic months are read as numbers with 月
        i += U16_LENGTH(c);
    }
    // Folding comes before the length check because it can lengthen a word. Names under three code
    // points are refused, which drops one- and two-letter abbreviations.
    u.foldCase();
    out.clear();
    u.toUTF8String(out);
    return codePoints(out) >= 3;
}

// A locale's Gregorian date pattern of a style (0 full … 3 short), read from
// its resource bundle, or from its parents' where it has none of its own: far
// cheaper than building a date format for it.
icu::UnicodeString datePattern(const icu::Locale& locale, int style)
{
    // Walks up the locale names by hand: "zh_Hant_TW", "zh_Hant", "zh", "root". The result is
    // empty only if root has no such pattern either, so callers must cope with an empty string.
    std::string name = locale.getName();
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString out;
        // ICU calls return at once when `status` already holds an error, so the chain needs a
        // single check at its end. A fallback warning still counts as success.
        UResourceBundle* bundle = ures_open(nullptr, name.c_str(), &status);
        UResourceBundle* calendars = ures_getByKey(bundle, "calendar", nullptr, &status);
        UResourceBundle* gregorian = ures_getByKey(calendars, "gregorian", nullptr, &status);
        UResourceBundle* patterns = ures_getByKey(gregorian, "DateTimePatterns", nullptr, &status);
        // Date patterns follow the four time patterns; an entry may be an array led by the pattern.
        UResourceBundle* entry = ures_getByIndex(patterns, 4 + style, nullptr, &status);
        // The text returned belongs to the bundle. It has to be copied into `out` before the
        // handles are closed below.
        if (U_SUCCESS(status)) {
            int32_t length = 0;
            const UChar* text = ures_getType(entry) == URES_ARRAY ? ures_getStringByIndex(entry, 0, &length, &status)
                                                                  : ures_getString(entry, &length, &status);
            if (U_SUCCESS(status))
                out.setTo(text, length);
        }
        // Handles are closed from the innermost outwards. ures_close accepts null, which is what a
        // step after a failed one leaves behind.
        for (UResourceBundle* r : {entry, patterns, gregorian, calendars, bundle})
            ures_close(r);
        if (!out.isEmpty() || name == "root")
            return out;
        // Cuts the last subtag; a name with none left becomes "root", and the test above ends the
        // loop there even if nothing was found.
        const auto cut = name.rfind('_');
        name = cut == std::string::npos ? "root" : name.substr(0, cut);
    }
}

// These values are offsets into the bundle's pattern array, not mere labels: datePattern adds 4 to
// them, so kMedium reads entry 6.
constexpr int kFull = 0, kLong = 1, kMedium = 2;

// `optionalForms`: a word led by letters in brackets reads "word|letters+word".
std::vector<std::string> literalPieces(const icu::UnicodeString& literal, bool optionalForms = false);

// Compares where the three fields first appear. "MMM d, y" has M at 0, d at 4 and y at 7 and gives
// true; "d MMM y" fails on d > m, and "y-MM-dd" on y > d. An absent field is -1 and gives false as
// well.
bool writesMonthFirst(const icu::Locale& locale)
{
    const icu::UnicodeString pattern = datePattern(locale, kMedium);
    const int32_t m = pattern.indexOf(u'M'), d = pattern.indexOf(u'd'), y = pattern.indexOf(u'y');
    return m >= 0 && d > m && y > d;
}

// Works in two passes: every locale first votes on what each spelling means, then each word is
// settled by weighing its readings. Nothing can be decided during the first pass, because a later
// locale may still contest a word.
Lexicon build()
{
    // `status` is reset before each creation, or one missing transliterator would make the
    // following ones fail too. One that cannot be made stays null, and the vote skips it.
    UErrorCode status = U_ZERO_ERROR;
    // Spellings without accents ("fevrier", "marz", "maerz", "agustos"), as typed on plain keyboards.
    std::unique_ptr<icu::Transliterator> bare(
        icu::Transliterator::createInstance("NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> ascii(
        icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> german(
        icu::Transliterator::createInstance("de-ASCII", UTRANS_FORWARD, status));

    std::unordered_map<std::string, Votes> votes;
    // Records one name under all its spellings. For German "März" these are "märz", "marz" and
    // "maerz", the last from the German rules, which are withheld from other languages. Names
    // asWord refuses cast no vote.
    auto vote = [&](const icu::UnicodeString& name, int reading, const std::string& language, bool monthFirst,
                    bool isGerman) {
        std::string w;
        if (!asWord(name, w))
            return;
        std::set<std::string> spellings{w};
        for (icu::Transliterator* t : {bare.get(), ascii.get(), isGerman ? german.get() : nullptr}) {
            if (!t)
                continue;
            // The transliterator edits its argument, so each starts from a fresh copy of the
            // original name. Its result must pass asWord again, since the conversion may bring in
            // characters that are not letters.
            icu::UnicodeString v(name);
            t->transliterate(v);
            std::string s;
            if (asWord(v, s))
                spellings.insert(s);
        }
        for (const std::string& s : spellings) {
            Votes& v = votes[s];
            v.readings[reading].insert(language);
            // Only month readings (1 to 12) record the order; weekday readings start at 100.
            if (reading <= 12 && monthFirst)
                v.monthFirstLanguages.insert(language);
        }
    };

    Lexicon lex;
    std::set<std::pair<std::string, int>> wideNames;
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        const icu::Locale& locale = locales[i];
        const std::string language = locale.getLanguage();
        status = U_ZERO_ERROR;
        // Asks for Gregorian symbols by name, because a locale's default calendar may be another
        // one with other month names.
        icu::DateFormatSymbols symbols(locale, "gregorian", status);
        if (U_FAILURE(status))
            continue;
        const bool monthFirst = writesMonthFirst(locale);
        const bool isGerman = language == "de";
        // Names written with their joiner: "de març", "d’abril".
        {
            int32_t n = 0;
            const icu::UnicodeString* months = symbols.getMonths(n, icu::DateFormatSymbols::FORMAT,
                                                                 icu::DateFormatSymbols::WIDE);
            for (int32_t k = 0; k < n && k < 12; ++k) {
                // "de març" splits into "de" and "març", and "d’abril" into "d", "’" and "abril".
                // With two or more pieces and a letter at the front, the first piece is the
                // joiner; a name of one word adds nothing.
                const auto words = literalPieces(months[k]);
                if (words.size() >= 2 && u_isalpha(icu::UnicodeString::fromUTF8(words.front()).char32At(0)))
                    lex.nameJoiners.insert(words.front());
            }
            for (auto context : {icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::STANDALONE}) {
                const icu::UnicodeString* names = symbols.getMonths(n, context, icu::DateFormatSymbols::WIDE);
                for (int32_t k = 0; k < n && k < 12; ++k) {
                    std::string w;
                    // asWord must run first, as it fills `w`. These names feed the search for
                    // inflected forms, which matches on a shared stem, so names shorter than five
                    // code points are left out.
                    if (asWord(names[k], w) && codePoints(w) >= 5)
                        wideNames.emplace(std::move(w), k + 1);
                }
            }
        }
        // Letters the locale writes joined to its month names: "d בMMMM y" reads "12 בינואר 2022".
        for (const int style : {kLong, kMedium}) {
            const icu::UnicodeString pattern = datePattern(locale, style);
            const int32_t at = pattern.indexOf(u"MMM");
            // Steps back from the month field over non-ASCII letters only, since ASCII letters in
            // a pattern are fields or quoted text. In "d בMMMM y" the month is at 3 and `from`
            // stops at 2, which makes the prefix "ב".
            int32_t from = at;
            while (from > 0 && pattern.charAt(from - 1) >= 0x80 && u_isalpha(pattern.charAt(from - 1)))
                --from;
            // Leaves when there is no written month (-1), when it opens the pattern (0) or when no
            // letter touches it. Without this an empty prefix would just repeat the plain votes
            // below.
            if (at <= 0 || from == at)
                continue;
            const icu::UnicodeString prefix = pattern.tempSubString(from, at - from);
            // The prefix is joined to the width of name the pattern asks for: four M take the full
            // names, three the abbreviated ones.
            const bool wide = pattern.indexOf(u"MMMM") == at;
            int32_t n = 0;
            const icu::UnicodeString* months = symbols.getMonths(n, icu::DateFormatSymbols::FORMAT,
                                                                 wide ? icu::DateFormatSymbols::WIDE
                                                                      : icu::DateFormatSymbols::ABBREVIATED);
            for (int32_t k = 0; k < n && k < 12; ++k)
                vote(prefix + months[k], k + 1, language, monthFirst, isGerman);
        }
        for (auto context : {icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::STANDALONE}) {
            for (auto width : {icu::DateFormatSymbols::WIDE, icu::DateFormatSymbols::ABBREVIATED}) {
                int32_t n = 0;
                const icu::UnicodeString* months = symbols.getMonths(n, context, width);
                for (int32_t k = 0; k < n && k < 12; ++k)
                    vote(months[k], k + 1, language, monthFirst, isGerman);
                // The formula moves ICU's Sunday-first index to Monday = 0. Monday, k = 2, gives
                // (2 + 5) % 7 = 0 and reading 100; Sunday, k = 1, gives 6 and reading 106.
                const icu::UnicodeString* days = symbols.getWeekdays(n, context, width);
                // ICU counts from Sunday at index 1.
                for (int32_t k = 1; k < n && k <= 7; ++k)
                    vote(days[k], 100 + (k + 5) % 7, language, false, isGerman);
            }
        }
    }

    // The set has removed duplicates that languages share, so the list searched for every
    // inflected word stays short.
    lex.wideNames.assign(wideNames.begin(), wideNames.end());
    for (auto& [word, v] : votes) {
        // Compared member by member in the order declared: known languages first, then all
        // languages, then the best rank. Reordering the members would change which reading wins.
        struct Weight {
            int known = 0;
            int all = 0;
            int rank = 0; // minus the rank of its most used language
            auto operator<=>(const Weight&) const = default;
        };
        int best = 0;
        // Both start at zero. A real reading has at least one language and so beats that, which
        // means a word with a single reading can never tie with the runner-up.
        Weight bestWeight, runnerUp;
        for (const auto& [reading, languages] : v.readings) {
            Weight w;
            // Starts at -26, the value of an unlisted language. Ranks are negated so that the
            // greater weight is the more used language: "de" gives -1 and beats "en" with -2.
            w.rank = -static_cast<int>(kKnown.size());
            for (const auto& l : languages) {
                w.rank = std::max(w.rank, -rankOf(l));
                ++w.all;
                if (knownLanguage(l))
                    ++w.known;
            }
            // A reading equal to the best falls through to the second branch and becomes the
            // runner-up, which is how the tie test below sees it. If 11 has two known languages
            // and 10 has one, 11 wins outright; two readings with one unlisted language each tie,
            // and the word is dropped.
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
        // Takes the 100 off again, so the stored weekday runs from 0 for Monday to 6 for Sunday.
        if (best >= 100) {
            lex.weekdays.emplace(word, best - 100);
            continue;
        }
        // The languages that lead the reading decide whether it opens a date:
        // the known ones where there are any. A short word only a few
        // unfamiliar languages use as a month is too often something else.
        const bool knownMonth = bestWeight.known > 0;
        const auto& readers = v.readings[best];
        // One month-first locale is enough to mark its language, so "en" counts through en_US.
        // When known languages read the word this way, the habits of unlisted ones are ignored.
        bool monthFirst = false;
        for (const auto& l : readers) {
            if (v.monthFirstLanguages.count(l) && (!knownMonth || knownLanguage(l)))
                monthFirst = true;
        }
        // asWord has already refused anything shorter than three, so this singles out words of
        // exactly three code points that no known language reads as this month. They remain months
        // but do not open a date.
        const bool familiar = knownMonth || codePoints(word) > 3;
        MonthWord mw{best, monthFirst && familiar, 0, {}};
        // Unlisted languages contribute a zero bit, so the mask names known languages only and may
        // be 0.
        for (const auto& l : readers)
            mw.languages |= languageBit(l);
        // Known languages that read it as another month contest the reading.
        for (const auto& [reading, languages] : v.readings) {
            // Weekday readings are skipped here: only another month can contest a month.
            if (reading > 12)
                continue;
            MonthWord::Reading r{reading, {}};
            for (const auto& l : languages) {
                if (knownLanguage(l))
                    r.languages.push_back(l);
            }
            if (!r.languages.empty())
                mw.readings.push_back(std::move(r));
        }
        // The winning reading is itself in the list when a known language supports it. A single
        // entry therefore means nobody disagrees, and the list is emptied: it holds either nothing
        // or at least two months.
        if (mw.readings.size() < 2)
            mw.readings.clear();
        lex.months.emplace(word, std::move(mw));
    }
    return lex;
}

// The first call pays for a pass over every ICU locale; later ones only return the reference.
// Initialisation of a local static is thread-safe, so callers need no lock.
const Lexicon& lexicon()
{
    static const Lexicon lex = build();
    return lex;
}

// One field or literal of a date pattern.
struct PatternPiece {
    char field = 0; // 'y', 'M', 'd', 'E'; 0 for a literal
    // How often the letter is repeated. For a month, three or more means a written name, less
    // means a figure.
    int width = 0;
    icu::UnicodeString literal;
};

// Splits "d 'de' MMMM 'de' y" into d (width 1), " de ", M (width 4), " de " and y (width 1).
// Quotes are dropped, and neighbouring quoted and unquoted text ends up in one literal, so two
// literals never stand side by side.
std::vector<PatternPiece> piecesOf(const icu::UnicodeString& pattern)
{
    std::vector<PatternPiece> out;
    // Returns the literal being collected, or opens a new one after a field. The reference is used
    // at once, because the next push_back may move the pieces.
    auto literal = [&]() -> icu::UnicodeString& {
        if (out.empty() || out.back().field != 0)
            out.push_back({});
        return out.back().literal;
    };
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            // A doubled quote stands for an apostrophe both inside and outside quoted text, so it
            // has to be tested before a lone quote switches the state.
            if (i + 1 < pattern.length() && pattern.charAt(i + 1) == u'\'') {
                literal().append(c);
                ++i;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        if (!quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            // L and c are the standalone forms of M and E; folding them here spares the callers a
            // second case.
            char f = static_cast<char>(c);
            if (f == 'L')
                f = 'M';
            if (f == 'c')
                f = 'E';
            // Compares the raw letter before this one too, not just the folded field: "ML" stays
            // two pieces of width 1 instead of becoming one of width 2.
            if (!out.empty() && out.back().field == f && pattern.charAt(i - 1) == c) {
                ++out.back().width;
            } else {
                out.push_back({f, 1, {}});
            }
            continue;
        }
        literal().append(c);
    }
    return out;
}

// The words and one-character punctuation of a pattern's literal, blanks
// and parenthesised optional parts ("(e)" of "(e)ko") left out.
std::vector<std::string> literalPieces(const icu::UnicodeString& literal, bool optionalForms)
{
    // A small scanner with three buffers: the current word, the letters inside brackets, and the
    // bracket letters waiting to lead the next word. "(e)ko" puts "e" in the second, moves it to
    // the third at ")" and comes out as "ko|eko", or as "ko" when optional forms are not wanted.
    std::vector<std::string> out;
    std::string wordText;
    icu::UnicodeString wordU;
    // Letters in brackets right before a word may be written onto it: "(e)ko" is "ko" or "eko".
    icu::UnicodeString optionalU, leadU;
    int depth = 0;
    // Ends the current word, if there is one. The waiting bracket letters are cleared in either
    // case, so in "(e) ko" the blank detaches them and only "ko" results.
    auto flush = [&] {
        if (wordU.length() > 0) {
            const bool led = optionalForms && leadU.length() > 0;
            // Joined before the word is folded in place, so that the longer form is folded as a
            // whole.
            icu::UnicodeString both = leadU + wordU;
            wordU.foldCase();
            wordText.clear();
            wordU.toUTF8String(wordText);
            if (led) {
                std::string longer;
                both.foldCase().toUTF8String(longer);
                wordText += "|" + longer;
            }
            out.push_back(wordText);
            wordU.remove();
        }
        leadU.remove();
    };
    for (int32_t i = 0; i < literal.length();) {
        const UChar32 c = literal.char32At(i);
        i += U16_LENGTH(c);
        if (c == u'(') {
            flush();
            ++depth;
            optionalU.remove();
            continue;
        }
        if (c == u')') {
            // Never drops below zero, so a stray ")" cannot make later text count as bracketed.
            // Letters are handed on only when the outermost bracket closes.
            depth = std::max(0, depth - 1);
            leadU = depth == 0 ? optionalU : icu::UnicodeString();
            optionalU.remove();
            continue;
        }
        // Combining marks belong to the word; otherwise scripts that write vowels as marks would
        // be torn into pieces.
        const bool letter = u_isalpha(c) || (u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY_MASK) & U_GC_M_MASK);
        if (depth > 0) {
            if (letter)
                optionalU.append(c);
            continue;
        }
        if (letter) {
            wordU.append(c);
            continue;
        }
        flush();
        if (u_isUWhiteSpace(c))
            continue;
        icu::UnicodeString one(c);
        std::string p;
        one.toUTF8String(p);
        out.push_back(p);
    }
    flush();
    return out;
}

// Gathers the distinct layouts in which the year leads, each with its language's month names.
// Forms of one language that differ in no piece are kept once, so the first locale to show a
// layout supplies the names.
std::vector<YearFirstForm> buildYearFirstForms()
{
    std::vector<YearFirstForm> forms;
    std::set<std::string> seen;
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        const icu::Locale& locale = locales[i];
        const std::string language = locale.getLanguage();
        std::vector<std::pair<std::string, int>> names;
        bool namesRead = false;
        for (int style : {kFull, kLong, kMedium}) {
            auto pieces = piecesOf(datePattern(locale, style));
            // A weekday that opens the pattern, and what follows it, is left out.
            if (!pieces.empty() && pieces.front().field == 'E') {
                // Removal has to be finished before pointers into `pieces` are collected below,
                // since erasing would leave them dangling. "EEEE, y. 'gada' d. MMMM" loses the
                // weekday and ", " and then starts with the year.
                pieces.erase(pieces.begin());
                if (!pieces.empty() && pieces.front().field == 0)
                    pieces.erase(pieces.begin());
            }
            // Year, month word and day in one of the two year-first orders, nothing else.
            std::vector<const PatternPiece*> fields;
            bool other = false;
            for (const auto& p : pieces) {
                if (p.field == 0)
                    continue;
                if (p.field != 'y' && p.field != 'M' && p.field != 'd')
                    other = true;
                fields.push_back(&p);
            }
            if (other || fields.size() != 3 || fields[0]->field != 'y')
                continue;
            // Takes the month from second or third place; the next test confirms it is one and is
            // written as a word, so "y-MM-dd" is passed over.
            const PatternPiece* month = fields[1]->field == 'M' ? fields[1] : fields[2];
            if (month->field != 'M' || month->width < 3)
                continue;
            YearFirstForm form;
            form.dayBeforeMonth = fields[1]->field == 'd';
            form.language = language;
            // Literals after the year, between the two other fields and after the last.
            int slot = -1; // -1 before the year
            // `slot` is the index of the last field passed and so tells where a literal belongs.
            // For "y. 'gada' d. MMMM", ". gada " at slot 0 gives afterYear {".", "gada"}, and ". "
            // at slot 1 gives between {"."}.
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                const auto& p = pieces[k];
                if (p.field != 0) {
                    ++slot;
                    continue;
                }
                auto words = literalPieces(p.literal, true);
                // Letters written onto the month: "MMMM'ren'".
                if (k > 0 && pieces[k - 1].field == 'M' && !p.literal.isEmpty() && u_isalpha(p.literal.char32At(0)) &&
                    !words.empty()) {
                    // The suffix is taken out of the word list, since it is matched as part of the
                    // month word and not as a word after it. In "y MMMM'ren' d" the suffix is
                    // "ren" and `between` stays empty.
                    form.monthSuffix = words.front();
                    words.erase(words.begin());
                }
                if (slot == 0)
                    form.afterYear = std::move(words);
                else if (slot == 1)
                    form.between = std::move(words);
                else if (slot == 2)
                    form.after = std::move(words);
            }
            // Spells out everything but the month names. The Latvian pattern above gives "lv|dm||.
            // gada |. |". The separators keep equal words in different slots apart.
            std::string key = language + (form.dayBeforeMonth ? "|dm|" : "|md|") + form.monthSuffix;
            for (const auto* part : {&form.afterYear, &form.between, &form.after}) {
                key += "|";
                for (const auto& w : *part)
                    key += w + " ";
            }
            if (!seen.insert(key).second)
                continue;
            // Symbols are costly to load, so they are read only once a locale shows a new layout,
            // and at most once per locale. If loading fails, the form is still kept, with no
            // names.
            if (!namesRead) {
                UErrorCode status = U_ZERO_ERROR;
                icu::DateFormatSymbols symbols(locale, "gregorian", status);
                if (U_SUCCESS(status)) {
                    for (auto context : {icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::STANDALONE}) {
                        for (auto width : {icu::DateFormatSymbols::WIDE, icu::DateFormatSymbols::ABBREVIATED}) {
                            int32_t n = 0;
                            const icu::UnicodeString* months = symbols.getMonths(n, context, width);
                            for (int32_t m = 0; m < n && m < 12; ++m) {
                                std::string w;
                                if (asWord(months[m], w))
                                    names.emplace_back(w, m + 1);
                            }
                        }
                    }
                }
                namesRead = true;
            }
            // Copied, not moved: another style of the same locale may need the names again.
            form.monthNames = names;
            forms.push_back(std::move(form));
        }
    }
    return forms;
}

// The bytes two folded words begin with alike, ending on a whole code point.
std::size_t commonStart(std::string_view a, std::string_view b)
{
    // A byte comparison can stop inside a character: "ā" (C4 81) and "ī" (C4 AB) share their first
    // byte. The second loop then steps back to the lead byte, so the length never cuts a code
    // point in half.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    while (i > 0 && i < a.size() && (static_cast<unsigned char>(a[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

} // namespace

namespace {

// A case ending in place of a name's last letters: "martā" of "marts",
// "janvārī" of "janvāris", "märtsil" of "märts". The stem must name one month alone.
int inflectionOf(std::string_view folded, const std::vector<std::pair<std::string, int>>& names)
{
    // Accepts a word when it and a known name share a stem and each has at most two code points
    // beyond it. "martā" against "marts" shares "mart": stem 4, one letter left on each side, so
    // March. Returns 0 when nothing fits.
    const int length = codePoints(folded);
    int found = 0;
    for (const auto& [name, month] : names) {
        const std::size_t common = commonStart(folded, name);
        // A cheap test in bytes first. Four code points need at least four bytes, so it rejects
        // nothing that the exact test below would accept.
        if (common < 4)
            continue;
        const int nameLength = codePoints(name);
        const int stem = codePoints(folded.substr(0, common));
        if (nameLength < 4 || stem < 4 || nameLength - stem > 2 || length - stem > 2)
            continue;
        // Several languages may agree on the month, but the first disagreement ends the search
        // with 0 instead of picking one.
        if (found != 0 && found != month)
            return 0;
        found = month;
    }
    return found;
}

std::set<std::string, std::less<>> buildJoiners()
{
    // Starts from a few fixed words and adds what the locale patterns hold. The transparent
    // comparator lets a string_view be looked up without building a string.
    std::set<std::string, std::less<>> joiners{"of", "de", "del"};
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        for (int style : {kFull, kLong}) {
            const auto pieces = piecesOf(datePattern(locales[i], style));
            // The literals after the day and after the month of a day-first pattern.
            int seen = 0; // 1 after the day, 2 after the month
            // For "d 'de' MMMM 'de' y", d sets 1, the first "de" is taken, M sets 2, the second
            // "de" is taken and y ends the scan. Text before the day is ignored, and numeric
            // months do not move the state on.
            for (const auto& p : pieces) {
                if (p.field == 'd' && seen == 0)
                    seen = 1;
                else if (p.field == 'M' && seen == 1 && p.width >= 3)
                    seen = 2;
                else if (p.field == 'y')
                    break;
                else if (p.field == 0 && seen > 0) {
                    for (const auto& w : literalPieces(p.literal)) {
                        if (u_isalpha(icu::UnicodeString::fromUTF8(w).char32At(0)))
                            joiners.insert(w);
                    }
                }
            }
        }
    }
    // Calls for the lexicon, so the first joiner lookup also builds that if nothing has yet. The
    // lexicon must not use the joiners in turn, or the two initialisations would wait on each
    // other.
    joiners.insert(lexicon().nameJoiners.begin(), lexicon().nameJoiners.end());
    return joiners;
}

} // namespace

namespace {

// The languages of every locale ICU has.
const std::set<std::string>& availableLanguages()
{
    // Locales that differ only in script or region collapse into one entry, so the tables built
    // per language do the expensive work once for each.
    static const auto languages = [] {
        std::set<std::string> out;
        int32_t count = 0;
        const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i)
            out.insert(locales[i].getLanguage());
        return out;
    }();
    return languages;
}

// Ordinal endings of day numbers from every language's digit-ordinal rules:
// the ending alone, or led by its mark.
std::set<std::string, std::less<>> buildOrdinalEndings()
{
    std::set<std::string, std::less<>> endings;
    for (const auto& language : availableLanguages()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::RuleBasedNumberFormat rules(icu::URBNF_ORDINAL, icu::Locale(language.c_str()), status);
        if (U_FAILURE(status))
            continue;
        for (int32_t r = 0; r < rules.getNumberOfRuleSetNames(); ++r) {
            const icu::UnicodeString name = rules.getRuleSetName(r);
            // Matches by prefix because a language may have several such rule sets, for instance
            // one per gender, and all their endings are wanted.
            if (!name.startsWith(u"%digits-ordinal"))
                continue;
            for (int32_t day = 1; day <= 31; ++day) {
                icu::UnicodeString out;
                icu::FieldPosition position;
                // Reset for each day, or one failure would also lose the days after it.
                status = U_ZERO_ERROR;
                rules.format(day, name, out, position, status);
                if (U_FAILURE(status))
                    continue;
                // Whatever follows the leading digits is the ending: "1st" leaves "st". "21:a"
                // leaves ":a", stored with its mark, while "1." leaves a bare mark and stores
                // nothing.
                int32_t k = 0;
                while (k < out.length() && u_isdigit(out.charAt(k)))
                    ++k;
                icu::UnicodeString ending(out, k);
                if (ending.isEmpty())
                    continue;
                std::string mark;
                const char16_t first = ending.charAt(0);
                if (first == u':' || first == u'-' || first == u'.') {
                    mark = static_cast<char>(first);
                    ending.remove(0, 1);
                }
                ending.foldCase();
                std::string text;
                ending.toUTF8String(text);
                if (!text.empty())
                    endings.insert(mark + text);
            }
        }
    }
    return endings;
}

} // namespace

// `mark` is 0 when nothing stands between number and ending. The mark is part of the key, so an
// ending known only as ":a" is found with ':' and not without it.
bool isOrdinalEnding(std::string_view folded, char mark)
{
    static const auto endings = buildOrdinalEndings();
    if (mark == 0)
        return endings.find(folded) != endings.end();
    std::string key(1, mark);
    key += folded;
    return endings.find(key) != endings.end();
}

bool isDateJoiner(std::string_view folded)
{
    static const auto joiners = buildJoiners();
    return joiners.find(folded) != joiners.end();
}

const std::vector<EraName>& eraNames()
{
    static const std::vector<EraName> eras = [] {
        std::vector<EraName> out;
        // Japan took up the Gregorian calendar in Meiji 6 (1873); the Minguo era began with it.
        constexpr int kSince = 1868;
        const std::pair<const char*, const char*> calendars[] = {
            {"ja@calendar=japanese", "japanese"}, {"zh_Hant@calendar=roc", "roc"}, {"zh@calendar=roc", "roc"}};
        for (const auto& [id, type] : calendars) {
            const icu::Locale locale(id);
            UErrorCode status = U_ZERO_ERROR;
            icu::DateFormatSymbols symbols(locale, type, status);
            // The calendar comes from the locale's keyword and the symbols from the type name, so
            // the two columns of the table must name the same calendar.
            std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
            icu::GregorianCalendar gregorian(icu::TimeZone::getGMT()->clone(), status);
            if (U_FAILURE(status))
                continue;
            // adoptTimeZone takes ownership of the clone. Both calendars have to run on GMT, or
            // the same instant could fall on different days, and at the end of December in
            // different years.
            calendar->adoptTimeZone(icu::TimeZone::getGMT()->clone());
            // Uses the last day of the era's year because an era may start mid-year, which would
            // put 1 January of its first year before it. Reiwa 1 ends on 31 December 2019 and so
            // gives 2019. An error gives 0, which the kSince test rejects.
            const auto gregorianYear = [&](int32_t era, int32_t year) {
                UErrorCode s = U_ZERO_ERROR;
                // Clears the fields of the previous call, which could otherwise mix with the new
                // ones when the time is computed.
                calendar->clear();
                calendar->set(UCAL_ERA, era);
                calendar->set(UCAL_YEAR, year);
                calendar->set(UCAL_MONTH, UCAL_DECEMBER);
                calendar->set(UCAL_DATE, 31);
                gregorian.setTime(calendar->getTime(s), s);
                const int32_t y = gregorian.get(UCAL_YEAR, s);
                return U_SUCCESS(s) ? y : 0;
            };
            // Reads the abbreviated and the wide names through the same loop; a name already
            // listed, from either source or an earlier calendar, is not added again.
            for (const auto names : {&icu::DateFormatSymbols::getEras, &icu::DateFormatSymbols::getEraNames}) {
                int32_t count = 0;
                const icu::UnicodeString* list = (symbols.*names)(count);
                for (int32_t era = 0; era < count; ++era) {
                    // Year 2 must fall right after year 1. Minguo gives 1912 and 1913 and passes;
                    // the era before it gives 1911 and 1910 and is dropped.
                    const int first = gregorianYear(era, 1);
                    // An era that counts its years backwards ("before Minguo") is none of these.
                    if (first < kSince || gregorianYear(era, 2) != first + 1 || list[era].isEmpty())
                        continue;
                    std::string name;
                    list[era].toUTF8String(name);
                    std::size_t len = 0;
                    if (!tokens::isIdeographic(tokens::decode(name, 0, len)))
                        continue; // Latin letters ("R", "H") read too often as something else
                    if (std::none_of(out.begin(), out.end(), [&](const EraName& e) { return e.name == name; }))
                        out.push_back({std::move(name), first});
                }
            }
        }
        return out;
    }();
    return eras;
}

const std::vector<OffsetEra>& offsetEras()
{
    static const std::vector<OffsetEra> eras = [] {
        // Keyed by calendar type, so locales that share a calendar add their month names and marks
        // to one entry.
        std::map<std::string, OffsetEra> byType;
        int32_t count = 0;
        const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locales[i], status));
            if (U_FAILURE(status) || !calendar)
                continue;
            const std::string type = calendar->getType();
            if (type == "gregorian")
                continue;
            // Only calendars whose year starts on 1 January, a fixed count from the Gregorian one.
            calendar->adoptTimeZone(icu::TimeZone::getGMT()->clone());
            icu::GregorianCalendar gregorian(icu::TimeZone::getGMT()->clone(), status);
            int offset = 0;
            bool fixedOffset = true;
            // Tests the first and last day of two years far apart. The Buddhist calendar gives
            // 2533 for 1990 and 2564 for 2021, both 543 ahead, with month and day unchanged. A
            // calendar whose year starts elsewhere fails on the month or day.
            for (const int32_t g : {1990, 2021}) {
                for (const auto [month, day] : {std::pair{UCAL_JANUARY, 1}, std::pair{UCAL_DECEMBER, 31}}) {
                    gregorian.clear();
                    gregorian.set(g, month, day, 12, 0);
                    calendar->setTime(gregorian.getTime(status), status);
                    const int32_t y = calendar->get(UCAL_YEAR, status);
                    // The first probe sets the offset and the others have to match it.
                    if (offset == 0)
                        offset = y - g;
                    fixedOffset = fixedOffset && y - g == offset && calendar->get(UCAL_MONTH, status) == month &&
                                  calendar->get(UCAL_DATE, status) == day;
                }
            }
            // Calendars that count behind the Gregorian one, or level with it, are dropped here,
            // so a stored offset is positive.
            if (U_FAILURE(status) || !fixedOffset || offset <= 0)
                continue;
            OffsetEra& era = byType[type];
            era.offset = offset;
            // Month names come from the Gregorian symbols, since the test above has shown that the
            // months coincide; only the era marks come from the calendar's own.
            icu::DateFormatSymbols symbols(locales[i], "gregorian", status);
            icu::DateFormatSymbols own(locales[i], type.c_str(), status);
            if (U_FAILURE(status))
                continue;
            for (auto context : {icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::STANDALONE}) {
                int32_t n = 0;
                const icu::UnicodeString* months = symbols.getMonths(n, context, icu::DateFormatSymbols::WIDE);
                for (int32_t k = 0; k < n && k < 12; ++k) {
                    std::string w;
                    months[k].toUTF8String(w);
                    // Month names are stored folded, while the marks below keep ICU's spelling, so
                    // the two need different comparisons.
                    era.monthNames.insert(tokens::foldCase(w));
                }
            }
            int32_t n = 0;
            const icu::UnicodeString* names = own.getEras(n);
            for (int32_t k = 0; k < n; ++k) {
                std::string w;
                names[k].toUTF8String(w);
                if (!w.empty() && std::find(era.marks.begin(), era.marks.end(), w) == era.marks.end())
                    era.marks.push_back(std::move(w));
            }
        }
        std::vector<OffsetEra> out;
        for (auto& [type, era] : byType)
            out.push_back(std::move(era));
        return out;
    }();
    return eras;
}

const std::vector<YearFirstForm>& yearFirstForms()
{
    static const std::vector<YearFirstForm> forms = buildYearFirstForms();
    return forms;
}

int YearFirstForm::inflectedMonth(std::string_view folded) const
{
    // An exact name, or the name with the suffix written on, is tried first. "apirilaren" matches
    // "apirila" plus "ren" since 7 + 3 = 10 bytes; the length check keeps the two parts from
    // overlapping. Only then are looser case endings considered, and 0 means no month.
    for (const auto& [name, month] : monthNames) {
        if (folded == name || (!monthSuffix.empty() && folded.size() == name.size() + monthSuffix.size() &&
                               folded.starts_with(name) && folded.ends_with(monthSuffix)))
            return month;
    }
    return inflectionOf(folded, monthNames);
}

int inflectedMonth(std::string_view folded)
{
    // Searches the full names of all languages, so a stem that means different months in two of
    // them gives 0.
    return inflectionOf(folded, lexicon().wideNames);
}

constexpr int32_t kFirstSpelledYear = 1600;

std::size_t spelledNumber(std::string_view utf8, std::uint32_t languages, long long& value)
{
    // Spell-out rules of each language, built on first use and shared.
    struct Speller {
        std::unique_ptr<icu::RuleBasedNumberFormat> rules;
        std::set<std::string, std::less<>> firstWords; // of the days and years it writes
    };
    // Held through formatting and parsing as well as the map lookup, since the formatters are
    // shared between callers. Calls from several threads therefore run one after another.
    static std::mutex lock;
    static std::map<int, Speller> spellers;
    // Parsing is slow: only a text whose first word opens a day or a year is parsed.
    std::size_t firstEnd = 0;
    while (firstEnd < utf8.size() && utf8[firstEnd] != ' ' && utf8[firstEnd] != '-' && utf8[firstEnd] != ',')
        ++firstEnd;
    // The opening word is cut at a blank, hyphen or comma. If the text begins with one of these or
    // is empty, it is empty too, no prefix matches and the result is 0.
    const std::string first = tokens::foldCase(utf8.substr(0, firstEnd));
    icu::UnicodeString text;
    std::size_t best = 0;
    std::lock_guard guard(lock);
    // Goes through the requested languages in rank order and keeps the longest reading. The
    // comparison is strict, so on equal length the more used language keeps its value. `value` is
    // written only when the returned length is above 0.
    for (int bit = 0; bit < static_cast<int>(kKnown.size()); ++bit) {
        if (!(languages & (std::uint32_t{1} << bit)))
            continue;
        // The entry is made even if the rules then fail to load. It stays with null rules, so that
        // language is skipped later without another attempt.
        auto [it, fresh] = spellers.try_emplace(bit);
        Speller& speller = it->second;
        if (fresh) {
            UErrorCode status = U_ZERO_ERROR;
            const std::string language(kKnown[static_cast<std::size_t>(bit)]);
            speller.rules = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT,
                                                                         icu::Locale(language.c_str()), status);
            if (U_FAILURE(status)) {
                speller.rules.reset();
                continue;
            }
            speller.rules->setLenient(true); // "and", hyphens and compounds as people write them
            auto addFirst = [&](int32_t n) {
                icu::UnicodeString out;
                icu::FieldPosition position;
                status = U_ZERO_ERROR;
                speller.rules->format(n, out, position);
                // Soft hyphens mark the joints of compounds in some spell-out rules. Turned into
                // blanks, they leave just the first part as the opening word, such as "zwei" of
                // "zweitausendneunzehn".
                out.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0xAD)), icu::UnicodeString(u' '));
                std::string written;
                out.foldCase().toUTF8String(written);
                speller.firstWords.insert(written.substr(0, written.find_first_of(" -")));
            };
            for (int32_t n = 1; n <= 31; ++n)
                addFirst(n);
            // Together with the days this formats 532 numbers, so the first use of a language is
            // noticeably slower than later ones.
            for (int32_t n = kFirstSpelledYear; n <= 2100; ++n)
                addFirst(n);
        }
        if (!speller.rules)
            continue;
        // The first word, or the start of a compound ("zweitausendneunzehn").
        bool opens = false;
        // Tries ever shorter prefixes, cut only between code points. "zweitausendneunzehn" shrinks
        // until "zwei" is found, and the text then goes to the parser.
        for (std::size_t n = first.size(); n > 0 && !opens; --n) {
            if (n == first.size() || (static_cast<unsigned char>(first[n]) & 0xC0) != 0x80)
                opens = speller.firstWords.find(std::string_view(first).substr(0, n)) != speller.firstWords.end();
        }
        if (!opens)
            continue;
        // Converted at most once, and only when some language passes the filter.
        if (text.isEmpty())
            text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
        auto& r = speller.rules;
        icu::Formattable result;
        icu::ParsePosition position(0);
        r->parse(text, result, position);
        const int32_t end = position.getIndex();
        if (end <= 0 || position.getErrorIndex() >= 0)
            continue;
        // Only whole words: back over a partly read one.
        int32_t whole = end;
        // A letter right after the parsed part means the parser stopped inside a word. This
        // language's reading is then discarded, not shortened.
        if (whole < text.length() && u_isalpha(text.char32At(whole)))
            continue;
        // Blanks the parser ran over at the end are not part of the number, so they are left out
        // of the returned length.
        while (whole > 0 && u_isUWhiteSpace(text.charAt(whole - 1)))
            --whole;
        UErrorCode status = U_ZERO_ERROR;
        const long long v = result.getInt64(status);
        if (U_FAILURE(status) || whole == 0)
            continue;
        std::string read;
        // Parser positions count UTF-16 units, but the caller needs bytes. "fünf" is 4 units and 5
        // bytes, so the part read is converted back and measured.
        icu::UnicodeString(text, 0, whole).toUTF8String(read);
        if (read.size() > best) {
            best = read.size();
            value = v;
        }
    }
    return best;
}

const UnitWord* unitWord(std::string_view folded)
{
    static const auto units = [] {
        std::unordered_map<std::string, UnitWord> out;
        // Flags are merged, not replaced: a word that several languages share, or that names more
        // than one unit, ends up with all their bits. `name` is a copy, so folding leaves the
        // caller's text alone.
        auto note = [&](icu::UnicodeString name, unsigned kind, std::uint32_t bit) {
            name.foldCase();
            std::string word;
            name.toUTF8String(word);
            // One word, no figures: a field's name or a count's noun.
            if (word.empty() || word.find_first_of(" 0123456789") != std::string::npos)
                return;
            UnitWord& u = out[word];
            u.kinds |= kind;
            u.languages |= bit;
        };
        const std::pair<UDateTimePatternField, unsigned> fields[] = {{UDATPG_DAY_FIELD, UnitWord::Day},
                                                                     {UDATPG_MONTH_FIELD, UnitWord::Month},
                                                                     {UDATPG_YEAR_FIELD, UnitWord::Year}};
        for (std::size_t rank = 0; rank < kKnown.size(); ++rank) {
            const std::string language(kKnown[rank]);
            const icu::Locale locale(language.c_str());
            // The same bit languageBit gives, computed from the position in the list; the two must
            // stay in step.
            const std::uint32_t bit = std::uint32_t{1} << rank;
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::DateTimePatternGenerator> generator(
                icu::DateTimePatternGenerator::createInstance(locale, status));
            if (U_SUCCESS(status)) {
                for (const auto& [field, kind] : fields)
                    note(generator->getFieldDisplayName(field, UDATPG_WIDE), kind, bit);
            }
            // Reset so that a language without a pattern generator can still supply its counted
            // nouns.
            status = U_ZERO_ERROR;
            icu::MeasureFormat format(locale, UMEASFMT_WIDTH_WIDE, status);
            if (U_FAILURE(status))
                continue;
            const std::pair<icu::MeasureUnit, unsigned> measures[] = {{icu::MeasureUnit::getDay(), UnitWord::Day},
                                                                      {icu::MeasureUnit::getMonth(), UnitWord::Month},
                                                                      {icu::MeasureUnit::getYear(), UnitWord::Year}};
            for (const auto& [unit, kind] : measures) {
                // These counts draw out different plural forms. Russian has "день" for 1 and 21,
                // "дня" for 2 and "дней" for 5.
                for (const int count : {1, 2, 5, 21}) {
                    status = U_ZERO_ERROR;
                    icu::UnicodeString text;
                    icu::FieldPosition position;
                    // Measure takes ownership of the cloned unit.
                    const icu::Measure measure(count, unit.clone(), status);
                    format.formatMeasures(&measure, 1, text, position, status);
                    if (U_FAILURE(status))
                        continue;
                    // The noun beside the figure.
                    text.findAndReplace(icu::UnicodeString(u'\u00a0'), icu::UnicodeString(u' '));
                    // Looks for the count in ASCII digits; a locale that writes other numerals
                    // gives no match and is skipped. "5 days" becomes " days" and, once trimmed,
                    // "days". A remainder of several words is refused by note().
                    const int32_t digits = text.indexOf(icu::UnicodeString::fromUTF8(std::to_string(count)));
                    if (digits < 0)
                        continue;
                    text.remove(digits, static_cast<int32_t>(std::to_string(count).size()));
                    text.trim();
                    note(text, kind, bit);
                }
            }
        }
        return out;
    }();
    // The pointer refers to the static table, so it stays valid for the whole run; null means no
    // unit is known by that word.
    const auto it = units.find(std::string(folded));
    return it == units.end() ? nullptr : &it->second;
}

const std::vector<FieldNames>* fieldNamesAfterDay(std::string_view foldedDay)
{
    static const auto names = [] {
        // Maps to a list because languages can share their word for day, as with "dag", while
        // differing in those for month and year. Every ICU language takes part here, not just the
        // known ones.
        std::unordered_map<std::string, std::vector<FieldNames>> out;
        for (const auto& language : availableLanguages()) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::DateTimePatternGenerator> generator(
                icu::DateTimePatternGenerator::createInstance(icu::Locale(language.c_str()), status));
            if (U_FAILURE(status))
                continue;
            auto name = [&](UDateTimePatternField field) {
                std::string out;
                icu::UnicodeString(generator->getFieldDisplayName(field, UDATPG_WIDE)).foldCase().toUTF8String(out);
                return out;
            };
            const std::string day = name(UDATPG_DAY_FIELD);
            FieldNames rest{name(UDATPG_MONTH_FIELD), name(UDATPG_YEAR_FIELD)};
            // One word each, none a figure's own label ("Day", "M").
            const auto oneWord = [](const std::string& w) { return w.size() > 1 && w.find(' ') == std::string::npos; };
            // Length is counted in bytes, so "M" is refused but a single ideograph, three bytes
            // long, passes.
            if (oneWord(day) && oneWord(rest.month) && oneWord(rest.year))
                out[day].push_back(std::move(rest));
        }
        return out;
    }();
    const auto it = names.find(std::string(foldedDay));
    return it == names.end() ? nullptr : &it->second;
}

std::uint32_t languageBit(std::string_view language)
{
    // "ru" has rank 0 and gives 1; "en" has rank 2 and gives 4. The 26 ranks fit in 32 bits, and
    // an unlisted language gives 0, which changes nothing when combined with a mask.
    const int rank = rankOf(language);
    return rank < static_cast<int>(kKnown.size()) ? std::uint32_t{1} << rank : 0;
}

bool knownLanguage(std::string_view language)
{
    return std::find(kKnown.begin(), kKnown.end(), language) != kKnown.end();
}

const MonthWord* month(std::string_view folded)
{
    // Null covers both words nobody uses for a month and words whose readings tied. The result
    // points into the lexicon and must not be freed.
    const auto& m = lexicon().months;
    const auto it = m.find(std::string(folded));
    return it == m.end() ? nullptr : &it->second;
}

int weekday(std::string_view folded)
{
    const auto& w = lexicon().weekdays;
    const auto it = w.find(std::string(folded));
    // -1 marks a miss because 0 is a valid answer, Monday.
    return it == w.end() ? -1 : it->second;
}

int ordinalDay(std::string_view folded)
{
    // Matches whole words with their accents, so "première" is found and "twenty-first" is not. 0
    // means no match, since days start at 1. The keys view string literals, which live as long as
    // the table.
    static const std::unordered_map<std::string_view, int> ords = {
        {"first", 1},      {"second", 2},       {"third", 3},       {"fourth", 4},      {"fifth", 5},
        {"sixth", 6},      {"seventh", 7},      {"eighth", 8},      {"ninth", 9},       {"tenth", 10},
        {"eleventh", 11},  {"twelfth", 12},     {"thirteenth", 13}, {"fourteenth", 14}, {"fifteenth", 15},
        {"sixteenth", 16}, {"seventeenth", 17}, {"eighteenth", 18}, {"nineteenth", 19}, {"twentieth", 20},
        {"thirtieth", 30}, {"premier", 1},      {"première", 1},    {"primer", 1},      {"primero", 1},
        {"primo", 1},      {"primeiro", 1},     {"erster", 1},      {"ersten", 1},      {"eerste", 1},
    };
    const auto it = ords.find(folded);
    return it == ords.end() ? 0 : it->second;
}

} // namespace dw::engine::dating::words
