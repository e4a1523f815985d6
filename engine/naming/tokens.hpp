#pragma once

#include "dating/reading.hpp"
#include "documents/reader.hpp"
#include "naming/template.hpp"
#include "protocol/json.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dw::engine::naming {

// One filename token as the palette describes it.
struct TokenSpec {
    std::string name;
    std::string label;
    std::string description;
    std::string appliesTo;
    std::string example;
    std::string caveat;
    std::vector<std::string> classes; // class keys the token fills in for
    bool everyFile = false;
    // The network feature the token needs ("ai", "place", "media"), or "".
    std::string needs;
    std::string privacy; // what leaves the computer for it
};

struct TokenGroupSpec {
    std::string group;
    std::vector<TokenSpec> tokens;
};

const std::vector<TokenGroupSpec>& tokenCatalogue();

// The `groups` of the token_palette reply. `unavailable` gives, for a
// feature a token requires, why it cannot be used now (nullopt: it can).
Json tokenPaletteGroups(const std::function<std::optional<std::string>(const std::string& feature)>& unavailable = {});

// Everything a file's tokens are filled from.
struct TokenSource {
    std::string stem;      // file name without extension
    std::string folder;    // name of the folder the file is in
    std::string docClass;  // what the document is ("invoice", "photo"…)
    std::string fileClass; // the class of its kind of file, which per-class rules are keyed by
    const documents::DocumentReading* reading = nullptr;
    std::optional<dating::DateReading> date;
    std::string dateFormat; // pattern for {date}
    // Values found over the network (AI, places, titles), already safe; null
    // when there are none.
    const TokenValues* lookedUp = nullptr;
};

// Values made safe for a file name; a token with nothing to say is absent.
TokenValues tokenValues(const TokenSource& source);

// The singular noun of a class, as {class} writes it ("PDF document", "Photo").
std::string classNoun(std::string_view docClass);

} // namespace dw::engine::naming
