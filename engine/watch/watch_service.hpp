#pragma once

#include "naming/namer.hpp"
#include "protocol/json.hpp"
#include "watch/watcher.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace dw::engine {
class SchemaSteps;
class Store;
} // namespace dw::engine

namespace dw::engine::watch {

// The watch tables (one schema step of the store).
void addSchemaSteps(SchemaSteps& steps);

// The cloud service that syncs `folder` ("" for none): the sync roots of the
// common clients and FUSE mounts (rclone, GVFS, OneDrive clients).
std::string cloudService(const std::filesystem::path& folder);
// Placeholders and partial files in a cloud folder.
int cloudWaiting(const std::filesystem::path& folder);

// The real path of a folder offered for watching; throws MethodError for
// anything but a directory, for "/", the home folder itself, system trees
// and the engine's own folders.
std::filesystem::path checkedFolder(const std::string& path, const std::filesystem::path& settingsDir);

// The task named for a watched folder ("" for the active one); none when the
// path is not watched.
std::optional<std::string> folderPreset(Store& store, const std::string& path);

// How arrivals in a folder are named: the folder's task, else the active one.
struct Recipe {
    naming::NamingOptions naming;
    std::string task;
};

// The watch list and its watcher. The list lives in the store; the request
// thread changes it, the watcher's thread renames arrivals with its own
// connection to the store and journals each run as History shows it.
class WatchService {
public:
    WatchService(Store& store, std::filesystem::path settingsDir, std::chrono::milliseconds settle);
    ~WatchService();

    // Request thread. Each returns nothing; state() gives the wire form.
    void add(Store& store, const std::vector<std::string>& paths);
    void setEnabled(Store& store, const std::string& path, bool enabled);
    void setPreset(Store& store, const std::string& path, const std::string& preset);
    void remove(Store& store, const std::string& path);
    Json state(Store& store);

    // The tasks each folder's arrivals are named with, keyed by the folder's
    // preset ("" for the active task); refreshed by every watch method.
    void setRecipes(std::map<std::string, Recipe> byPreset);

    // Re-reads the list and makes the watcher watch its enabled folders.
    void sync(Store& store);

    Watcher& watcher() { return *watcher_; }

private:
    void arrived(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files);

    std::filesystem::path settingsDir_;
    std::unique_ptr<Store> connection_; // the watcher thread's
    std::mutex mutex_;                  // guards the fields below
    std::map<std::string, Recipe> recipes_;
    std::map<std::filesystem::path, std::string> presets_; // enabled folders → preset
    std::map<std::filesystem::path, std::string> problems_;
    std::set<std::tuple<std::uint64_t, std::uint64_t, std::int64_t>> renamed_; // dev, ino, mtime
    std::unique_ptr<Watcher> watcher_;
};

} // namespace dw::engine::watch
