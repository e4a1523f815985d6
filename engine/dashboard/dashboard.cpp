/*
 * Builds the home pane's JSON from journal queries that share one condition for which changes
 * count. The greeting and the start of the week both come from the caller's `now`, so nothing here
 * reads the clock. The user's name is passed in as well; looking it up in the account database is
 * a separate call.
 */
#include "dashboard/dashboard.hpp"

#include "history/history.hpp"

#include "store/store.hpp"

#include <chrono>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace dw::engine::dashboard {
namespace {

// A file counts once it was renamed or copied and that still stands.
constexpr const char* kPlaced = "c.state = 'done' AND c.kind IN ('rename', 'copy')";
constexpr int kRecentRows = 8;
// The time one file takes by hand: open it, find its date, type a name.
constexpr std::int64_t kSecondsPerFile = 30;

std::string fileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

// The three tests leave 23 to 4, and any number outside the day, to the plain "Hello".
Json greetingFor(int hour)
{
    if (hour >= 5 && hour < 12)
        return {{"text", "Good morning"}, {"emoji", "\u2600\ufe0f"}};
    if (hour >= 12 && hour < 18)
        return {{"text", "Good afternoon"}, {"emoji", "\U0001F324\ufe0f"}};
    if (hour >= 18 && hour < 23)
        return {{"text", "Good evening"}, {"emoji", "\U0001F319"}};
    return {{"text", "Hello"}, {"emoji", "\U0001F989"}};
}

std::string timeSavedText(std::int64_t files)
{
    return history::timeSavedText(files); // History and the home pane word it alike
}

// Text that does not parse, or names no real day such as 2023-02-30, comes back cut to its first
// ten characters.
std::string weekStart(const std::string& now)
{
    using namespace std::chrono;
    int y = 0;
    unsigned m = 0, d = 0;
    if (now.size() < 10 || std::sscanf(now.c_str(), "%d-%u-%u", &y, &m, &d) != 3)
        return now.substr(0, 10);
    const year_month_day day{year{y}, month{m}, std::chrono::day{d}};
    if (!day.ok())
        return now.substr(0, 10);
    const sys_days days{day};
    const weekday wd{days};
    // Weekday subtraction wraps to 0 to 6 days, so a Sunday goes back six: 2024-03-10 gives
    // 2024-03-04.
    const year_month_day monday{days - (wd - Monday)};
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", int(monday.year()), unsigned(monday.month()),
                  unsigned(monday.day()));
    return out;
}

std::string accountName()
{
    // The strings that `entry` points to live in this buffer, so the name is copied out before it
    // goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_gecos)
        return {};
    std::string gecos = found->pw_gecos;
    // The name is the part before the first comma; with no comma, the whole field is kept.
    return gecos.substr(0, gecos.find(','));
}

Json dashboardReply(Store& store, const std::string& now, const std::string& userName)
{
    // The condition uses the alias `c`, so every query it joins must name the table `changes c`.
    const std::string placed = kPlaced;
    const std::int64_t files = store.queryInt("SELECT COUNT(*) FROM changes c WHERE " + placed).value_or(0);
    const std::int64_t runs = store.queryInt("SELECT COUNT(*) FROM runs").value_or(0);
    const std::int64_t dated =
        store.queryInt("SELECT COUNT(*) FROM changes c WHERE c.date <> '' AND " + placed).value_or(0);
    // A bare date sorts before any timestamp of that day, so Monday from 00:00:00 is included.
    // There is no upper bound.
    const std::int64_t week =
        store.queryInt("SELECT COUNT(*) FROM changes c WHERE c.ts >= ? AND " + placed, weekStart(now)).value_or(0);

    Json recent = Json::array();
    auto rows = store.query("SELECT c.ts, c.source, c.target, c.kind FROM changes c WHERE " + placed +
                                " ORDER BY c.id DESC LIMIT ?",
                            kRecentRows);
    while (rows.step()) {
        std::string when = rows.getText(0);
        // "2024-03-04T09:15:00" becomes "2024-03-04 09:15"; anything shorter than 16 characters is
        // shown as stored.
        if (when.size() >= 16)
            when = when.substr(0, 10) + " " + when.substr(11, 5);
        recent.push_back({{"when", when},
                          {"old", fileName(rows.getText(1))},
                          {"new", fileName(rows.getText(2))},
                          {"kind", rows.getText(3)},
                          {"path", rows.getText(2)}});
    }

    // Noon stands in when `now` is too short to hold an hour, which gives "Good afternoon".
    int hour = 12;
    if (now.size() >= 13)
        hour = std::atoi(now.substr(11, 2).c_str());
    // `has_data` looks at runs, not files, so a run that placed nothing still counts as data.
    return {{"greeting", greetingFor(hour)},
            {"name", userName},
            {"has_data", runs > 0},
            {"dated", dated},
            {"totals",
             {{"files", files},
              {"runs", runs},
              {"time_saved", timeSavedText(files)},
              {"time_basis", "Counted at " + std::to_string(kSecondsPerFile) +
                                 " seconds a file: opening it, finding its date and typing its name by hand."}}},
            {"week", {{"files", week}}},
            {"recent", recent}};
}

} // namespace dw::engine::dashboard
