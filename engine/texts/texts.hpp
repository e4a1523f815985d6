#pragma once

#include "protocol/json.hpp"

#include <string>
#include <vector>

// The engine's interface texts, in British English.
namespace dw::engine::texts {

// The `groups` of `task_copy`: [{key, heading, blurb, rows: [{key, kind, label,
// description, button, value}]}].
const Json& taskCopyGroups();

// The Settings pages' groups of `settings_copy`: [{key, heading, blurb,
// rows: [{key, kind, label, description, button?}]}].
const Json& settingsCopyGroups();

// Every row key the application looks up in `task_copy`, and the groups it
// takes by key. Kept beside the texts so that a missing text shows in a test.
const std::vector<std::string>& appCopyKeys();
const std::vector<std::string>& appCopyGroups();

// Editor tab labels by section id.
const Json& sectionLabels();

// Chip phrase to its hover explanation.
const Json& chipHelp();

} // namespace dw::engine::texts
