#pragma once

#include "base/content_hash.hpp"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dw::engine::files {

// A file operation that did not happen; the text is for the user.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "name.ext" -> "name (n).ext" for n >= 2, as the proposal numbers names.
std::string numberedName(const std::string& name, int n);

// An open folder that every write goes through, so a link swapped in for one
// of its parts after it was opened cannot redirect a write.
class Folder {
public:
    Folder() = default;
    Folder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    ~Folder();
    Folder(Folder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    // `root` itself (links on its way are the caller's choice), then each
    // part of `relDir` below it without following a link; with `create`,
    // missing parts are made. Throws FileError, also when a part is a link.
    static Folder open(const std::filesystem::path& root, const std::string& relDir = {}, bool create = false);
    // The same below this folder.
    Folder below(const std::string& relDir, bool create = false) const;

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// Moves `from` to `to` in one step, never replacing a file at `to`. Throws
// FileError; EEXIST is reported by returning false instead.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// The same for two entries of one open folder.
bool renameNoReplace(const Folder& folder, const std::string& from, const std::string& to);

// Renames the entry `sourceName` of `folder` to `name` there, taking the first
// free numbered name when the name is taken. An entry that is a link is
// refused. Returns the final path. With `flushFolder` false the caller flushes
// the folder (once for many renames) before it relies on the new name.
std::filesystem::path renameInto(const Folder& folder, const std::string& sourceName, const std::string& name,
                                 bool flushFolder = true);
// The same for a path: its folder is opened as it stands.
std::filesystem::path renameInto(const std::filesystem::path& source, const std::filesystem::path& folder,
                                 const std::string& name);

// Copies `source` into `folder` under `name` (or the first free numbered name):
// the bytes go to a hidden temporary file in `folder`, are flushed to disk
// with the source's permissions and times, and only then get the final name,
// so no file is ever half-written under its final name and none is replaced.
// `beforePublish` runs with the temporary path and the content hash of the
// copy just before it is named; the journal records the hash there.
using BeforePublish = std::function<void(const std::filesystem::path& temporary, const std::string& hash)>;
std::filesystem::path copyInto(const std::filesystem::path& source, const Folder& folder, const std::string& name,
                               const BeforePublish& beforePublish = {});
std::filesystem::path copyInto(const std::filesystem::path& source, const std::filesystem::path& folder,
                               const std::string& name, const BeforePublish& beforePublish = {});

// A copy written to a hidden temporary file of its folder, not yet named.
// Its descriptor stays open until the copy is flushed.
class TemporaryCopy {
public:
    TemporaryCopy() = default;
    ~TemporaryCopy();
    TemporaryCopy(TemporaryCopy&& other) noexcept;
    TemporaryCopy& operator=(TemporaryCopy&& other) noexcept;

    const std::string& name() const { return name_; }
    const std::string& hash() const { return hash_; }
    std::uintmax_t size() const { return size_; }
    bool empty() const { return name_.empty(); }

    // Makes the temporary file for `source` in `folder` (one folder's entries
    // are best made from one thread). Throws FileError, leaving nothing.
    static TemporaryCopy create(const std::filesystem::path& source, const Folder& folder);
    // Writes the bytes (a reflink or a copy inside the kernel for large files),
    // the source's permissions and times; the write to disk is started, not
    // awaited. Throws FileError.
    void fill();
    // create() and fill().
    static TemporaryCopy write(const std::filesystem::path& source, const Folder& folder);
    // Waits until the copy is on disk. Throws FileError.
    void flush();
    // flush() for a copy whose whole file system was flushed after it was
    // written (flushFileSystem).
    void flushed();
    // Removes the temporary file (a copy that will not be named).
    void discard();
    // The copy got its final name: nothing is removed any more.
    void release();

private:
    const Folder* folder_ = nullptr;
    std::filesystem::path source_;
    std::string name_;
    std::string hash_;
    std::uintmax_t size_ = 0;
    int fd_ = -1;
};

// Waits until everything written to the file system holding `folder` is on
// disk: one call for many small copies. False when the file system reports a
// failed write (which copy it hit, only each copy's flush() tells).
bool flushFileSystem(const Folder& folder);

// copyInto reports the same content hash.
using dw::engine::contentHash;

// The prefix of the temporary files copyInto leaves only if it is killed.
inline constexpr const char* kTemporaryPrefix = ".datewright-partial-";

// Writes all of `bytes` to the open file `fd`, flushes it to disk and closes
// it; false when any of that failed.
bool writeAllAndFlush(int fd, std::string_view bytes);

// Removes the temporary copies left in `folder` (not below it, and never
// through a link); returns how many.
int removeTemporaries(const std::filesystem::path& folder);

} // namespace dw::engine::files
