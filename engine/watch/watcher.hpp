#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace dw::engine::watch {

// Whether a name is one a watcher never takes: hidden files, partial
// downloads and lock files.
bool isTransientName(const std::string& name);

// Watches folders with inotify on its own thread and hands over each file
// once it has stopped changing for `settle`. Nothing polls: the thread sleeps
// in poll() until an event arrives or a pending file's settle time is up.
class Watcher {
public:
    // Called on the watcher's thread with the settled files of one folder.
    using Arrivals =
        std::function<void(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files)>;

    Watcher(std::chrono::milliseconds settle, Arrivals arrivals);
    ~Watcher(); // stops the thread and waits for it
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Makes the watched set exactly `folders`. Returns, per folder that could
    // not be watched, the reason (an inotify limit reached, a missing folder).
    std::map<std::filesystem::path, std::string> setFolders(const std::set<std::filesystem::path>& folders);

    // Paths the engine itself writes (a new name, a sidecar, a filed copy):
    // events on them are dropped, so they are never taken as arrivals.
    void ignore(const std::filesystem::path& path);

    // Folders that were deleted or moved away while watched.
    std::set<std::filesystem::path> lost() const;

    // Files waiting for their settle time (for tests and status).
    std::size_t pending() const;

    // Blocks until no file is pending and no batch is being handled, or
    // `limit` has passed; false on time-out.
    bool waitIdle(std::chrono::milliseconds limit) const;

private:
    struct Pending {
        std::filesystem::path folder;
        std::chrono::steady_clock::time_point due;
        std::uintmax_t size = 0;
        std::int64_t mtime = 0;
    };
    void run();
    void handleEvents();
    void takeSettled();
    void wake();
    void note(const std::filesystem::path& folder, const std::filesystem::path& file);

    std::chrono::milliseconds settle_;
    Arrivals arrivals_;
    int inotify_ = -1;
    int wakeFd_ = -1;

    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    std::map<int, std::filesystem::path> byDescriptor_;
    std::map<std::filesystem::path, int> byFolder_;
    std::set<std::filesystem::path> lost_;
    std::map<std::filesystem::path, Pending> pending_;
    std::map<std::filesystem::path, std::chrono::steady_clock::time_point> ignored_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace dw::engine::watch
