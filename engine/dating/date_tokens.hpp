#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The tokens the date grammar reads: numbers, words, punctuation and blanks.
namespace dw::engine::dating::tokens {

enum class K { Num, Word, Punct, Space };

struct Tok {
    K k;
    std::size_t b;
    std::size_t e;
    std::string low;   // words: case-folded text
    long long val = 0; // numbers: value (capped)
    int digits = 0;
    char p = 0;      // punctuation: the (normalised) character
    bool nl = false; // spaces: holds a line break
};

// Code point of the UTF-8 sequence at `i`, and its length.
char32_t decode(std::string_view s, std::size_t i, std::size_t& len);

// Ideographs and syllables of Chinese, Japanese and Korean stand as words of
// their own: 2019年4月23日 reads as number, word, number…
bool isIdeographic(char32_t cp);

std::vector<Tok> tokenize(std::string_view s);

// Full Unicode case folding (ß → ss, Σ/ς → σ, İ → i̇); ASCII takes a fast path.
std::string foldCase(std::string_view utf8);

} // namespace dw::engine::dating::tokens
