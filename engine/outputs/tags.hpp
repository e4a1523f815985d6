#pragma once

#include "files/journal.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace dw::engine::outputs {

using files::kTagAttribute;

struct TagOutcome {
    bool added = false;              // false also when the file had the tag already
    std::optional<std::string> note; // why it could not be written, for the user
};

// Adds `tag` to the file's comma-separated tags, keeping those it has. A
// link is never followed. A file system without user attributes is a note,
// not a failure.
TagOutcome addTag(const std::filesystem::path& file, const std::string& tag);

// The tag the confidence of an undated file's weakest reading gives it.
std::string confidenceColour(const std::string& confidence);

} // namespace dw::engine::outputs
