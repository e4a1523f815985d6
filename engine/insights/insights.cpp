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

    const std::int64_t runs = store.queryInt("SELECT COUNT(*) FROM runs WHERE started >= ?", range.since).value_or(0);

    // Every file a run of the range placed (renamed or copied), undone since or not.
    std::int64_t files = 0, renamed = 0, copied = 0, undone = 0, dated = 0, flagged = 0;
    std::array<std::int64_t, 24> hours{};
    std::map<std::string, std::int64_t> byDay, byMonth, extensions, evidence, classes;
    std::map<std::string, std::int64_t> confidence;
    std::string firstTs;
    {
        auto s = store.query("SELECT r.mode, c.state, c.source, c.ts, c.date, c.date_source, c.confidence,"
                             " c.doc_class, r.started FROM runs r JOIN changes c ON c.run_id = r.id"
                             " WHERE r.started >= ? AND c.state IN ('done', 'undone', 'undoing')"
                             " AND c.kind NOT IN ('created', 'output', 'tag')",
                             range.since);
        while (s.step()) {
            ++files;
            ++(s.getText(0) == "copy" ? copied : renamed);
            undone += s.getText(1) != "done";
            ++extensions[extensionOf(s.getText(2))];
            std::string ts = s.getText(3);
            if (ts.empty())
                ts = s.getText(8);
            int year, month, day, hour;
            if (parseTs(ts, year, month, day, hour)) {
                ++hours[static_cast<std::size_t>(hour)];
                ++byDay[ts.substr(0, 10)];
                ++byMonth[ts.substr(0, 7)];
                if (firstTs.empty() || ts < firstTs)
                    firstTs = ts;
            }
            const std::string date = s.getText(4), level = s.getText(6);
            // Left undated or read with little certainty: the proposal marks it for review.
            flagged += date.empty() || level == "low";
            if (date.empty())
                continue;
            ++dated;
            const std::string source = s.getText(5), docClass = s.getText(7);
            ++evidence[source.empty() ? "unknown" : source];
            ++confidence[level.empty() ? "unknown" : level];
            ++classes[docClass.empty() ? "other" : docClass];
        }
    }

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
