#pragma once

#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The user's own date words, from a text file beside the settings: words
// that mark a document's own date ("own: Ausstellungsdatum") and words that
// mark a date to leave alone ("ignore: valid until"). The finder reads the
// rules the last plan set.
namespace dw::engine::dating {

struct DateRules {
    std::vector<std::string> own;    // lower-case
    std::vector<std::string> ignore; // lower-case
    // One sentence per bad line, naming the line; those lines are not used.
    std::vector<std::string> problems;
    bool empty() const { return own.empty() && ignore.empty(); }
};

DateRules parseDateRules(std::string_view text);
// The rules file of a settings folder.
std::filesystem::path dateRulesFile(const std::filesystem::path& settingsDir);
// A missing file is no rules and no problem.
DateRules readDateRules(const std::filesystem::path& file);
// What a new rules file holds: how to write one, and no rules.
std::string dateRulesTemplate();

// The rules the finder uses from now on (safe from any thread).
void setDateRules(DateRules rules);
std::shared_ptr<const DateRules> dateRules();
// Changes each time new rules are set; cheap enough to read for every row.
std::uint64_t dateRulesVersion();

} // namespace dw::engine::dating
