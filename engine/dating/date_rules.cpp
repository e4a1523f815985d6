/*
 * Turns the user's rules text into two word lists plus a sentence for each rejected line, and
 * holds the set in force for the whole process. Reading a file and putting its rules in force are
 * separate steps: `readDateRules` returns a value, and `setDateRules` publishes it. Published
 * rules are never changed in place; a new object replaces the old one under a mutex, and a version
 * number tells readers that the words differ.
 */
#include "dating/date_rules.hpp"

#include "dating/text_dates.hpp"

#include <fstream>
#include <atomic>
#include <mutex>
#include <sstream>

namespace dw::engine::dating {

namespace {

constexpr std::size_t kMaxEntry = 60;
constexpr std::size_t kMaxEntries = 500;
constexpr std::uintmax_t kMaxFileBytes = 256 * 1024;

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Any byte from 0xC0 up counts as a letter, because it starts a multi-byte character. Words in
// Cyrillic or Greek pass this way, while "12-3" does not.
bool hasLetter(std::string_view s)
{
    for (char c : s)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0xC0)
            return true;
    return false;
}

bool validUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
        // character.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += n;
    }
    return true;
}

// Guards `current`, which starts as an empty rule set and is never null. The version is atomic, so
// reading it takes no lock.
std::mutex rulesMutex;
std::shared_ptr<const DateRules> current = std::make_shared<DateRules>();
std::atomic<std::uint64_t> rulesVersion{0};

} // namespace

DateRules parseDateRules(std::string_view text)
{
    DateRules rules;
    std::size_t lineNo = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        // Trimming also removes the '\r' of Windows line endings, since the file is read in
        // binary.
        const std::string_view line = trim(text.substr(at, end - at));
        ++lineNo;
        at = end + 1;
        if (line.empty() || line.front() == '#') {
            if (end == text.size())
                break;
            continue;
        }
        const std::string where = "Line " + std::to_string(lineNo) + " of the date rules: ";
        // Only the first colon splits the line, so "ignore: re: offer" keeps "re: offer" as its
        // words.
        const std::size_t colon = line.find(':');
        const std::string_view kind = colon == std::string_view::npos ? std::string_view()
                                                                      : trim(line.substr(0, colon));
        const std::string_view words = colon == std::string_view::npos ? std::string_view()
                                                                       : trim(line.substr(colon + 1));
        // The tests form one chain, so a line yields either one problem or one entry. `kind` must
        // be lower-case, and empty words fail the letter test.
        if (kind != "own" && kind != "ignore")
            rules.problems.push_back(where + "start it with \"own:\" or \"ignore:\".");
        else if (!validUtf8(words))
            rules.problems.push_back(where + "the words are not readable text (save the file as UTF-8).");
        else if (!hasLetter(words))
            rules.problems.push_back(where + "write at least one word after \"" + std::string(kind) + ":\".");
        else if (words.size() > kMaxEntry)
            rules.problems.push_back(where + "keep it to " + std::to_string(kMaxEntry) + " characters or fewer.");
        else if (rules.own.size() + rules.ignore.size() >= kMaxEntries)
            rules.problems.push_back(where + "only the first " + std::to_string(kMaxEntries) + " entries are used.");
        else {
            // Runs of blanks as one space, as the finder sees the text.
            std::string folded;
            // A blank is dropped at the start or after another blank, and a tab becomes a space,
            // so "Date", two tabs and "of" are stored as "date of".
            for (char c : lowerText(words))
                if (!(c == ' ' || c == '\t') || (!folded.empty() && folded.back() != ' '))
                    folded += c == '\t' ? ' ' : c;
            (kind == "own" ? rules.own : rules.ignore).push_back(folded);
        }
        if (end == text.size())
            break;
    }
    return rules;
}

std::filesystem::path dateRulesFile(const std::filesystem::path& settingsDir)
{
    return settingsDir / "Date rules.txt";
}

DateRules readDateRules(const std::filesystem::path& file)
{
    std::error_code ec;
    // A folder or other special file under this name also counts as no rules.
    if (!std::filesystem::is_regular_file(file, ec))
        return {};
    DateRules rules;
    // A failed size lookup ends here too, so reading starts only once the size is known to be
    // within the limit.
    if (std::filesystem::file_size(file, ec) > kMaxFileBytes || ec) {
        rules.problems.push_back("The date rules file is larger than 256 KB, so none of it is used.");
        return rules;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parseDateRules(bytes.str());
}

std::string dateRulesTemplate()
{
    // Every line must start with '#', or a freshly made file would add rules or report problems.
    return "# Datewright date words\n"
           "#\n"
           "# One entry a line. \"own:\" and the words that come right before a\n"
           "# document's own date; \"ignore:\" and words that mark a date that is not\n"
           "# the document's (a due date, a birthday, an expiry date). Any language;\n"
           "# capitals do not matter. Lines that start with # are notes.\n"
           "# Datewright reads this file the next time files are planned.\n"
           "#\n"
           "# own: date of issue\n"
           "# own: Ausstellungsdatum\n"
           "# ignore: valid until\n"
           "# ignore: date limite\n";
}

// The new object is built before the lock is taken, which keeps the locked part short.
void setDateRules(DateRules rules)
{
    auto next = std::make_shared<const DateRules>(std::move(rules));
    std::lock_guard lock(rulesMutex);
    // Every plan sets the rules; the same words keep the dates already chosen.
    if (current->own == next->own && current->ignore == next->ignore)
        return;
    current = std::move(next);
    // Raised after the swap. A caller that reads the version first and the rules second therefore
    // gets rules at least as new as that version; the other order could pair old rules with a new
    // number.
    rulesVersion.fetch_add(1, std::memory_order_release);
}

// The caller shares ownership, so its rules stay valid and unchanged even if another thread sets
// new ones meanwhile.
std::shared_ptr<const DateRules> dateRules()
{
    std::lock_guard lock(rulesMutex);
    return current;
}

std::uint64_t dateRulesVersion()
{
    return rulesVersion.load(std::memory_order_acquire);
}

} // namespace dw::engine::dating
