#include "texts/language.hpp"

#include <libexttextcat/constants.h>
#include <libexttextcat/fingerprint.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <vector>

#ifndef DATEWRIGHT_TEXTCAT_DIR
#define DATEWRIGHT_TEXTCAT_DIR "/usr/share/libexttextcat"
#endif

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
    void* fingerprint;
};

// The shipped profiles of the languages ICU has locale data for: the
// profiles of dialects and of languages nobody writes letters in ("sco"
// beside "en") would only blur the languages documents are written in.
std::vector<Profile> loadProfiles()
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
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(DATEWRIGHT_TEXTCAT_DIR, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".lm"))
            continue;
        // "de.lm", "sr-Latn.lm": the language is the part before any script.
        const std::string language = name.substr(0, std::min(name.find('-'), name.size() - 3));
        if (!known.count(language))
            continue;
        void* p = fp_Init(language.c_str());
        fp_SetProperty(p, TCPROP_UTF8AWARE, TC_TRUE);
        if (fp_Read(p, entry.path().c_str(), MAXNGRAMS))
            out.push_back({language, p});
        else
            fp_Done(p);
    }
    return out;
}

const std::vector<Profile>& profiles()
{
    static const auto* loaded = new std::vector<Profile>(loadProfiles()); // kept for the process
    return *loaded;
}

} // namespace

std::string identifyLanguage(std::string_view text)
{
    // A whole code point at the end of the sample.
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
    void* fp = fp_Init("text");
    fp_SetProperty(fp, TCPROP_UTF8AWARE, TC_TRUE);
    fp_SetProperty(fp, TCPROP_MINIMUM_DOCUMENT_SIZE, 1);
    if (!fp_Create(fp, sample.data(), static_cast<uint4>(sample.size()), MAXNGRAMS)) {
        fp_Done(fp);
        return {};
    }
    std::string best, second;
    long bestDistance = -1, secondDistance = -1;
    for (const Profile& p : all) {
        const long d = fp_Compare(p.fingerprint, fp, MAXSCORE);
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
    fp_Done(fp);
    if (bestDistance < 0)
        return {};
    if (secondDistance >= 0 && static_cast<double>(secondDistance) < static_cast<double>(bestDistance) * kMargin)
        return {}; // two languages about as near
    return best;
}

} // namespace dw::engine::texts
