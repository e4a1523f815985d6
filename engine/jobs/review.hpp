#pragma once

#include "protocol/json.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::jobs {

struct ScanRow;

// The review triggers in force for a plan: the task's own when it overrides
// the global ones (`review_override`), else the `global_review_triggers`
// setting. Each is keyed "undated", "locked", "duplicate", "damaged",
// "non_english" or "sensitive", with `enabled`, `token_front`, `token_end`,
// `catalogue` and `tag_color`.
Json effectiveReviewTriggers(const Json& config, const Json& globalTriggers);

// Whether a trigger is switched on, and one of its Boolean fields.
bool triggerOn(const Json& triggers, std::string_view key);
bool triggerField(const Json& triggers, std::string_view key, std::string_view field);

// What a text gives away: written in another language than English (when its
// language can be told at all), or
// personal identifiers (bank account numbers that pass their check, card
// numbers that pass theirs, social security or national insurance numbers).
bool looksNonEnglish(std::string_view text);
bool holdsPersonalIdentifiers(std::string_view text);

// Sets each row's `triggered`: the keys of the switched-on triggers its file
// meets, but for "undated", which follows the row's date. Files of equal size
// are compared by content for "duplicate"; a row's content hash is kept.
void markReviews(std::vector<ScanRow>& rows, const Json& triggers);

} // namespace dw::engine::jobs
