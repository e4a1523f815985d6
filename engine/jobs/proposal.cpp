#include "jobs/proposal.hpp"

#include "jobs/review.hpp"
#include "base/worker_pool.hpp"
#include "documents/file_classes.hpp"

#include "dating/date_rules.hpp"
#include "dating/evidence.hpp"
#include "dating/file_name_dates.hpp"
#include "dating/metadata_dates.hpp"
#include "naming/safe_name.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <dirent.h>

namespace dw::engine::jobs {

namespace {

using namespace dating;

DateReading manualReading(const CivilDate& date)
{
    DateReading r;
    r.date = date;
    r.kind = evidence::kManual;
    r.source = "date you set manually";
    r.evidence = "Set by hand";
    r.confidence = confidence::kHigh;
    r.strength = 1000;
    return r;
}

std::string_view folderOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view(".") : path.substr(0, slash ? slash : 1);
}

std::string folderName(std::string_view path)
{
    const std::string_view dir = folderOf(path);
    const auto slash = dir.rfind('/');
    return std::string(slash == std::string_view::npos ? dir : dir.substr(slash + 1));
}

// The folders that speak for a file's date: the dropped folder's own name and
// the folders below it down to the file, joined by '/'.
std::string datedFolders(std::string_view path, const std::string& relDir)
{
    std::string_view dir = folderOf(path);
    if (!relDir.empty() && dir.size() > relDir.size() && dir.ends_with(relDir) &&
        dir[dir.size() - relDir.size() - 1] == '/')
        dir = dir.substr(0, dir.size() - relDir.size() - 1);
    const auto slash = dir.rfind('/');
    std::string out(slash == std::string_view::npos ? dir : dir.substr(slash + 1));
    if (!relDir.empty())
        out += '/' + relDir;
    return out;
}

// Strict UTF-8, as the JSON writer decodes it (no overlong forms, no
// surrogates, nothing past U+10FFFF).
bool validUtf8(std::string_view s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const auto tail = [&](std::size_t k) { return k < n && (at(k) & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned char c = at(i);
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (!tail(i + 1))
                return false;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 1 >= n)
                return false;
            const unsigned char c1 = at(i + 1);
            const bool first = c == 0xE0   ? (c1 >= 0xA0 && c1 <= 0xBF)
                               : c == 0xED ? (c1 >= 0x80 && c1 <= 0x9F)
                                           : (c1 & 0xC0) == 0x80;
            if (!first || !tail(i + 2))
                return false;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 1 >= n)
                return false;
            const unsigned char c1 = at(i + 1);
            const bool first = c == 0xF0   ? (c1 >= 0x90 && c1 <= 0xBF)
                               : c == 0xF4 ? (c1 >= 0x80 && c1 <= 0x8F)
                                           : (c1 & 0xC0) == 0x80;
            if (!first || !tail(i + 2) || !tail(i + 3))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// A JSON string as a compact dump writes it.
void appendString(std::string& out, std::string_view s)
{
    bool plain = true, ascii = true;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        plain = plain && c >= 0x20 && c != '"' && c != '\\';
        ascii = ascii && c < 0x80;
    }
    if (!ascii && !validUtf8(s)) {
        // Broken UTF-8 is rare; the library's replacement is the reference.
        out += Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    if (plain) {
        out.append(s);
    } else {
        for (const char ch : s) {
            switch (ch) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (static_cast<unsigned char>(ch) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(ch)));
                    out += buf;
                } else {
                    out += ch;
                }
            }
        }
    }
    out += '"';
}

// Writes the concerns array's entries one by one, keys as a dump orders them.
struct ConcernList {
    std::string& out;
    bool first = true;
    void add(const char* code, const char* severity, std::string_view message)
    {
        out += first ? "{\"code\":" : ",{\"code\":";
        first = false;
        appendString(out, code);
        out += ",\"message\":";
        appendString(out, message);
        out += ",\"severity\":";
        appendString(out, severity);
        out += '}';
    }
};

} // namespace

std::string rowKey(const std::string& sourcePath)
{
    std::uint64_t h = 1469598103934665603ULL; // FNV-1a
    for (unsigned char c : sourcePath) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

ExistsInFolder folderListing()
{
    // Each folder is listed once, by the first thread that asks. The map is
    // locked only to find a folder's entry; callers ask about one folder many
    // times in a row, so each remembers the last entry it used.
    struct Listing {
        std::once_flag listed;
        std::unordered_set<std::string> names;
    };
    struct Listings {
        // Tells listings apart, also one made where an earlier one was.
        const std::uint64_t id = nextId();
        std::mutex mutex;
        std::unordered_map<std::string, std::unique_ptr<Listing>> byFolder;
        static std::uint64_t nextId()
        {
            static std::atomic<std::uint64_t> next{0};
            return ++next;
        }
        Listing& of(const std::string& folder)
        {
            std::lock_guard lock(mutex);
            auto& entry = byFolder[folder];
            if (!entry)
                entry = std::make_unique<Listing>();
            return *entry;
        }
    };
    auto listings = std::make_shared<Listings>();
    return [listings](const std::string& folder, const std::string& name) {
        thread_local std::uint64_t lastOwner = 0;
        thread_local std::string lastFolder;
        thread_local Listing* last = nullptr;
        if (lastOwner != listings->id || lastFolder != folder) {
            last = &listings->of(folder);
            lastOwner = listings->id;
            lastFolder = folder;
        }
        Listing& listing = *last;
        std::call_once(listing.listed, [&] {
            if (DIR* d = ::opendir(folder.c_str())) {
                while (const dirent* e = ::readdir(d))
                    listing.names.emplace(e->d_name);
                ::closedir(d);
            }
        });
        return listing.names.count(name) > 0;
    };
}

DateReading fileTimeReading(const documents::FileFacts& facts)
{
    const bool born = facts.btimeNs > 0 && facts.btimeNs < facts.mtimeNs;
    const std::int64_t when = born ? facts.btimeNs : facts.mtimeNs;
    const Stamp s = localStamp(static_cast<std::time_t>(when / 1000000000LL));
    DateReading r;
    r.date = s.date;
    r.time = s.time;
    r.kind = evidence::kFileSystem;
    r.source = "file date";
    r.evidence = std::string(born ? "File created " : "File modified ") + toIso(s.date) + " " + s.time;
    r.confidence = confidence::kLow;
    r.strength = 10;
    return r;
}

namespace {

// "REVIEW" at the front or the end of the name, as the triggers a file meets ask.
std::string markedForReview(const std::string& name, const ScanRow& row, const naming::NamingOptions& options)
{
    std::vector<std::string> met = row.triggered;
    if (!row.chosen && triggerOn(options.reviewTriggers, "undated"))
        met.push_back("undated");
    bool front = false, end = false;
    for (const auto& key : met) {
        front = front || triggerField(options.reviewTriggers, key, "token_front");
        end = end || triggerField(options.reviewTriggers, key, "token_end");
    }
    if (!front && !end)
        return name;
    auto [stem, ext] = naming::splitExtension(name);
    if (front)
        stem = "REVIEW" + options.separator + stem;
    if (end)
        stem += options.separator + "REVIEW";
    return naming::finishName(stem, ext, stem);
}

} // namespace

namespace {

// The date a reading gives, found once for the same reading and options: the
// text date finder is the costly part of naming a file read before. Readings
// without text are cheap to date and are not kept. The entries are spread over
// shards of their own lock, so naming threads seldom meet.
class DateChoices {
public:
    using ReadingPtr = std::shared_ptr<const documents::DocumentReading>;

    std::shared_ptr<const DocumentDate> choose(const ReadingPtr& reading, DayOrder order,
                                               const DatePriorities& priorities)
    {
        const bool dayFirst = preferDayFirst(order);
        // The user's date words count as options too: new rules choose again.
        const std::uint64_t rules = dating::dateRulesVersion();
        Shard& shard = shardOf(reading.get());
        {
            std::lock_guard lock(shard.mutex);
            const auto it = shard.entries.find(reading.get());
            if (it != shard.entries.end() && it->second.reading.lock() == reading && it->second.order == order &&
                it->second.dayFirst == dayFirst && it->second.priorities == priorities && it->second.rules == rules)
                return it->second.choice;
        }
        auto choice = std::make_shared<const DocumentDate>(
            chooseDocumentDate(reading->dates, reading->text, reading->textSource, order, priorities));
        std::lock_guard lock(shard.mutex);
        shard.entries[reading.get()] = {reading, order, dayFirst, priorities, rules, choice};
        return choice;
    }

    // Forgets the readings nobody holds any more.
    void prune()
    {
        for (auto& shard : shards_) {
            std::lock_guard lock(shard.mutex);
            std::erase_if(shard.entries, [](const auto& e) { return e.second.reading.expired(); });
        }
    }

private:
    struct Entry {
        std::weak_ptr<const documents::DocumentReading> reading;
        DayOrder order;
        bool dayFirst;
        DatePriorities priorities;
        std::uint64_t rules;
        std::shared_ptr<const DocumentDate> choice;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<const documents::DocumentReading*, Entry> entries;
    };
    static constexpr std::size_t kShards = 64;

    Shard& shardOf(const documents::DocumentReading* reading)
    {
        // Readings are allocated apart; the low bits are alignment.
        return shards_[(reinterpret_cast<std::uintptr_t>(reading) >> 6) % kShards];
    }

    std::array<Shard, kShards> shards_;
};

DateChoices& dateChoices()
{
    // Never destroyed: a scan may still be naming while the process exits.
    static auto* choices = new DateChoices;
    return *choices;
}

// Dates one row and returns its proposed name, before it is made unique.
std::string proposeRow(ScanRow& row, const naming::NamingOptions& options,
                       const std::map<std::string, CivilDate>& manualDates)
{
    const auto [stem, ext] = naming::splitExtension(row.facts.name);
    row.chosen.reset();
    // Concerns speak of the date found; a date set by hand leaves none.
    row.dateConcerns.clear();
    if (const auto m = manualDates.find(row.key); m != manualDates.end()) {
        row.chosen = manualReading(m->second);
    } else {
        if (row.reading && !row.reading->text.empty()) {
            const auto found = dateChoices().choose(row.reading, options.dayOrder, options.datePriorities);
            row.chosen = found->chosen;
            row.dateConcerns = found->concerns;
        } else if (row.reading) {
            auto found = chooseDocumentDate(row.reading->dates, row.reading->text, row.reading->textSource,
                                            options.dayOrder, options.datePriorities);
            row.chosen = std::move(found.chosen);
            row.dateConcerns = std::move(found.concerns);
        }
        // A check of names dates a file by what it holds alone.
        auto fromName = options.contentDatesOnly ? std::nullopt : dateFromFileName(stem, options.dayOrder);
        if (fromName) {
            fromName->strength += dating::priorityBonus(options.datePriorities, fromName->kind);
            if (!row.chosen || fromName->strength > row.chosen->strength) {
                row.chosen = std::move(fromName);
                row.dateConcerns.clear(); // they spoke of another reading
            }
        }
        auto fromFolders = options.contentDatesOnly
                               ? std::nullopt
                               : dating::dateFromFolders(datedFolders(row.facts.path.native(), row.relDir),
                                                         options.dayOrder);
        if (fromFolders) {
            fromFolders->strength += dating::priorityBonus(options.datePriorities, fromFolders->kind);
            if (!row.chosen || fromFolders->strength > row.chosen->strength) {
                row.chosen = std::move(fromFolders);
                row.dateConcerns.clear();
            }
        }
        if (!row.chosen && options.undatedMode == "file_date")
            row.chosen = fileTimeReading(row.facts);
    }

    naming::TokenSource source;
    source.stem = stem;
    source.folder = folderName(row.facts.path.native());
    source.docClass = row.docClass;
    source.fileClass = documents::classForExtension(row.facts.ext);
    source.reading = row.reading.get();
    source.date = row.chosen;
    source.dateFormat = options.dateFormat;
    source.lookedUp = &row.lookedUp;
    const std::string proposed = naming::proposeName(options, source, row.facts.ext, row.facts.name);
    return markedForReview(proposed, row, options);
}

// Rows whose names may collide, each group's rows in row order: rows sharing
// an output folder (rel_dir) or a source folder are in one group.
std::vector<std::vector<std::size_t>> nameGroups(const std::vector<ScanRow>& rows)
{
    std::vector<std::size_t> parent;
    const auto root = [&](std::size_t x) {
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    };
    std::unordered_map<std::string_view, std::size_t> relNode, sourceNode;
    std::vector<std::size_t> nodeOf(rows.size());
    const auto node = [&](std::unordered_map<std::string_view, std::size_t>& nodes, std::string_view key) {
        const auto [it, fresh] = nodes.try_emplace(key, parent.size());
        if (fresh)
            parent.push_back(parent.size());
        return it->second;
    };
    // Rows of one folder mostly follow each other: a run of them is looked up once.
    std::string_view lastRel, lastSource;
    std::size_t relAt = 0, sourceAt = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view rel = rows[i].relDir;
        const std::string_view source = folderOf(rows[i].facts.path.native());
        if (i == 0 || rel != lastRel)
            relAt = node(relNode, lastRel = rel);
        if (i == 0 || source != lastSource)
            sourceAt = node(sourceNode, lastSource = source);
        const std::size_t a = root(relAt), b = root(sourceAt);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
        nodeOf[i] = relAt;
    }
    std::vector<std::vector<std::size_t>> groups;
    std::unordered_map<std::size_t, std::size_t> groupOf; // root -> index in groups
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto [it, fresh] = groupOf.try_emplace(root(nodeOf[i]), groups.size());
        if (fresh)
            groups.emplace_back();
        groups[it->second].push_back(i);
    }
    return groups;
}

template <class F> void forEachGroup(const std::vector<std::vector<std::size_t>>& groups, F&& f)
{
    auto& pool = WorkerPool::shared();
    const auto threads = static_cast<unsigned>(std::min<std::size_t>({pool.size(), 8, groups.size()}));
    pool.forEach(groups.size(), 1, threads, [&](std::size_t g) { f(groups[g]); });
}

// Gives the rows of one group their final names, in row order: a name taken
// by an earlier row, or by another file in the source folder, gets the first
// free number.
void numberGroup(std::vector<ScanRow>& rows, const std::vector<std::size_t>& members,
                 std::vector<std::string>& proposed, const ExistsInFolder& exists)
{
    // The sets view the rows' new names, which stay put from here on.
    using Names = std::unordered_set<std::string_view>;
    std::unordered_map<std::string_view, Names> byRelDir, bySource;
    std::unordered_map<std::string, int> lastNumber;
    Names* inRel = nullptr;
    Names* inSource = nullptr;
    const std::string* relDir = nullptr;
    std::string sourceDir;
    for (const std::size_t i : members) {
        ScanRow& row = rows[i];
        const std::string_view dir = folderOf(row.facts.path.native());
        if (!relDir || *relDir != row.relDir) {
            relDir = &row.relDir;
            inRel = &byRelDir[row.relDir];
        }
        if (!inSource || sourceDir != dir) {
            sourceDir = dir;
            inSource = &bySource[dir];
        }
        const auto taken = [&](const std::string& name) {
            if (inRel->count(name) || inSource->count(name))
                return true;
            return name != row.facts.name && exists(sourceDir, name);
        };
        if (taken(proposed[i])) {
            // Names are only ever added here, so the numbers below the last
            // one handed out for this name and folder are still taken.
            int& last = lastNumber[row.relDir + '\n' + sourceDir + '\n' + proposed[i]];
            int n = std::max(2, last + 1);
            std::string candidate = naming::numberedName(proposed[i], n);
            while (taken(candidate))
                candidate = naming::numberedName(proposed[i], ++n);
            last = n;
            row.newName = std::move(candidate);
            row.renumbered = true;
        } else {
            row.newName = std::move(proposed[i]);
            row.renumbered = false;
        }
        std::string().swap(proposed[i]);
        inRel->insert(row.newName);
        inSource->insert(row.newName);
    }
}
} // namespace

void nameRows(std::vector<ScanRow>& rows, const naming::NamingOptions& options,
              const std::map<std::string, CivilDate>& manualDates, const ExistsInFolder& exists)
{
    markReviews(rows, options.reviewTriggers);
    dateChoices().prune();
    // A row's date and proposed name depend on that row alone.
    std::vector<std::string> proposed(rows.size());
    forEachIndex(rows.size(), 64, [&](std::size_t i) { proposed[i] = proposeRow(rows[i], options, manualDates); });

    // Numbers are handed out in row order. Two rows' names can meet only when
    // they share an output folder (rel_dir) or a source folder, so rows linked
    // that way form a group, numbered in row order, and the groups are
    // numbered side by side.
    const auto groups = nameGroups(rows);
    forEachGroup(groups,
                 [&](const std::vector<std::size_t>& members) { numberGroup(rows, members, proposed, exists); });
}

Json rowJson(const ScanRow& row)
{
    std::string text;
    appendRowJson(text, row);
    return Json::parse(text);
}

void appendRowJson(std::string& out, const ScanRow& row)
{
    const auto& c = row.chosen;
    bool review = false;
    out += "{\"ambiguous\":";
    out += c && c->ambiguous ? "true" : "false";
    out += ",\"concerns\":[";
    ConcernList concerns{out};
    if (!c) {
        concerns.add("undated", "uncertain", "No date was found in the file.");
        review = true;
    } else {
        if (c->ambiguous) {
            concerns.add("ambiguous", "uncertain", "The day and the month could be read either way round.");
            review = true;
        }
        if (c->confidence == confidence::kLow)
            review = true;
        if (c->kind == evidence::kFileSystem) {
            concerns.add("weak_evidence", "uncertain", "Only the file's own times give a date.");
            review = true;
        }
    }
    if (!row.triggered.empty())
        review = true;
    for (const auto& d : row.dateConcerns) {
        if (d.code == "ambiguous_order" && c && c->ambiguous)
            continue; // said above
        concerns.add(d.code.c_str(), d.severity.c_str(), d.message);
        review = review || d.severity == "wrong";
    }
    for (const auto& d : row.lookupConcerns)
        concerns.add(d.code.c_str(), d.severity.c_str(), d.message);
    if (row.skipped)
        concerns.add("skipped", "info", "Reading this file was skipped; its name and times were used.");
    if (row.reading) {
        for (const auto& note : row.reading->notes)
            concerns.add("content_unreadable", "info", note);
    }
    if (row.renumbered)
        concerns.add("name_taken", "info", "Another file already has this name, so a number was added.");
    out += "],\"confidence\":";
    appendString(out, c ? std::string_view(c->confidence) : std::string_view(confidence::kLow));
    if (c) {
        out += ",\"date\":";
        appendString(out, toIso(c->date));
    }
    out += ",\"date_source\":";
    appendString(out, c ? std::string_view(c->source) : std::string_view());
    out += ",\"doc_class\":";
    appendString(out, row.docClass);
    out += ",\"evidence\":";
    appendString(out, c ? std::string_view(c->evidence)
                        : std::string_view("No date in the file's name, metadata or properties."));
    out += ",\"key\":";
    appendString(out, row.key);
    out += ",\"kind\":\"file\",\"needs_review\":";
    out += review ? "true" : "false";
    out += ",\"new_name\":";
    appendString(out, row.newName);
    out += ",\"original\":";
    appendString(out, row.facts.name);
    out += ",\"rel_dir\":";
    appendString(out, row.relDir);
    out += ",\"review_reasons\":[";
    bool firstReason = true;
    const auto reason = [&](std::string_view key) {
        if (!firstReason)
            out += ',';
        firstReason = false;
        appendString(out, key);
    };
    if (!c)
        reason("undated"); // a review trigger's key
    for (const auto& key : row.triggered)
        reason(key);
    out += "],\"size\":";
    out += std::to_string(row.facts.size);
    out += ",\"source_path\":";
    appendString(out, row.facts.path.native());
    out += '}';
}

} // namespace dw::engine::jobs
