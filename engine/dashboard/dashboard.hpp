#pragma once

#include "protocol/json.hpp"

#include <cstdint>
#include <string>

namespace dw::engine {
class Store;
}

namespace dw::engine::dashboard {

// The home pane's reply: greeting, name, the journal's totals, this week's
// files, the dated count and the latest renames. `now` is local time,
// "yyyy-MM-ddTHH:mm:ss", as the journal writes it.
Json dashboardReply(Store& store, const std::string& now, const std::string& userName);

// The greeting sentence and emoji for the hour of the day (0-23).
Json greetingFor(int hour);

// "about 3 hours": the time `files` renamed by hand would have taken.
std::string timeSavedText(std::int64_t files);

// The first day (Monday) of the week holding `now`, as "yyyy-MM-dd".
std::string weekStart(const std::string& now);

// The user's full name from the account database, or "".
std::string accountName();

} // namespace dw::engine::dashboard
