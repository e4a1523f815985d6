#pragma once

#include <nlohmann/json.hpp>

#include <ctime>
#include <string>

namespace dw::engine {
class Store;
}

namespace dw::engine::insights {

using Json = nlohmann::json;

// Lists of the reply are cut to their largest rows.
inline constexpr std::size_t kRankedRows = 10;

// The reply of `insights` for a range key ("week", "month", "year" or "all";
// an unknown key reads as "all"), counted from the journal as of `now`:
// the files a run placed (renamed or copied), by day or month, hour, kind,
// extension, where the date came from, how sure it was and document class.
Json insightsReply(Store& store, const std::string& rangeKey, std::time_t now);

} // namespace dw::engine::insights
