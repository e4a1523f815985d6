#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace dw::engine {

using GetEnv = std::function<const char*(const char* name)>;

// DATEWRIGHT_SETTINGS_DIR when set and non-empty, else $XDG_CONFIG_HOME/Datewright
// (an absolute XDG_CONFIG_HOME only, as the XDG rules ask), else
// $HOME/.config/Datewright. The result is absolute; nullopt when nothing is set.
std::optional<std::filesystem::path> resolveSettingsDir(const GetEnv& getEnv);
std::optional<std::filesystem::path> resolveSettingsDir(); // from the process environment

// Creates the folder and any missing parents with mode 0700 (existing ones are
// left as they are). Throws std::system_error naming the path that failed.
void ensureDirectory(const std::filesystem::path& dir);

} // namespace dw::engine
