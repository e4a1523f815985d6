#pragma once

#include <filesystem>
#include <string_view>

namespace dw::engine {
class Context;
}

namespace dw::engine::maintenance {

// The folder under the settings folder that holds the engine's backups,
// created (mode 0700) when missing.
std::filesystem::path backupFolder(Context& context);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`, so a reader sees the old file or the whole new one.
// Throws std::system_error.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Saves the settings and the task library, as an export would, into the
// backup folder before `reason` ("import", "reset") changes them. Returns the
// file written; throws std::system_error when it cannot be written.
std::filesystem::path backUp(Context& context, std::string_view reason);

} // namespace dw::engine::maintenance
