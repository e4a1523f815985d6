#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dw::engine::ai {

// What the provider is asked about a document, from its text alone.
struct DocumentAnswer {
    std::string title;         // {ai_title}: a few words saying what it is about
    std::string correspondent; // {ai_sender}: who it is from
    std::string type;          // {ai_category}: invoice, letter, contract…
};

// How much of a document's text is sent, at most (bytes, cut at a character).
constexpr std::size_t kTextSent = 6000;

// The request text for one document: the instruction, then the start of its
// text. Nothing else of the file (no name, no path) is in it.
std::string documentPrompt(std::string_view text);

// The answer read from the provider's reply: a JSON object, perhaps inside a
// code fence or after a sentence; nullopt when there is none. Each value is
// one short line.
std::optional<DocumentAnswer> parseDocumentAnswer(std::string_view reply);

} // namespace dw::engine::ai
