/*
 * Loads the readable .lm profiles of one directory, grouped by language code, and fingerprints a
 * text to measure against them. Both sides are made UTF-8 aware so that their n-grams are cut
 * alike. Profile handles stay open for the process, while a TextFingerprint frees its own.
 */
#include "texts/language_profiles.hpp"

#include <libexttextcat/constants.h>
#include <libexttextcat/fingerprint.h>

#include <algorithm>
#include <filesystem>

#ifndef DATEWRIGHT_TEXTCAT_DIR
#define DATEWRIGHT_TEXTCAT_DIR "/usr/share/libexttextcat"
#endif

namespace dw::engine::texts {

namespace {

std::map<std::string, std::vector<const void*>> loadProfiles()
{
    std::map<std::string, std::vector<const void*>> out;
    std::error_code ec;
    // A missing directory sets ec and gives no entries, so the map comes out empty instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(DATEWRIGHT_TEXTCAT_DIR, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".lm"))
            continue;
        // "de.lm", "sr-Latn.lm": the language is the part before any script.
        const std::string stem = name.substr(0, name.size() - 3);
        const std::string language = stem.substr(0, stem.find('-'));
        void* p = fp_Init(language.c_str());
        fp_SetProperty(p, TCPROP_UTF8AWARE, TC_TRUE);
        if (fp_Read(p, entry.path().c_str(), MAXNGRAMS))
            out[language].push_back(p);
        else
            fp_Done(p);
    }
    return out;
}

} // namespace

const std::map<std::string, std::vector<const void*>>& languageProfiles()
{
    static const auto* loaded = new std::map<std::string, std::vector<const void*>>(loadProfiles()); // for the process
    return *loaded;
}

TextFingerprint::TextFingerprint(std::string_view text, std::size_t sample)
{
    std::size_t n = std::min(text.size(), sample);
    // With a sample of 3072 and a three-byte character starting at 3071, text[3072] is a
    // continuation byte, so n steps back to 3071.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    fingerprint_ = fp_Init("text");
    fp_SetProperty(fingerprint_, TCPROP_UTF8AWARE, TC_TRUE);
    fp_SetProperty(fingerprint_, TCPROP_MINIMUM_DOCUMENT_SIZE, 1);
    if (!fp_Create(fingerprint_, text.data(), static_cast<uint4>(n), MAXNGRAMS)) {
        fp_Done(fingerprint_);
        fingerprint_ = nullptr;
    }
}

TextFingerprint::~TextFingerprint()
{
    if (fingerprint_)
        fp_Done(fingerprint_);
}

long TextFingerprint::distance(const void* profile) const
{
    // Call only when valid() is true, as fingerprint_ is null otherwise. The library takes plain
    // void*, hence the cast.
    return fp_Compare(const_cast<void*>(profile), fingerprint_, MAXSCORE);
}

} // namespace dw::engine::texts
