#pragma once

#include "documents/reader.hpp"

#include <atomic>
#include <chrono>
#include <ctime>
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
    // A file changed less than this long before the walk may still be written.
    std::chrono::seconds settle{2};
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
// each file once. Symbolic links are followed, but a folder already visited is
// not entered again, so link loops end. Files still being written are left out
// with a line in `errors`.
WalkResult walk(const std::vector<std::string>& paths, const WalkOptions& options = {});

// Size, identity and times of a file (following links); false when it cannot
// be examined.
bool examine(const std::string& path, documents::FileFacts& facts, int& error);
// The same for `name` in the open folder `dirFd`; `path` is recorded.
bool examineAt(int dirFd, const std::string& name, const std::string& path, documents::FileFacts& facts, int& error);

} // namespace dw::engine::jobs
