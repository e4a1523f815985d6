#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace dw::engine::files {

// A file operation that did not happen; the text is for the user.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "name.ext" -> "name (n).ext" for n >= 2, as the proposal numbers names.
std::string numberedName(const std::string& name, int n);

// Moves `from` to `to` in one step, never replacing a file at `to`. Throws
// FileError; EEXIST is reported by returning false instead.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `source` to `name` in `folder`, taking the first free numbered name
// when the name is taken. Returns the final path.
std::filesystem::path renameInto(const std::filesystem::path& source, const std::filesystem::path& folder,
                                 const std::string& name);

// Copies `source` into `folder` under `name` (or the first free numbered name):
// the bytes go to a hidden temporary file in `folder`, are flushed to disk
// with the source's permissions and times, and only then get the final name,
// so no file is ever half-written under its final name and none is replaced.
// `beforePublish` runs with the temporary path and the content hash of the
// copy just before it is named; the journal records the hash there.
using BeforePublish = std::function<void(const std::filesystem::path& temporary, const std::string& hash)>;
std::filesystem::path copyInto(const std::filesystem::path& source, const std::filesystem::path& folder,
                               const std::string& name, const BeforePublish& beforePublish = {});

// The content hash copyInto reports (BLAKE2b-256, hex); empty when the file
// cannot be read.
std::string contentHash(const std::filesystem::path& file);

// The prefix of the temporary files copyInto leaves only if it is killed.
inline constexpr const char* kTemporaryPrefix = ".datewright-partial-";

} // namespace dw::engine::files
