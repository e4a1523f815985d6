#pragma once

#include "documents/reader.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::jobs {

struct WalkedFile {
    documents::FileFacts facts;
    std::string relDir; // folder of the file relative to the dropped folder; "" at its top or for a dropped file
};

struct WalkOptions {
    // A file changed less than this long before the walk may still be written
    // and is left out (for watched folders); 0: every file is taken as it is.
    std::chrono::seconds settle{0};
    // Folders never walked nor listed: the engine's own settings and caches.
    std::vector<std::filesystem::path> keepOut;
    std::time_t now = 0; // 0: the clock at the start of the walk
    const std::atomic<bool>* stop = nullptr;
    std::function<void(std::size_t found)> progress; // called now and then
};

struct WalkResult {
    std::vector<WalkedFile> files;
    std::vector<std::string> errors; // one line per path that could not be listed or read
};

// Names the walk leaves alone: hidden files and folders, partial downloads
// (.part, .crdownload, .download, .partial) and Office lock files (~$…).
bool isSkippedName(std::string_view name);

// Lists the files under the given files and folders, depth first in name order,
// each file once. The given paths are followed where they lead; below them the
// walk never follows a link to a folder, and a link to a file counts only when
// the file lies outside the given folders (it is listed under the link's name).
// A link to a folder outside them, a folder more than 256 levels down and a
// folder of `keepOut` are each a line in `errors`, as are, with `settle`,
// files still being written.
WalkResult walk(const std::vector<std::string>& paths, const WalkOptions& options = {});

// The engine's own folders, for WalkOptions::keepOut: the settings folder
// and the cache folder.
std::vector<std::filesystem::path> engineFolders(const std::filesystem::path& settingsDir);

// Size, identity and times of a file (following links); false when it cannot
// be examined.
bool examine(const std::string& path, documents::FileFacts& facts, int& error);
// The same for `name` in the open folder `dirFd`; `path` is recorded.
// Without `followLinks` a link is examined itself; `mode` gets the file's type
// and permissions.
bool examineAt(int dirFd, const std::string& name, const std::string& path, documents::FileFacts& facts, int& error,
               bool followLinks = true, std::uint32_t* mode = nullptr);

// Whether `inner` is `outer` or lies below it, compared by path components.
bool pathWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

} // namespace dw::engine::jobs
