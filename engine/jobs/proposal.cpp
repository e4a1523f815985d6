#include "jobs/proposal.hpp"

#include "jobs/review.hpp"
#include "documents/file_classes.hpp"

#include "dating/evidence.hpp"
#include "dating/file_name_dates.hpp"
#include "dating/metadata_dates.hpp"
#include "naming/safe_name.hpp"

#include <cstdio>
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

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
}

std::string folderName(const std::string& path)
{
    const std::string dir = folderOf(path);
    const auto slash = dir.rfind('/');
    return slash == std::string::npos ? dir : dir.substr(slash + 1);
}

Json concern(const char* code, const char* severity, std::string message)
{
    return {{"code", code}, {"severity", severity}, {"message", std::move(message)}};
}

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
    auto cache = std::make_shared<std::unordered_map<std::string, std::unordered_set<std::string>>>();
    return [cache](const std::string& folder, const std::string& name) {
        auto it = cache->find(folder);
        if (it == cache->end()) {
            std::unordered_set<std::string> names;
            if (DIR* d = ::opendir(folder.c_str())) {
                while (const dirent* e = ::readdir(d))
                    names.emplace(e->d_name);
                ::closedir(d);
            }
            it = cache->emplace(folder, std::move(names)).first;
        }
        return it->second.count(name) > 0;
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

void nameRows(std::vector<ScanRow>& rows, const naming::NamingOptions& options,
              const std::map<std::string, CivilDate>& manualDates, const ExistsInFolder& exists)
{
    std::unordered_map<std::string, std::unordered_set<std::string>> byRelDir, bySource;
    markReviews(rows, options.reviewTriggers);
    for (auto& row : rows) {
        const auto [stem, ext] = naming::splitExtension(row.facts.name);
        row.chosen.reset();
        if (const auto m = manualDates.find(row.key); m != manualDates.end()) {
            row.chosen = manualReading(m->second);
        } else {
            row.dateConcerns.clear();
            if (row.reading) {
                auto found = chooseDocumentDate(row.reading->dates, row.reading->text, row.reading->textSource,
                                                options.dayOrder, options.datePriorities);
                row.chosen = std::move(found.chosen);
                row.dateConcerns = std::move(found.concerns);
            }
            if (auto fromName = dateFromFileName(stem, options.dayOrder)) {
                fromName->strength += dating::priorityBonus(options.datePriorities, fromName->kind);
                if (!row.chosen || fromName->strength > row.chosen->strength) {
                    row.chosen = std::move(fromName);
                    row.dateConcerns.clear(); // they spoke of another reading
                }
            }
            if (!row.chosen && options.undatedMode == "file_date")
                row.chosen = fileTimeReading(row.facts);
        }

        naming::TokenSource source;
        source.stem = stem;
        source.folder = folderName(row.facts.path.string());
        source.docClass = row.docClass;
        source.fileClass = documents::classForExtension(row.facts.ext);
        source.reading = row.reading.get();
        source.date = row.chosen;
        source.dateFormat = options.dateFormat;
        std::string proposed = naming::proposeName(options, source, row.facts.ext, row.facts.name);
        proposed = markedForReview(proposed, row, options);

        const std::string sourceDir = folderOf(row.facts.path.string());
        auto& inRel = byRelDir[row.relDir];
        auto& inSource = bySource[sourceDir];
        const auto taken = [&](const std::string& name) {
            if (inRel.count(name) || inSource.count(name))
                return true;
            return name != row.facts.name && exists(sourceDir, name);
        };
        row.newName = naming::freeName(proposed, taken);
        row.renumbered = row.newName != proposed;
        inRel.insert(row.newName);
        inSource.insert(row.newName);
    }
}

Json rowJson(const ScanRow& row)
{
    Json concerns = Json::array();
    Json reasons = Json::array();
    bool review = false;
    const auto& c = row.chosen;
    if (!c) {
        concerns.push_back(concern("undated", "uncertain", "No date was found in the file."));
        reasons.push_back("undated"); // a review trigger's key
        review = true;
    } else {
        if (c->ambiguous) {
            concerns.push_back(
                concern("ambiguous", "uncertain", "The day and the month could be read either way round."));
            review = true;
        }
        if (c->confidence == confidence::kLow)
            review = true;
        if (c->kind == evidence::kFileSystem) {
            concerns.push_back(concern("weak_evidence", "uncertain", "Only the file's own times give a date."));
            review = true;
        }
    }
    for (const auto& key : row.triggered) {
        reasons.push_back(key);
        review = true;
    }
    for (const auto& d : row.dateConcerns) {
        if (d.code == "ambiguous_order" && c && c->ambiguous)
            continue; // said above
        concerns.push_back(concern(d.code.c_str(), d.severity.c_str(), d.message));
        review = review || d.severity == "wrong";
    }
    if (row.skipped)
        concerns.push_back(concern("skipped", "info", "Reading this file was skipped; its name and times were used."));
    if (row.reading) {
        for (const auto& note : row.reading->notes)
            concerns.push_back(concern("content_unreadable", "info", note));
    }
    if (row.renumbered)
        concerns.push_back(concern("name_taken", "info", "Another file already has this name, so a number was added."));

    Json j = {
        {"original", row.facts.name},
        {"new_name", row.newName},
        {"date_source", c ? c->source : std::string()},
        {"confidence", c ? c->confidence : std::string(confidence::kLow)},
        {"needs_review", review},
        {"ambiguous", c && c->ambiguous},
        {"evidence", c ? c->evidence : std::string("No date in the file's name, metadata or properties.")},
        {"kind", "file"},
        {"size", row.facts.size},
        {"rel_dir", row.relDir},
        {"source_path", row.facts.path.string()},
        {"concerns", std::move(concerns)},
        {"doc_class", row.docClass},
        {"key", row.key},
        {"review_reasons", std::move(reasons)},
    };
    if (c)
        j["date"] = toIso(c->date);
    return j;
}

} // namespace dw::engine::jobs
