/*
 * Decides which of several readings of an ambiguous month word fits the language of the text
 * around it. choose() runs three tests in order: letters foreign to a language's alphabet, other
 * month words in the text, and closeness to n-gram profiles. A later test runs only when the
 * earlier ones do not single out one reading. Letter counts, month word counts, the fingerprint
 * and the distances are computed on first use and kept in the object, while alphabets are shared
 * by the whole process behind a mutex.
 */
#include "dating/text_language.hpp"

#include "dating/date_tokens.hpp"

#include "texts/language_profiles.hpp"

#include <unicode/uchar.h>
#include <unicode/ulocdata.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <mutex>

namespace dw::engine::dating {

namespace {

// How much of a text is read to tell its language.
constexpr std::size_t kSample = 8192;
// Fewer letters than this say too little for n-grams.
constexpr int kFewestLetters = 25;
// A language's profile must be this much closer than the next (textcat's own margin).
constexpr double kMargin = 1.03;

struct Alphabet {
    // Null when no usable alphabet could be loaded, which foreignLetters() reports as -1.
    USet* letters = nullptr;
    UScriptCode script = USCRIPT_INVALID_CODE;
};

// Shared, read-only once loaded: the alphabets of the languages asked about
// so far.
struct Library {
    std::mutex lock;
    std::map<std::string, Alphabet> alphabets;

    // The returned reference is used after the lock is released. That works because map nodes do
    // not move when others are inserted, and an entry is filled in completely before the lock is
    // let go.
    const Alphabet& alphabet(const std::string& language)
    {
        std::lock_guard guard(lock);
        auto [it, fresh] = alphabets.try_emplace(language);
        // A failed load also leaves its entry behind, so that language is not tried again.
        if (!fresh)
            return it->second;
        UErrorCode status = U_ZERO_ERROR;
        ULocaleData* data = ulocdata_open(language.c_str(), &status);
        if (U_SUCCESS(status)) {
            it->second.letters = ulocdata_getExemplarSet(data, nullptr, USET_ADD_CASE_MAPPINGS, ULOCDATA_ES_STANDARD,
                                                         &status);
            if (U_FAILURE(status) || !it->second.letters || uset_isEmpty(it->second.letters)) {
                it->second.letters = nullptr;
            } else {
                status = U_ZERO_ERROR;
                // The script of the set's first character stands for the whole alphabet.
                it->second.script = uscript_getScript(uset_charAt(it->second.letters, 0), &status);
                // A frozen set can no longer change, so threads can query it at once without the
                // lock.
                uset_freeze(it->second.letters);
            }
            ulocdata_close(data);
        }
        return it->second;
    }
};

Library& library()
{
    static Library* lib = new Library; // alphabets stay loaded for the process
    return *lib;
}

// The n-gram profiles of a language: "hr.lm", or each script's ("sr-Latn.lm",
// "sr-Cyrl.lm"); Norwegian's is that of its Bokmål when it has none.
const std::vector<const void*>& profilesOf(const std::string& language)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<const void*> none;
    const auto& all = texts::languageProfiles();
    auto it = all.find(language);
    if (it == all.end() && language == "no")
        it = all.find("nb");
    return it == all.end() ? none : it->second;
}

} // namespace

TextLanguage::TextLanguage(std::string_view text) : text_(text) {}

TextLanguage::~TextLanguage() = default;

// Counts the letters, repeats included, that are in the script of the language but not in its
// alphabet. Letters of other scripts are not counted. Gives -1 when the alphabet is unknown, so
// that 0 can mean a perfect fit.
int TextLanguage::foreignLetters(const std::string& language)
{
    const Alphabet& a = library().alphabet(language);
    if (!a.letters)
        return -1;
    if (!counted_) {
        counted_ = true;
        const std::size_t n = std::min(text_.size(), kSample);
        for (int32_t i = 0; i < static_cast<int32_t>(n);) {
            UChar32 c = 0;
            U8_NEXT(text_.data(), i, static_cast<int32_t>(n), c);
            // Malformed bytes, such as a character cut in two at the end of the sample, come back
            // negative and are skipped.
            if (c > 0 && u_isalpha(c))
                ++letters_[static_cast<char32_t>(u_tolower(c))];
        }
    }
    int foreign = 0;
    UErrorCode status = U_ZERO_ERROR;
    for (const auto& [c, count] : letters_) {
        status = U_ZERO_ERROR;
        if (uscript_getScript(static_cast<UChar32>(c), &status) == a.script &&
            !uset_contains(a.letters, static_cast<UChar32>(c)))
            foreign += count;
    }
    return foreign;
}

int TextLanguage::monthWordsOf(const std::string& language)
{
    if (!monthsCounted_) {
        monthsCounted_ = true;
        for (const auto& t : tokens::tokenize(text_.substr(0, std::min(text_.size(), kSample)))) {
            if (t.k != tokens::K::Word)
                continue;
            // A word that is itself contested cannot help to tell the languages apart.
            const words::MonthWord* m = words::month(t.low);
            if (!m || m->contested())
                continue;
            for (int bit = 0; bit < 32; ++bit) {
                if (m->languages & (std::uint32_t{1} << bit))
                    ++monthWords_[static_cast<std::size_t>(bit)];
            }
        }
    }
    // The counters are indexed by bit position: a language bit of 8 reads counter 3. A language
    // without a bit gets 0.
    const std::uint32_t bit = words::languageBit(language);
    return bit ? monthWords_[static_cast<std::size_t>(std::countr_zero(bit))] : 0;
}

long TextLanguage::distance(const std::string& language)
{
    if (const auto it = distances_.find(language); it != distances_.end())
        return it->second;
    const auto& profiles = profilesOf(language);
    long best = -1;
    if (!profiles.empty()) {
        if (!fingerprint_)
            fingerprint_ = std::make_unique<texts::TextFingerprint>(text_, kSample);
        if (fingerprint_->valid()) {
            // A language written in several scripts is as near as its nearest profile.
            for (const void* p : profiles) {
                const long d = fingerprint_->distance(p);
                if (best < 0 || d < best)
                    best = d;
            }
        }
    }
    // -1, for no profile or no valid fingerprint, is cached too.
    distances_[language] = best;
    return best;
}

// Returns an index into `readings`, or -1 when the text does not settle the matter, as with an
// empty list.
int TextLanguage::choose(const std::vector<words::MonthWord::Reading>& readings)
{
    // Letters outside a language's alphabet rule it out, beyond a few from
    // names and words of other languages.
    std::vector<int> fewestForeign(readings.size(), -1);
    for (std::size_t r = 0; r < readings.size(); ++r) {
        for (const auto& l : readings[r].languages) {
            const int f = foreignLetters(l);
            if (f >= 0 && (fewestForeign[r] < 0 || f < fewestForeign[r]))
                fewestForeign[r] = f;
        }
    }
    // Must follow the loop above, whose foreignLetters() calls fill letters_.
    int total = 0;
    for (const auto& [c, count] : letters_)
        total += count;
    // One foreign letter in fifty is tolerated, and at least one: 60 letters allow 1, 400 allow 8.
    const int tolerated = std::max(1, total / 50);
    std::vector<bool> fits(readings.size(), false);
    int fitting = 0;
    for (std::size_t r = 0; r < readings.size(); ++r) {
        fits[r] = fewestForeign[r] >= 0 && fewestForeign[r] <= tolerated;
        fitting += fits[r];
    }
    if (fitting == 1)
        return static_cast<int>(std::find(fits.begin(), fits.end(), true) - fits.begin());
    // Other month words of the text that only some of the readings' languages have.
    {
        std::vector<int> named(readings.size(), 0);
        int naming = 0;
        for (std::size_t r = 0; r < readings.size(); ++r) {
            // When no reading fits, the alphabets have told nothing and all readings stay open.
            if (fitting > 0 && !fits[r])
                continue;
            for (const auto& l : readings[r].languages)
                named[r] = std::max(named[r], monthWordsOf(l));
            naming += named[r] > 0;
        }
        if (naming == 1)
            return static_cast<int>(std::find_if(named.begin(), named.end(), [](int n) { return n > 0; }) -
                                    named.begin());
    }
    if (total < kFewestLetters)
        return -1;
    // The n-gram profile closest to the text, among the readings still open.
    struct Near {
        int reading;
        long distance;
    };
    std::vector<Near> nearest;
    for (std::size_t r = 0; r < readings.size(); ++r) {
        if (fitting > 0 && !fits[r])
            continue;
        long best = -1;
        for (const auto& l : readings[r].languages) {
            // A reading fits if just one of its languages does, so the others are dropped here. A
            // language of unknown alphabet gives -1 and stays in.
            if (fitting > 0 && foreignLetters(l) > tolerated)
                continue;
            const long d = distance(l);
            if (d >= 0 && (best < 0 || d < best))
                best = d;
        }
        if (best >= 0)
            nearest.push_back({static_cast<int>(r), best});
    }
    if (nearest.size() < 2)
        return -1; // no profile to hold it against
    std::sort(nearest.begin(), nearest.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    // With a nearest distance of 1000, a runner-up at 1020 is too close to call, while one at 1040
    // lets the nearest win.
    if (static_cast<double>(nearest[1].distance) < static_cast<double>(nearest[0].distance) * kMargin)
        return -1;
    return nearest[0].reading;
}

} // namespace dw::engine::dating
