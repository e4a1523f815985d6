#pragma once

#include "files/journal.hpp"
#include "files/operations.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace dw::engine::files {

// Copies `made` (a finished file outside the folder) into `folder` under
// `name`, or its first free numbered form, journalled as a file the run
// created before it gets its name: never half-written under the name, never
// replacing a file. Returns the final path; throws FileError, with the change
// marked failed once journalled.
std::filesystem::path publishCreated(const std::filesystem::path& made, const Folder& folder, const std::string& name,
                                     Journal& journal, std::int64_t runId, int& seq, const ChangeFacts& facts = {});

} // namespace dw::engine::files
