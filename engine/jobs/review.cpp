/*
 * Finds out which review triggers a row meets and lists them on the row. The settings are first
 * reduced to one dictionary, the config's own or the global one, and markReviews asks it which
 * triggers are on. Duplicates are worked out across all rows at once, the other triggers row by
 * row from the file and the text of its reading. Answers that need the file or its text are kept
 * in the row, so marking the same rows again reuses them.
 */
#include "jobs/review.hpp"

#include "files/operations.hpp"
#include "jobs/proposal.hpp"
#include "texts/language.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <set>
#include <unordered_map>

namespace dw::engine::jobs {

namespace {

// Numbers and strings count as false, so a setting of 1 or "true" does not switch a trigger on.
bool asBool(const Json& v)
{
    return v.is_boolean() && v.get<bool>();
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Luhn check: from the right, every second digit is doubled, and 9 is taken off a result above 9.
// For 18 that is 8 + 2 = 10, which divides by 10 and passes; 17 gives 9 and fails. Expects digits
// only.
bool luhnValid(const std::string& digits)
{
    int sum = 0;
    bool twice = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int d = *it - '0';
        if (twice) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

bool ibanValid(const std::string& iban) // upper-case letters and digits, no spaces
{
    if (iban.size() < 15 || iban.size() > 34)
        return false;
    // The IBAN check moves the country code and check digits to the end and reads the whole as one
    // number, which must leave 1 when divided by 97.
    const std::string moved = iban.substr(4) + iban.substr(0, 4);
    int remainder = 0;
    for (char c : moved) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            remainder = (remainder * 10 + (c - '0')) % 97;
        } else if (c >= 'A' && c <= 'Z') {
            const int v = c - 'A' + 10;
            // A letter stands for two digits, A for 10 up to Z for 35, hence the factor 100.
            // Taking the remainder at each step keeps the value below 10,000, where the full
            // number would overflow.
            remainder = (remainder * 100 + v) % 97;
        } else {
            return false;
        }
    }
    return remainder == 1;
}

bool isLocked(const ScanRow& row)
{
    if (row.reading && row.reading->fields.count("locked"))
        return true;
    // An encrypted Office document is a compound file in place of a zip.
    static const std::set<std::string> office = {".docx", ".xlsx", ".pptx"};
    if (!office.count(row.facts.ext))
        return false;
    std::ifstream in(row.facts.path, std::ios::binary);
    unsigned char magic[8] = {};
    in.read(reinterpret_cast<char*>(magic), sizeof magic);
    static const unsigned char ole[8] = {0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1};
    // A file that cannot be opened or is shorter than eight bytes gives a smaller count and is not
    // taken as locked.
    return in.gcount() == 8 && std::equal(magic, magic + 8, ole);
}

} // namespace

Json effectiveReviewTriggers(const Json& config, const Json& globalTriggers)
{
    // An override replaces the global triggers whole, with no merging; one without a dictionary of
    // its own turns all triggers off.
    if (config.is_object() && asBool(config.value("review_override", Json())))
        return config.contains("review_triggers") && config["review_triggers"].is_object() ? config["review_triggers"]
                                                                                           : Json::object();
    return globalTriggers.is_object() ? globalTriggers : Json::object();
}

bool triggerField(const Json& triggers, std::string_view key, std::string_view field)
{
    if (!triggers.is_object())
        return false;
    const auto entry = triggers.find(std::string(key));
    if (entry == triggers.end() || !entry->is_object())
        return false;
    const auto value = entry->find(std::string(field));
    return value != entry->end() && asBool(*value);
}

bool triggerOn(const Json& triggers, std::string_view key)
{
    return triggerField(triggers, key, "enabled");
}

bool looksNonEnglish(std::string_view text)
{
    // Undecided (too short, or too close between languages) is not flagged.
    const std::string language = texts::identifyLanguage(text);
    return !language.empty() && language != "en";
}

bool holdsPersonalIdentifiers(std::string_view text)
{
    const std::string lower = lowerAscii(text.substr(0, 200000));
    // Runs of digits (card numbers may be grouped by spaces or hyphens).
    std::string digits;
    for (std::size_t i = 0; i <= lower.size(); ++i) {
        // The extra round past the end delivers a zero byte, which closes a run that reaches the
        // last character.
        const char c = i < lower.size() ? lower[i] : '\0';
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits.push_back(c);
            continue;
        }
        // A single separator between digits keeps the run going, so "1234 5678" counts as eight
        // digits; two in a row end it.
        if ((c == ' ' || c == '-') && !digits.empty() && i + 1 < lower.size() &&
            std::isdigit(static_cast<unsigned char>(lower[i + 1])))
            continue;
        if (digits.size() >= 13 && digits.size() <= 19 && luhnValid(digits))
            return true;
        digits.clear();
    }
    // IBAN: two letters, two check digits, then letters and digits (spaces allowed).
    const std::string upper = [&] {
        std::string u(text.substr(0, 200000));
        for (char& ch : u)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return u;
    }();
    for (std::size_t i = 0; i + 15 <= upper.size(); ++i) {
        if (!(std::isupper(static_cast<unsigned char>(upper[i])) &&
              std::isupper(static_cast<unsigned char>(upper[i + 1])) &&
              std::isdigit(static_cast<unsigned char>(upper[i + 2])) &&
              std::isdigit(static_cast<unsigned char>(upper[i + 3]))))
            continue;
        // Starting inside a word would take its tail for a country code.
        if (i > 0 && std::isalnum(static_cast<unsigned char>(upper[i - 1])))
            continue;
        std::string candidate;
        for (std::size_t j = i; j < upper.size() && candidate.size() < 34; ++j) {
            const char ch = upper[j];
            if (std::isalnum(static_cast<unsigned char>(ch)))
                candidate.push_back(ch);
            else if (ch != ' ')
                break;
            // Spaces are allowed, so the words after an IBAN may join the candidate; testing at
            // every length from 15 finds the number before they do.
            if (candidate.size() >= 15 && ibanValid(candidate))
                return true;
        }
    }
    // US social security (123-45-6789) and UK national insurance (AB 12 34 56 C) numbers.
    for (std::size_t i = 0; i + 11 <= lower.size(); ++i) {
        const auto d = [&](std::size_t k) { return std::isdigit(static_cast<unsigned char>(lower[i + k])) != 0; };
        const bool edge = (i == 0 || !std::isalnum(static_cast<unsigned char>(lower[i - 1]))) &&
                          (i + 11 == lower.size() || !std::isalnum(static_cast<unsigned char>(lower[i + 11])));
        if (edge && d(0) && d(1) && d(2) && lower[i + 3] == '-' && d(4) && d(5) && lower[i + 6] == '-' && d(7) &&
            d(8) && d(9) && d(10))
            return true;
    }
    for (std::size_t i = 0; i + 9 <= upper.size(); ++i) {
        std::string compact;
        std::size_t j = i;
        for (; j < upper.size() && compact.size() < 9; ++j) {
            if (upper[j] != ' ')
                compact.push_back(upper[j]);
        }
        // Here j stands just behind the ninth character that is not a space, so the edge is tested
        // in the right place however the number is spaced.
        const bool edge = (i == 0 || !std::isalnum(static_cast<unsigned char>(upper[i - 1]))) &&
                          (j == upper.size() || !std::isalnum(static_cast<unsigned char>(upper[j])));
        if (compact.size() == 9 && edge && std::isupper(static_cast<unsigned char>(compact[0])) &&
            std::isupper(static_cast<unsigned char>(compact[1])) &&
            std::all_of(compact.begin() + 2, compact.begin() + 8,
                        [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }) &&
            compact[8] >= 'A' && compact[8] <= 'D')
            return true;
    }
    return false;
}

void markReviews(std::vector<ScanRow>& rows, const Json& triggers)
{
    // Same content: only files of equal size need their bytes compared.
    std::set<std::size_t> duplicates;
    if (triggerOn(triggers, "duplicate")) {
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> bySize;
        // Empty files are left out, as they would all be equal to one another.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].facts.size > 0)
                bySize[rows[i].facts.size].push_back(i);
        for (auto& [size, group] : bySize) {
            if (group.size() < 2)
                continue;
            std::unordered_map<std::string, std::vector<std::size_t>> byHash;
            for (std::size_t i : group) {
                // A hash already in the row is reused. An empty one is kept out of the groups, so
                // rows without a hash do not match one another.
                if (rows[i].contentHash.empty())
                    rows[i].contentHash = files::contentHash(rows[i].facts.path);
                if (!rows[i].contentHash.empty())
                    byHash[rows[i].contentHash].push_back(i);
            }
            for (auto& [hash, same] : byHash)
                if (same.size() > 1)
                    duplicates.insert(same.begin(), same.end());
        }
    }

    const bool onLocked = triggerOn(triggers, "locked"), onDamaged = triggerOn(triggers, "damaged");
    const bool onNonEnglish = triggerOn(triggers, "non_english"), onSensitive = triggerOn(triggers, "sensitive");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ScanRow& row = rows[i];
        // Starts afresh, so marking the rows again does not list a trigger twice.
        row.triggered.clear();
        // What the file's content says is found once; a new date only names it again.
        const std::string_view text = row.reading ? std::string_view(row.reading->text) : std::string_view();
        // A false answer is remembered too, as the optional then holds a value. The callers test
        // the trigger first, so a question behind a trigger that is off stays open for later.
        const auto once = [](std::optional<bool>& known, auto&& find) {
            if (!known)
                known = find();
            return *known;
        };
        // Asked for the damaged trigger as well, because a locked file with notes is reported as
        // locked or not at all, but not as damaged.
        const bool locked = (onLocked || onDamaged) && once(row.content.locked, [&] { return isLocked(row); });
        if (locked && onLocked)
            row.triggered.push_back("locked");
        if (duplicates.count(i))
            row.triggered.push_back("duplicate");
        if (!locked && row.reading && !row.reading->notes.empty() && onDamaged)
            row.triggered.push_back("damaged");
        if (onNonEnglish && once(row.content.nonEnglish, [&] { return looksNonEnglish(text); }))
            row.triggered.push_back("non_english");
        if (onSensitive && once(row.content.sensitive, [&] { return holdsPersonalIdentifiers(text); }))
            row.triggered.push_back("sensitive");
    }
}

} // namespace dw::engine::jobs
