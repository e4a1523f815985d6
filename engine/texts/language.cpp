#include "texts/language.hpp"

#include "texts/language_profiles.hpp"

#include <unicode/uloc.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace dw::engine::texts {

namespace {

// How much of a text is classified: a page's n-grams tell a language as
// well as many pages', at a fraction of the time.
constexpr std::size_t kSample = 3072;
// Fewer letters than this say too little.
constexpr int kFewestLetters = 40;
// The nearest profile must be this much nearer than the next of another
// language (textcat's own margin).
constexpr double kMargin = 1.03;

struct Profile {
    std::string language;
    const void* fingerprint;
};

// The shipped profiles of the languages ICU has locale data for: the
// profiles of dialects and of languages nobody writes letters in ("sco"
// beside "en") would only blur the languages documents are written in.
std::vector<Profile> knownProfiles()
{
    std::set<std::string> known;
    for (int32_t i = 0; i < uloc_countAvailable(); ++i) {
        char language[ULOC_LANG_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_getLanguage(uloc_getAvailable(i), language, sizeof language, &status);
        if (U_SUCCESS(status))
            known.insert(language);
    }
    std::vector<Profile> out;
    for (const auto& [language, profiles] : languageProfiles())
        if (known.count(language))
            for (const void* p : profiles)
                out.push_back({language, p});
    return out;
}

const std::vector<Profile>& profiles()
{
    static const auto* chosen = new std::vector<Profile>(knownProfiles()); // kept for the process
    return *chosen;
}

} // namespace

std::string identifyLanguage(std::string_view text)
{
    std::size_t n = std::min(text.size(), kSample);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    const std::string_view sample = text.substr(0, n);
    const int letters = static_cast<int>(std::count_if(sample.begin(), sample.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalpha(u) || u >= 0xC0; // ASCII letters and lead bytes of others
    }));
    if (letters < kFewestLetters)
        return {};
    const auto& all = profiles();
    const TextFingerprint fp(text, kSample);
    if (!fp.valid())
        return {};
    std::string best, second;
    long bestDistance = -1, secondDistance = -1;
    for (const Profile& p : all) {
        const long d = fp.distance(p.fingerprint);
        if (bestDistance < 0 || d < bestDistance) {
            if (p.language != best) {
                second = best;
                secondDistance = bestDistance;
            }
            best = p.language;
            bestDistance = d;
        } else if (p.language != best && (secondDistance < 0 || d < secondDistance)) {
            second = p.language;
            secondDistance = d;
        }
    }
    if (bestDistance < 0)
        return {};
    if (secondDistance >= 0 && static_cast<double>(secondDistance) < static_cast<double>(bestDistance) * kMargin)
        return {}; // two languages about as near
    return best;
}

} // namespace dw::engine::texts
