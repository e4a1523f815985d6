/*
 * Watches folders for new documents and renames them in place by the recipe of each folder's
 * preset. The folder list lives in the database, and each change to it ends in sync, which hands
 * the enabled folders to the Watcher. The Watcher calls arrived with new files, which scans them,
 * renames them and records the result for state to report. Requests bring their own Store, while
 * arrived writes through connection_. mutex_ guards the presets, recipes, problems and renamed
 * files that both sides share.
 */
#include "watch/watch_service.hpp"

#include "files/run.hpp"
#include "jobs/run_job.hpp"
#include "jobs/scan_job.hpp"
#include "jobs/walk.hpp"
#include "protocol/method_error.hpp"
#include "store/schema.hpp"
#include "store/store.hpp"
#include "tasks/store.hpp"

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace dw::engine::watch {

namespace fs = std::filesystem;

namespace {

// Used both to prune the table in arrived and to limit what state reads.
constexpr int kRecentKept = 20;

// Resolved through symbolic links so that it compares equal to the canonical paths checkedFolder
// works with. Empty when HOME is unset or empty; the raw value when it cannot be resolved.
fs::path homeFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    std::error_code error;
    fs::path real = fs::canonical(home, error);
    return error ? fs::path(home) : real;
}

// With the home folder /home/user, /home/user/Downloads becomes ~/Downloads. The home folder
// itself and paths outside it stay in full.
std::string homeRelative(const fs::path& path)
{
    const fs::path home = homeFolder();
    if (!home.empty() && jobs::pathWithin(path, home) && path != home)
        return "~/" + path.lexically_relative(home).string();
    return path.string();
}

} // namespace

void addSchemaSteps(SchemaSteps& steps)
{
    steps.add(9, [](Store& store) {
        // No foreign key ties the two tables, so remove has to delete from both. The index on path
        // and id serves the newest-first reading in state and the pruning in arrived.
        store.execScript("CREATE TABLE watch_folders ("
                         " path TEXT PRIMARY KEY,"
                         " position INTEGER NOT NULL,"
                         " enabled INTEGER NOT NULL DEFAULT 1,"
                         " preset TEXT NOT NULL DEFAULT '',"
                         " rename_count INTEGER NOT NULL DEFAULT 0);"
                         "CREATE TABLE watch_recent ("
                         " id INTEGER PRIMARY KEY,"
                         " path TEXT NOT NULL,"
                         " ts TEXT NOT NULL,"
                         " old TEXT NOT NULL,"
                         " new TEXT NOT NULL);"
                         "CREATE INDEX watch_recent_by_path ON watch_recent(path, id);");
    });
}

// Names the sync service a folder belongs to, or gives an empty string. The mount type is tried
// first; after that the folder and its parents are searched upwards, so the nearest marker or
// telling name decides.
std::string cloudService(const fs::path& folder)
{
    // The FUSE mount the folder lies on, by the longest mount point.
    std::ifstream mounts("/proc/self/mounts");
    std::string device, point, type, rest;
    std::size_t best = 0;
    std::string mountType;
    // getline takes the rest of each line, so the next round starts at a new device.
    while (mounts >> device >> point >> type && std::getline(mounts, rest)) {
        // Every path lies under "/", so the longest mount point has to win. On equal length the
        // later line wins, as a later mount covers an earlier one at the same place.
        if (jobs::pathWithin(folder, point) && point.size() >= best) {
            best = point.size();
            mountType = type;
        }
    }
    if (mountType == "fuse.rclone")
        return "rclone";
    if (mountType == "fuse.gvfsd-fuse" || folder.string().find("/gvfs/") != std::string::npos)
        return "GVFS";
    if (mountType == "fuse.onedriver")
        return "OneDrive";
    // The sync roots of the desktop clients, by their marker files or names.
    for (fs::path dir = folder; !dir.empty(); dir = dir.parent_path()) {
        std::error_code error;
        if (fs::exists(dir / ".dropbox", error) || fs::exists(dir / ".dropbox.cache", error))
            return "Dropbox";
        // A folder that cannot be listed sets error and skips the loop, leaving its name to be
        // tried below.
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // Both clients keep such a database, so the folder's name tells them apart: "ownCloud"
            // in it gives ownCloud, and anything else gives Nextcloud.
            if ((name.starts_with(".sync_") || name.starts_with("._sync_")) && name.ends_with(".db"))
                return dir.filename().string().find("ownCloud") != std::string::npos ? "ownCloud" : "Nextcloud";
        }
        const std::string name = dir.filename().string();
        if (name.starts_with("OneDrive"))
            return "OneDrive";
        if (name.starts_with("Nextcloud"))
            return "Nextcloud";
        if (name.starts_with("ownCloud"))
            return "ownCloud";
        if (name == "Dropbox")
            return "Dropbox";
        // The parent of "/" is "/" again, so an absolute path would never become empty and end the
        // loop.
        if (dir == dir.parent_path())
            break;
    }
    return "";
}

// Counts the unfinished transfers directly inside the folder, not in its subfolders. A listing
// error ends the count early and keeps what was found so far.
int cloudWaiting(const fs::path& folder)
{
    int waiting = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The sync client's own database and its companions are not documents on their way.
        if (name.starts_with(".sync_") || name.starts_with("._sync_"))
            continue;
        if (isTransientName(name) && name != ".dropbox" && name != ".dropbox.cache" &&
            (name.ends_with(".nextcloud") || name.ends_with(".owncloud") || name.starts_with(".~") ||
             name.ends_with(".part") || name.ends_with(".partial") || name.ends_with(".tmp")))
            ++waiting;
    }
    return waiting;
}

// No value means the folder is not watched; an empty string means it is watched without a preset
// of its own.
std::optional<std::string> folderPreset(Store& store, const std::string& path)
{
    auto rows = store.query("SELECT preset FROM watch_folders WHERE path = ?", path);
    if (!rows.step())
        return std::nullopt;
    return rows.getText(0);
}

// Returns the canonical path under which a folder is stored, or throws a MethodError with the
// reason it cannot be watched.
fs::path checkedFolder(const std::string& path, const fs::path& settingsDir)
{
    if (path.empty() || path.front() != '/')
        throw MethodError("\"" + path + "\" is not a full path to a folder.");
    std::error_code error;
    // Resolving links first makes the tests below judge the real place: a link in the home folder
    // that leads to /etc is refused as /etc.
    const fs::path real = fs::canonical(path, error);
    if (error)
        throw MethodError("\"" + path + "\" cannot be found.");
    if (!fs::is_directory(real, error))
        throw MethodError("\"" + path + "\" is not a folder; only folders can be watched.");
    if (real == real.root_path())
        throw MethodError("The whole computer cannot be watched; choose the folder documents land in.");
    if (real == homeFolder())
        throw MethodError("The home folder itself cannot be watched; choose a folder inside it, such as Downloads.");
    static const char* const kSystem[] = {"/bin",   "/boot",   "/dev",  "/etc",  "/lib",  "/lib32",
                                          "/lib64", "/libx32", "/proc", "/sbin", "/snap", "/sys",
                                          "/usr",   "/var",    "/opt",  "/srv",  "/root"};
    for (const char* system : kSystem)
        if (jobs::pathWithin(real, system))
            throw MethodError("\"" + real.string() + "\" is a system folder and cannot be watched.");
    // /run is closed except for the places where GVFS shares and removable media are mounted.
    if (jobs::pathWithin(real, "/run") && real.string().find("/gvfs/") == std::string::npos &&
        !jobs::pathWithin(real, "/run/media"))
        throw MethodError("\"" + real.string() + "\" is a system folder and cannot be watched.");
    // Checked both ways: a folder inside the engine's own would be wrong to watch, and so would
    // one that contains them.
    for (const fs::path& own : jobs::engineFolders(settingsDir))
        if (jobs::pathWithin(real, own) || jobs::pathWithin(own, real))
            throw MethodError("\"" + real.string() + "\" holds Datewright's own files and cannot be watched.");
    return real;
}

// The service opens its own connection from the store, so arrived does not use the one that
// requests pass in. sync comes last because it needs the Watcher.
WatchService::WatchService(Store& store, fs::path settingsDir, std::chrono::milliseconds settle)
    : settingsDir_(std::move(settingsDir)), connection_(store.connect())
{
    watcher_ = std::make_unique<Watcher>(
        settle, [this](const fs::path& folder, const std::vector<fs::path>& files) { arrived(folder, files); });
    sync(store);
}

WatchService::~WatchService()
{
    watcher_.reset(); // before the connection it writes through
}

// All or nothing: every path is checked before the first insert, so one bad path leaves the list
// as it was.
void WatchService::add(Store& store, const std::vector<std::string>& paths)
{
    if (paths.empty())
        throw MethodError("Choose a folder to watch.");
    std::vector<fs::path> folders;
    for (const std::string& path : paths) {
        const fs::path real = checkedFolder(path, settingsDir_);
        const bool listed =
            store.queryInt("SELECT COUNT(*) FROM watch_folders WHERE path = ?", real.string()).value_or(0) > 0;
        // Two given paths can resolve to the same folder, which the table cannot yet show and its
        // primary key would reject.
        bool twice = false;
        for (const fs::path& f : folders)
            twice = twice || f == real;
        if (listed || twice)
            throw MethodError("\"" + real.string() + "\" is already watched.");
        folders.push_back(real);
    }
    Transaction transaction(store);
    for (const fs::path& real : folders) {
        // Asked anew for each folder so that it sees the insert before it: after a highest
        // position of 3, two new folders get 4 and 5. An empty table starts at 1.
        const std::int64_t position =
            store.queryInt("SELECT COALESCE(MAX(position), 0) + 1 FROM watch_folders").value_or(1);
        store.exec("INSERT INTO watch_folders(path, position) VALUES (?, ?)", real.string(), position);
    }
    transaction.commit();
    sync(store);
}

// Pausing keeps the folder's row, count and recent renames; sync merely leaves it out of the
// watched set. The path must be spelt as it is stored, in canonical form.
void WatchService::setEnabled(Store& store, const std::string& path, bool enabled)
{
    if (store.queryInt("SELECT COUNT(*) FROM watch_folders WHERE path = ?", path).value_or(0) == 0)
        throw MethodError("\"" + path + "\" is not watched.");
    store.exec("UPDATE watch_folders SET enabled = ? WHERE path = ?", enabled ? 1 : 0, path);
    sync(store);
}

// The preset's name is not checked against the recipes. arrived falls back to the recipe with the
// empty name when it finds no match.
void WatchService::setPreset(Store& store, const std::string& path, const std::string& preset)
{
    if (store.queryInt("SELECT COUNT(*) FROM watch_folders WHERE path = ?", path).value_or(0) == 0)
        throw MethodError("\"" + path + "\" is not watched.");
    store.exec("UPDATE watch_folders SET preset = ? WHERE path = ?", preset, path);
    sync(store);
}

// A path that is not listed deletes nothing and raises no error, unlike in setEnabled and
// setPreset.
void WatchService::remove(Store& store, const std::string& path)
{
    Transaction transaction(store);
    store.exec("DELETE FROM watch_folders WHERE path = ?", path);
    store.exec("DELETE FROM watch_recent WHERE path = ?", path);
    transaction.commit();
    sync(store);
}

// Replaces the whole map. A batch that arrived has already begun keeps the recipe it copied.
void WatchService::setRecipes(std::map<std::string, Recipe> byPreset)
{
    std::lock_guard lock(mutex_);
    recipes_ = std::move(byPreset);
}

// Brings the Watcher and the shared maps in line with the enabled rows of the table. Every method
// that changes the list must end with it.
void WatchService::sync(Store& store)
{
    std::map<fs::path, std::string> presets;
    auto rows = store.query("SELECT path, preset FROM watch_folders WHERE enabled = 1");
    while (rows.step())
        presets[rows.getText(0)] = rows.getText(1);
    std::set<fs::path> folders;
    for (const auto& [path, preset] : presets)
        folders.insert(path);
    // Called before the lock is taken. mutex_ is not held during calls into the Watcher anywhere
    // in this class, since arrived takes it while running as the Watcher's callback.
    auto problems = watcher_->setFolders(folders);
    std::lock_guard lock(mutex_);
    presets_ = std::move(presets);
    problems_ = std::move(problems);
}

Json WatchService::state(Store& store)
{
    // Syncing on every request also hands the Watcher folders that have come back since the last
    // one.
    sync(store);
    const std::set<fs::path> lost = watcher_->lost();
    // Copied so that the lock is not held during the disk and database work below.
    std::map<fs::path, std::string> problems;
    {
        std::lock_guard lock(mutex_);
        problems = problems_;
    }
    Json folders = Json::array();
    int watching = 0;
    std::string message;
    auto rows = store.query("SELECT path, enabled, preset, rename_count FROM watch_folders ORDER BY position");
    while (rows.step()) {
        const fs::path path = rows.getText(0);
        const bool enabled = rows.getInt(1) != 0;
        struct stat st {};
        const bool exists = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // Listing a folder needs the read right, and reaching the files in it needs the search
        // right.
        const bool readable = exists && ::access(path.c_str(), R_OK | X_OK) == 0;
        Json folder = {{"path", path.string()},
                       {"name", path.filename().string()},
                       {"home_relative", homeRelative(path)},
                       {"enabled", enabled},
                       {"exists", exists},
                       {"readable", readable},
                       {"preset", rows.getText(2)},
                       {"rename_count", rows.getInt(3)}};
        const std::string cloud = exists ? cloudService(path) : "";
        folder["cloud"] = cloud;
        folder["waiting"] = cloud.empty() ? 0 : cloudWaiting(path);
        std::string note;
        // A problem the Watcher reported takes precedence over the general note that the folder is
        // gone.
        if (auto p = problems.find(path); p != problems.end())
            note = p->second;
        else if (lost.count(path) || (enabled && !exists))
            note = "The folder was deleted or moved while it was watched.";
        folder["message"] = note;
        // The overall message comes from the first folder in list order that has a note.
        if (!note.empty() && message.empty())
            message = path.filename().string() + ": " + note;
        if (enabled && exists && note.empty())
            ++watching;
        Json recent = Json::array();
        auto r = store.query("SELECT ts, old, new FROM watch_recent WHERE path = ? ORDER BY id DESC LIMIT ?",
                             path.string(), kRecentKept);
        while (r.step())
            recent.push_back({{"ts", r.getText(0)}, {"old", r.getText(1)}, {"new", r.getText(2)}});
        folder["recent"] = std::move(recent);
        folders.push_back(std::move(folder));
    }
    return {{"folders", std::move(folders)}, {"watching", watching > 0}, {"message", message}};
}

// Handles one batch of new files in a folder from start to end: picks the recipe, filters the
// files, scans them, renames them and records what was placed. It returns early wherever nothing
// is left to do, so an empty batch writes nothing.
void WatchService::arrived(const fs::path& folder, const std::vector<fs::path>& files)
{
    Recipe recipe;
    {
        std::lock_guard lock(mutex_);
        auto preset = presets_.find(folder);
        if (preset == presets_.end())
            return; // paused or removed since the files arrived
        auto found = recipes_.find(preset->second);
        if (found == recipes_.end())
            found = recipes_.find("");
        if (found == recipes_.end())
            return;
        // Copied out so that the scan and the run go on without the lock while requests may change
        // the recipes.
        recipe = found->second;
    }
    std::vector<std::string> paths;
    {
        std::lock_guard lock(mutex_);
        for (const fs::path& file : files) {
            struct stat st {};
            // lstat does not follow links, so a symbolic link is passed over, as are folders and
            // files already gone.
            if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            // One count in nanoseconds: 1700000000 s and 5 ns give 1700000000000000005. It has to
            // match the form of mtimeNs, which is stored in the same set below.
            const std::int64_t mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            // A rename keeps device, inode and modification time, so the file is known again under
            // its new name. Once its content is written anew the time differs, and it is handled
            // as a new arrival.
            if (renamed_.count({st.st_dev, st.st_ino, mtime}))
                continue; // the engine's own rename of it
            paths.push_back(file.string());
        }
    }
    if (paths.empty())
        return;

    jobs::ScanSettings settings;
    settings.paths = paths;
    settings.naming = recipe.naming;
    settings.keepOut = jobs::engineFolders(settingsDir_);
    settings.threads = 2;
    jobs::ScanJob scan(std::move(settings));
    // Blocks until the whole batch is read; no file is renamed before that.
    scan.wait();
    auto outcome = scan.takeOutcome();
    if (!outcome)
        return;

    files::RunOrder order;
    order.mode = "in_place";
    order.task = recipe.task;
    for (const jobs::ScanRow& row : outcome->rows) {
        if (row.skipped || row.newName.empty() || row.newName == row.facts.name)
            continue;
        order.items.push_back(jobs::runItemFor(row));
        // The new name is the engine's own write; so are the sidecars' inodes.
        watcher_->ignore(folder / row.newName);
        std::lock_guard lock(mutex_);
        // Entered before the run starts, so that the events its renames cause already find the
        // entry.
        renamed_.insert({row.facts.dev, row.facts.ino, row.facts.mtimeNs});
        for (const fs::path& sidecar : row.sidecars) {
            struct stat st {};
            // Read at the sidecar's present path, which has to happen before the run moves it.
            if (::lstat(sidecar.c_str(), &st) == 0)
                renamed_.insert({st.st_dev, st.st_ino,
                                 static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
        }
    }
    if (order.items.empty())
        return;

    // The new names are the engine's own writes, and the folder's recent renames.
    struct Noted final : files::OutputStep {
        struct Entry {
            std::string oldName, newName;
        };
        Watcher* watcher = nullptr;
        std::mutex mutex;
        std::vector<Entry> entries;
        // Ignores the name the run really gave, where the loop above could only ignore the planned
        // one. Entries are gathered only for files that were placed, so the history holds no
        // planned but undone renames.
        void placed(const files::Placed& file) override
        {
            watcher->ignore(file.final);
            std::lock_guard lock(mutex);
            entries.push_back({file.item.source.filename().string(), file.final.filename().string()});
        }
    };
    // Shared between the order and this function, which reads the entries after the run.
    auto noted = std::make_shared<Noted>();
    noted->watcher = watcher_.get();
    order.outputs.push_back(noted);
    files::RunState state;
    files::performRun(*connection_, order, state);

    const std::vector<Noted::Entry>& placed = noted->entries;
    if (placed.empty())
        return;
    // One time for the whole batch; within it the row ids keep the order.
    const std::string ts = tasks::localTimestamp();
    // The history, the count and the pruning are committed together, so state never sees one
    // without the others.
    Transaction transaction(*connection_);
    for (const Noted::Entry& p : placed)
        connection_->exec("INSERT INTO watch_recent(path, ts, old, new) VALUES (?, ?, ?, ?)", folder.string(), ts,
                          p.oldName, p.newName);
    // Counts every rename, so it goes on growing while the list of recent ones is cut.
    connection_->exec("UPDATE watch_folders SET rename_count = rename_count + ? WHERE path = ?",
                      static_cast<std::int64_t>(placed.size()), folder.string());
    // With 18 rows kept and 5 added there are 23, and the 3 oldest go.
    connection_->exec("DELETE FROM watch_recent WHERE path = ? AND id NOT IN "
                      "(SELECT id FROM watch_recent WHERE path = ? ORDER BY id DESC LIMIT ?)",
                      folder.string(), folder.string(), kRecentKept);
    transaction.commit();
}

} // namespace dw::engine::watch
