/*
 * Ranks the shipped tasks in the library by how much of a scanned batch they suit and returns the
 * best few as JSON. suggestionsForBatch collects the library and the AI setting from the context,
 * then hands them to suggestionsFor, which works on its arguments alone. There each task is
 * measured against the batch's class counts and its kind counts, the stronger match becomes a
 * share of the total, and that share is scaled into the score used for sorting. A batch that is
 * not an object or has no positive total gives an empty candidate list.
 */
#include "tasks/suggest.hpp"

#include "protocol/context.hpp"
#include "settings/settings.hpp"
#include "tasks/library.hpp"
#include "tasks/store.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace dw::engine::tasks {

namespace {

constexpr std::size_t kMaxSuggestions = 4;
// A task must cover at least a quarter of the batch: of 10 files, 2 are too few (0.2) and 3 are
// enough (0.3).
constexpr double kMinShare = 0.25;

// Other names the scan may give a file kind.
const std::map<std::string, std::vector<std::string>>& kindAliases()
{
    // Each list repeats its own key, because matchKinds sums the listed names and does not look
    // the key up separately. Counts of {"photo": 3, "image": 2} therefore make 5 photos.
    static const std::map<std::string, std::vector<std::string>> aliases = {
        {"photo", {"photo", "image", "photograph"}},
        {"email", {"email", "e-mail", "mail", "message"}},
        {"pdf", {"pdf"}},
        {"document", {"document", "word", "text_document"}},
        {"spreadsheet", {"spreadsheet", "sheet"}},
        {"presentation", {"presentation", "slides"}},
    };
    return aliases;
}

// How `what` names a class or kind: "7 of 10 read as invoices."
std::string plural(const std::string& key)
{
    static const std::map<std::string, std::string> names = {
        {"deed", "deeds"},
        {"contract", "contracts"},
        {"agreement", "agreements"},
        {"will", "wills"},
        {"letter", "letters"},
        {"invoice", "invoices"},
        {"receipt", "receipts"},
        {"statement", "statements"},
        {"payslip", "payslips"},
        {"tax_notice", "tax papers"},
        {"certificate", "certificates"},
        {"report", "reports"},
        {"minutes", "minutes"},
        {"form", "forms"},
        {"email", "emails"},
        {"photograph", "photographs"},
        {"photo", "photos"},
        {"screenshot", "screenshots"},
        {"scan", "scans"},
        {"pdf", "PDFs"},
        {"document", "documents"},
        {"spreadsheet", "spreadsheets"},
        {"presentation", "presentations"},
    };
    auto it = names.find(key);
    if (it != names.end())
        return it->second;
    // A key without an entry is shown in the singular with blanks for underscores, so
    // "bank_letter" would read "bank letter".
    std::string text = key;
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// Reads a count leniently: a non-object, a missing key or a value that is not an integer gives 0,
// and a negative number is raised to 0, so sums never shrink.
std::int64_t countOf(const Json& counts, const std::string& key)
{
    if (!counts.is_object())
        return 0;
    auto it = counts.find(key);
    if (it == counts.end() || !it->is_number_integer())
        return 0;
    return std::max<std::int64_t>(0, it->get<std::int64_t>());
}

struct Match {
    std::int64_t matched = 0;
    std::vector<std::pair<std::int64_t, std::string>> parts; // count, what
};

Match matchClasses(const std::vector<std::string>& classes, const Json& counts)
{
    Match match;
    for (const auto& key : classes) {
        // Zero counts add no part, so `parts` is empty exactly when `matched` is 0. whatOf depends
        // on that.
        if (auto n = countOf(counts, key)) {
            match.matched += n;
            match.parts.emplace_back(n, plural(key));
        }
    }
    return match;
}

Match matchKinds(const std::vector<std::string>& kinds, const Json& counts)
{
    Match match;
    for (const auto& key : kinds) {
        std::int64_t n = 0;
        auto aliases = kindAliases().find(key);
        if (aliases == kindAliases().end())
            n = countOf(counts, key);
        else
            for (const auto& alias : aliases->second)
                n += countOf(counts, alias);
        if (n) {
            match.matched += n;
            match.parts.emplace_back(n, plural(key));
        }
    }
    return match;
}

// Names the one or two largest parts: 3 invoices and 5 receipts give "receipts or invoices". Equal
// counts keep the order of the task's own list. at(0) throws on an empty match, so callers must
// rule out a zero match first. The parameter is a copy, which leaves the caller's parts unsorted.
std::string whatOf(Match match)
{
    std::stable_sort(match.parts.begin(), match.parts.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string what = match.parts.at(0).second;
    if (match.parts.size() > 1)
        what += " or " + match.parts[1].second;
    return what;
}

struct Candidate {
    Json entry;
    double score = 0;
    std::size_t order = 0;
};

} // namespace

const std::vector<std::string>& blockedReasons()
{
    static const std::vector<std::string> reasons = {"ai"};
    return reasons;
}

Json suggestionsFor(const std::vector<TaskRecord>& library, const Json& batch, bool aiReady)
{
    Json candidates = Json::array();
    if (!batch.is_object())
        return {{"candidates", candidates}};
    const std::int64_t total = countOf(batch, "total");
    if (total <= 0)
        return {{"candidates", candidates}};
    const Json classes = batch.contains("classes") ? batch["classes"] : Json::object();
    const Json kinds = batch.contains("kinds") ? batch["kinds"] : Json::object();
    const std::string active = batch.contains("active") && batch["active"].is_string()
                                   ? batch["active"].get<std::string>()
                                   : "";
    std::vector<Candidate> found;
    std::size_t order = 0;
    for (const auto& task : library) {
        // Counted before any task is skipped, so it stays the position in the library.
        ++order;
        // The user's own tasks have no shipped definition and so no classes or kinds to match;
        // they are never suggested.
        const ShippedTask* shipped = task.supplied() ? shippedTask(task.shippedId) : nullptr;
        if (!shipped)
            continue;
        const Match byClass = matchClasses(shipped->classes, classes);
        const Match byKind = matchKinds(shipped->kinds, kinds);
        // A tie goes to the class match.
        const bool useClass = byClass.matched >= byKind.matched;
        const Match& best = useClass ? byClass : byKind;
        // The parts can add up to more than the total, so the cap keeps the share at 1 or below.
        const std::int64_t matched = std::min(best.matched, total);
        const double share = static_cast<double>(matched) / static_cast<double>(total);
        if (matched == 0 || share < kMinShare)
            continue;
        // A task made for fewer kinds of document ranks above a broader one
        // that covers as much; a document's class says more than its file kind.
        const std::size_t breadth = useClass ? shipped->classes.size() : shipped->kinds.size();
        // With 6 of 10 files matched, a task with one class scores 0.6, one with four classes 0.6
        // / 2 = 0.3, and one with a single kind 0.595. The breadth cannot be 0 here, since a match
        // needs at least one listed key.
        const double focused = share / std::sqrt(static_cast<double>(breadth)) - (useClass ? 0.0 : 0.005);
        // Rounding to three places lets nearly equal scores tie, and library order then decides.
        const double score = std::round(focused * 1000) / 1000;
        // A blocked task stays in the list and keeps its score; the entry just carries the reason.
        const std::string blocked = shipped->needs == "ai" && !aiReady ? "ai" : "";
        found.push_back({{{"task", task.name},
                          {"score", score},
                          {"matched", matched},
                          {"total", total},
                          {"signal", useClass ? "doc_class" : "extension"},
                          {"what", whatOf(best)},
                          {"active", task.name == active},
                          {"blocked", blocked}},
                         score,
                         order});
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.order < b.order;
    });
    for (std::size_t i = 0; i < found.size() && i < kMaxSuggestions; ++i)
        candidates.push_back(found[i].entry);
    return {{"candidates", candidates}};
}

Json suggestionsForBatch(Context& context, const Json& batch)
{
    // A setting that is not a boolean counts as AI being off.
    const Json aiEnabled = settings::value(context, "ai_enabled");
    // Constructing the library adds shipped tasks the store lacks, so this call can write as well
    // as read.
    Library library(context.store());
    return suggestionsFor(library.tasks(), batch, aiEnabled.is_boolean() && aiEnabled.get<bool>());
}

} // namespace dw::engine::tasks
