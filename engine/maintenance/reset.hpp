#pragma once

#include "maintenance/transfer.hpp"

#include <string>

namespace dw::engine {
class Context;
}

namespace dw::engine::maintenance {

// Resets one area: "presets", "warnings", "onboarding", "auto_setup",
// "permissions" or "everything". Returns the text to show; throws MethodError
// for an unknown area, and refuses "everything" while the journal still holds
// a change that recovery must settle. Settings and tasks are backed up before
// a reset changes them, apart from "everything", which forgets the backups too.
std::string reset(Context& context, const std::string& what, const ForgetWarnings& forgetWarnings);

} // namespace dw::engine::maintenance
