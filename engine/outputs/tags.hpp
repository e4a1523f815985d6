#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dw::engine::outputs {

// The freedesktop tag attribute that file managers show.
inline constexpr const char* kTagAttribute = "user.xdg.tags";

// Adds `tag` to the file's comma-separated tags, keeping those it has. A
// link is never followed. Returns a note for the user when the tag could not
// be written (a file system without user attributes among them); nothing when
// it was written or was there already.
std::optional<std::string> addTag(const std::filesystem::path& file, const std::string& tag);

// The tag the confidence of an undated file's weakest reading gives it.
std::string confidenceColour(const std::string& confidence);

} // namespace dw::engine::outputs
