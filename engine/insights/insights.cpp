#include "insights/insights.hpp"

#include "history/history.hpp"
#include "store/store.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace dw::engine::insights {

namespace {

std::tm localOf(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::string format(const std::tm& t, const char* pattern)
{
    char buf[64];
    std::strftime(buf, sizeof buf, pattern, &t);
    return buf;
}

// "2026-12-31T10:00:00" -> its parts; false when it is not such a time.
bool parseTs(const std::string& ts, int& year, int& month, int& day, int& hour)
{
    if (ts.size() < 13 || ts[4] != '-' || ts[7] != '-' || ts[10] != 'T')
        return false;
    auto num = [&](std::size_t at, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (ts[i] < '0' || ts[i] > '9')
                return false;
            out = out * 10 + (ts[i] - '0');
        }
        return true;
    };
    return num(0, 4, year) && num(5, 2, month) && num(8, 2, day) && num(11, 2, hour) && hour < 24;
}

std::string hourText(int hour)
{
    if (hour == 0)
        return "12 AM";
    if (hour == 12)
        return "12 PM";
    return hour < 12 ? std::to_string(hour) + " AM" : std::to_string(hour - 12) + " PM";
}

Json slice(const std::string& label, std::int64_t value, const std::string& sub = {})
{
    return {{"label", label}, {"sub", sub}, {"value", value}};
}

// Largest first, then by label; cut to the largest rows.
Json ranked(const std::map<std::string, std::int64_t>& counts)
{
    std::vector<std::pair<std::string, std::int64_t>> rows(counts.begin(), counts.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (rows.size() > kRankedRows)
        rows.resize(kRankedRows);
    Json out = Json::array();
    for (const auto& [label, value] : rows)
        out.push_back(slice(label, value));
    return out;
}

std::string extensionOf(const std::string& path)
{
    std::string ext = fs::path(path).extension().string();
    if (ext.size() <= 1)
        return "no extension";
    ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return "." + ext;
}

struct Point {
    std::string key, label; // key "yyyy-MM-dd" or "yyyy-MM"
    std::int64_t value = 0;
};

// One point per day of the last `days` days, oldest first.
std::vector<Point> dayPoints(std::time_t now, int days)
{
    std::vector<Point> out;
    for (int i = days - 1; i >= 0; --i) {
        const std::tm t = localOf(now - static_cast<std::time_t>(i) * 86400);
        out.push_back({format(t, "%Y-%m-%d"), format(t, "%a %e"), 0});
    }
    for (Point& p : out) // "%e" pads one-digit days with a blank
        p.label.erase(std::unique(p.label.begin(), p.label.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                      p.label.end());
    return out;
}

// One point per month from (year, month) to now's month, oldest first.
std::vector<Point> monthPoints(std::time_t now, int year, int month, bool withYear)
{
    const std::tm today = localOf(now);
    const int lastYear = today.tm_year + 1900, lastMonth = today.tm_mon + 1;
    std::vector<Point> out;
    while (year < lastYear || (year == lastYear && month <= lastMonth)) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = 1;
        out.push_back({format(t, "%Y-%m"), format(t, withYear ? "%b %Y" : "%b"), 0});
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return out;
}

using Tally = std::map<std::string, std::int64_t>;

// What one run (or several) placed, counted.
struct Counts {
    std::int64_t files = 0, renamed = 0, copied = 0, undone = 0, dated = 0, flagged = 0;
    std::array<std::int64_t, 24> hours{};
    Tally byDay, byMonth, extensions, evidence, confidence, classes;
    std::string firstTs;

    void add(const Counts& o)
    {
        files += o.files, renamed += o.renamed, copied += o.copied, undone += o.undone, dated += o.dated,
            flagged += o.flagged;
        for (std::size_t h = 0; h < hours.size(); ++h)
            hours[h] += o.hours[h];
        for (auto [mine, theirs] : {std::pair(&byDay, &o.byDay), std::pair(&byMonth, &o.byMonth),
                                    std::pair(&extensions, &o.extensions), std::pair(&evidence, &o.evidence),
                                    std::pair(&confidence, &o.confidence), std::pair(&classes, &o.classes)})
            for (const auto& [key, n] : *theirs)
                (*mine)[key] += n;
        if (!o.firstTs.empty() && (firstTs.empty() || o.firstTs < firstTs))
            firstTs = o.firstTs;
    }

    Json toJson() const
    {
        return {{"files", files},      {"renamed", renamed}, {"copied", copied},     {"undone", undone},
                {"dated", dated},      {"flagged", flagged}, {"hours", hours},       {"by_day", byDay},
                {"by_month", byMonth}, {"ext", extensions},  {"evidence", evidence}, {"confidence", confidence},
                {"classes", classes},  {"first", firstTs}};
    }

    // A part of the summary that does not read counts as nothing.
    static Counts fromJson(const Json& j)
    {
        Counts c;
        auto number = [&](const char* key) {
            const auto it = j.find(key);
            return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
        };
        auto tally = [&](const char* key) {
            Tally t;
            if (const auto it = j.find(key); it != j.end() && it->is_object())
                for (const auto& [k, v] : it->items())
                    if (v.is_number_integer())
                        t[k] = v.get<std::int64_t>();
            return t;
        };
        c.files = number("files"), c.renamed = number("renamed"), c.copied = number("copied");
        c.undone = number("undone"), c.dated = number("dated"), c.flagged = number("flagged");
        if (const auto it = j.find("hours"); it != j.end() && it->is_array() && it->size() == 24)
            for (std::size_t h = 0; h < 24; ++h)
                c.hours[h] = (*it)[h].is_number_integer() ? (*it)[h].get<std::int64_t>() : 0;
        c.byDay = tally("by_day"), c.byMonth = tally("by_month"), c.extensions = tally("ext");
        c.evidence = tally("evidence"), c.confidence = tally("confidence"), c.classes = tally("classes");
        if (const auto it = j.find("first"); it != j.end() && it->is_string())
            c.firstTs = it->get<std::string>();
        return c;
    }
};

// The files one run placed (renamed or copied), undone since or not: not the
// files it made besides or the tags it set.
Counts countRun(Store& store, std::int64_t runId, bool copy, const std::string& started)
{
    Counts c;
    auto s = store.query("SELECT state, source, ts, date, date_source, confidence, doc_class FROM changes"
                         " WHERE run_id = ? AND state IN ('done', 'undone', 'undoing')"
                         " AND kind NOT IN ('created', 'output', 'tag')",
                         runId);
    while (s.step()) {
        ++c.files;
        ++(copy ? c.copied : c.renamed);
        c.undone += s.getText(0) != "done";
        ++c.extensions[extensionOf(s.getText(1))];
        std::string ts = s.getText(2);
        if (ts.empty())
            ts = started;
        int year, month, day, hour;
        if (parseTs(ts, year, month, day, hour)) {
            ++c.hours[static_cast<std::size_t>(hour)];
            ++c.byDay[ts.substr(0, 10)];
            ++c.byMonth[ts.substr(0, 7)];
            if (c.firstTs.empty() || ts < c.firstTs)
                c.firstTs = ts;
        }
        const std::string date = s.getText(3), level = s.getText(5);
        // Left undated or read with little certainty: the proposal marks it for review.
        c.flagged += date.empty() || level == "low";
        if (date.empty())
            continue;
        ++c.dated;
        const std::string source = s.getText(4), docClass = s.getText(6);
        ++c.evidence[source.empty() ? "unknown" : source];
        ++c.confidence[level.empty() ? "unknown" : level];
        ++c.classes[docClass.empty() ? "other" : docClass];
    }
    return c;
}

} // namespace

Json insightsReply(Store& store, const std::string& rangeKey, std::time_t now)
{
    history::Period range{"all", "All time", ""};
    Json ranges = Json::array();
    for (const history::Period& p : history::periods()) {
        ranges.push_back({{"key", p.key}, {"label", p.label}});
        if (p.key == rangeKey)
            range = p;
    }

    // Each run's counts, from its summary kept in the store, or counted from
    // its changes and kept (a run still going on is counted afresh).
    Counts all;
    std::int64_t runs = 0;
    {
        auto s = store.query("SELECT r.id, r.mode, r.started, r.state, i.summary FROM runs r"
                             " LEFT JOIN insight_runs i ON i.run_id = r.id WHERE r.started >= ?",
                             range.since);
        std::vector<std::pair<std::int64_t, Counts>> fresh;
        while (s.step()) {
            ++runs;
            if (const auto kept = s.getOptionalText(4)) {
                const Json summary = Json::parse(*kept, nullptr, false);
                if (summary.is_object()) {
                    all.add(Counts::fromJson(summary));
                    continue;
                }
            }
            Counts one = countRun(store, s.getInt(0), s.getText(1) == "copy", s.getText(2));
            all.add(one);
            if (s.getText(3) != "running")
                fresh.emplace_back(s.getInt(0), std::move(one));
        }
        if (!fresh.empty()) {
            Transaction t(store);
            auto keep = store.prepare("INSERT OR REPLACE INTO insight_runs (run_id, summary) VALUES (?, ?)");
            for (const auto& [id, counts] : fresh)
                keep.bind(id, counts.toJson().dump()).run();
            t.commit();
        }
    }
    const std::int64_t files = all.files, renamed = all.renamed, copied = all.copied, undone = all.undone,
                       dated = all.dated, flagged = all.flagged;
    const auto& hours = all.hours;
    const auto &byDay = all.byDay, &byMonth = all.byMonth, &extensions = all.extensions, &evidence = all.evidence,
               &classes = all.classes;
    auto confidence = all.confidence;
    const std::string& firstTs = all.firstTs;

    // Days for a week or a month, months for longer.
    const bool byDays = range.key == "week" || range.key == "month";
    std::vector<Point> points;
    if (byDays) {
        points = dayPoints(now, range.key == "week" ? 7 : 30);
    } else {
        const std::tm today = localOf(now);
        int year = today.tm_year + 1900, month = today.tm_mon + 1;
        if (range.key == "year") {
            month += 1; // the twelve months ending with this one
            year -= 1;
            if (month > 12) {
                month = 1;
                ++year;
            }
        } else {
            int y, m, d, h;
            if (parseTs(firstTs, y, m, d, h) && (y < year || (y == year && m < month))) {
                year = y;
                month = m;
            }
        }
        points = monthPoints(now, year, month, range.key != "year");
    }
    Json series = Json::array();
    for (Point& p : points) {
        const auto& counts = byDays ? byDay : byMonth;
        const auto it = counts.find(p.key);
        series.push_back(slice(p.label, it == counts.end() ? 0 : it->second, p.key));
    }

    const auto peakAt = std::max_element(hours.begin(), hours.end()); // the first of equal largest
    Json kinds = Json::array();
    if (renamed > 0)
        kinds.push_back(slice("Renamed in place", renamed));
    if (copied > 0)
        kinds.push_back(slice("Copied", copied));
    if (undone > 0)
        kinds.push_back(slice("Put back by an undo", undone));
    Json levels = Json::array();
    for (const char* level : {"high", "medium", "low"})
        if (const auto it = confidence.find(level); it != confidence.end()) {
            levels.push_back(slice(level, it->second));
            confidence.erase(it);
        }
    for (const auto& [level, value] : confidence)
        levels.push_back(slice(level, value));

    const std::tm local = localOf(now);
    return {
        {"range_label", range.label},
        {"updated",
         "on " + format(local, "%d %b %Y at %H:%M") + " from " + std::to_string(runs) + (runs == 1 ? " run" : " runs")},
        {"ranges", ranges},
        {"totals",
         {{"files", files},
          {"runs", runs},
          {"renamed", renamed},
          {"copied", copied},
          {"time_saved", history::timeSavedText(files)},
          {"time_basis", "The time saved is reckoned at " + std::to_string(history::kSecondsPerFile) +
                             " seconds a file: opening it, finding its date and typing its name by hand."}}},
        {"months", series},
        {"granularity", byDays ? "day" : "month"},
        {"hours", {{"values", hours}, {"peak", *peakAt > 0 ? "around " + hourText(int(peakAt - hours.begin())) : ""}}},
        {"kinds", kinds},
        {"extensions", ranked(extensions)},
        {"dating",
         {{"dated", dated},
          {"flagged", flagged},
          {"evidence", ranked(evidence)},
          {"confidence", levels},
          {"classes", ranked(classes)}}}};
}

} // namespace dw::engine::insights
