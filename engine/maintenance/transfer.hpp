#pragma once

#include "protocol/json.hpp"

#include <cstddef>
#include <functional>
#include <string>

namespace dw::engine {
class Context;
}

// The contents of settings and task files, and their imports. An import is
// checked whole before anything changes, backed up first, and applied in one
// transaction.
namespace dw::engine::maintenance {

inline constexpr std::size_t kMaxImportBytes = 16u << 20;
inline constexpr int kFileVersion = 1;
inline constexpr int kSettingsSchema = 1;

// Every setting and the task library. `hasKey` only records that an AI key
// was stored; the key never leaves the keyring.
Json settingsPayload(Context& context, bool hasKey);
// The task library alone.
Json presetsPayload(Context& context);

// Forgets every acknowledged privacy warning, inside the caller's transaction.
using ForgetWarnings = std::function<void(Context&)>;

// Each returns the text to show, or throws MethodError and changes nothing.
// Network features always arrive switched off, and their warnings must be
// acknowledged again.
std::string importSettings(Context& context, const Json& payload, const ForgetWarnings& forgetWarnings);
std::string importPresets(Context& context, const Json& payload);

} // namespace dw::engine::maintenance
