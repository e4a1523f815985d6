#pragma once

#include "dating/date_words.hpp"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Which language a text is written in, as far as a month word's reading
// needs it: the letters the text uses against each language's alphabet in
// CLDR (through ICU), the other month words it holds, and its character
// n-grams against each language's profile (libexttextcat).
namespace dw::engine::texts {
class TextFingerprint;
}

namespace dw::engine::dating {

class TextLanguage {
public:
    // `text` must outlive the object; only its beginning is read.
    explicit TextLanguage(std::string_view text);
    ~TextLanguage();
    TextLanguage(const TextLanguage&) = delete;
    TextLanguage& operator=(const TextLanguage&) = delete;

    // The index of the reading whose languages the text is written in, or -1
    // when the text does not tell them apart.
    int choose(const std::vector<words::MonthWord::Reading>& readings);

private:
    // Letters of the text outside a language's alphabet.
    int foreignLetters(const std::string& language);
    // How many month words of the text that no languages read differently
    // a language reads as months.
    int monthWordsOf(const std::string& language);
    // Out-of-place distance of the text's n-grams from a language's profile,
    // or -1 when there is no profile for it.
    long distance(const std::string& language);

    std::string_view text_;
    bool counted_ = false;
    std::map<char32_t, int> letters_; // lower-cased letter → count
    int letterTotal_ = 0;
    std::unique_ptr<texts::TextFingerprint> fingerprint_; // made when first needed
    std::map<std::string, long> distances_;
    bool monthsCounted_ = false;
    std::array<int, 32> monthWords_{}; // by language bit
};

} // namespace dw::engine::dating
