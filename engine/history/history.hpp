#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace dw::engine {
class Store;
}

namespace dw::engine::history {

using Json = nlohmann::json;

// The periods the journal is shown by; "week" is always one of them. `since`
// is the earliest start ("yyyy-MM-ddTHH:mm:ss", local time) a run of the period
// has, empty for all time.
struct Period {
    std::string key, label, since;
};
std::vector<Period> periods();
// The period of `key`; an unknown key reads as "week".
Period period(const std::string& key);

// Lists are capped; the counts beside them tell the whole.
inline constexpr int kRunsListed = 50;
inline constexpr int kRecentListed = 20;
// Files of a period looked at for a re-run, newest first.
inline constexpr int kRerunLimit = 10000;

// The reply of `history` for a period key.
Json historyReply(Store& store, const std::string& periodKey);
// The reply of `run_detail`: the run's file changes, or a message.
Json runDetail(Store& store, std::int64_t runId);
// The rows of `changes`: every change of the period, oldest first.
Json changeRows(Store& store, const std::string& periodKey);
// The period's files still on disk, under their present names.
std::vector<std::string> rerunPaths(Store& store, const std::string& periodKey);
// Forgets every run that is over; returns how many.
int clearHistory(Store& store);

// The journal's all-time totals of `dashboard`: has_data, dated and totals
// (files, runs, time_saved, time_basis).
Json journalTotals(Store& store);
// The time one file takes by hand: open it, find its date, type a name.
inline constexpr std::int64_t kSecondsPerFile = 30;
// "about 3 hours": the time `files` renamed by hand would have taken.
std::string timeSavedText(std::int64_t files);

// Reads "run" as the journal's run id; 0 when it is not one.
std::int64_t runIdOf(const std::string& text);

} // namespace dw::engine::history
