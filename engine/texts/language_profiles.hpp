#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::texts {

// The character n-gram profiles that libexttextcat ships, read once for the
// process and shared by every caller: by language code ("de"; "sr" has one
// per script, "sr-Latn.lm" and "sr-Cyrl.lm"). Thread-safe.
const std::map<std::string, std::vector<const void*>>& languageProfiles();

// The n-gram fingerprint of the first `sample` bytes of a text (cut to a
// whole code point), to hold against the profiles.
class TextFingerprint {
public:
    TextFingerprint(std::string_view text, std::size_t sample);
    ~TextFingerprint();
    TextFingerprint(const TextFingerprint&) = delete;
    TextFingerprint& operator=(const TextFingerprint&) = delete;

    // False when the text gave no fingerprint.
    bool valid() const { return fingerprint_ != nullptr; }
    // Out-of-place distance of the text from a profile (smaller is nearer).
    long distance(const void* profile) const;

private:
    void* fingerprint_ = nullptr;
};

} // namespace dw::engine::texts
