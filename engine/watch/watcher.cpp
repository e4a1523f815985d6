/*
 * Runs one thread that turns inotify events into batches of finished files. run() sleeps in
 * poll(), handleEvents() passes file names to note(), which files them in pending_ with a due
 * time, and takeSettled() hands those that stayed unchanged to the callback. Other threads reach
 * the same maps under mutex_, through setFolders(), ignore() and the status calls. The eventfd
 * breaks the sleep, which the destructor needs because poll() has no timeout while nothing is
 * pending.
 */
#include "watch/watcher.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw::engine::watch {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// IN_MODIFY pushes back the due time of a file still being written; IN_CLOSE_WRITE and IN_MOVED_TO
// bring in finished writes and files renamed into the folder. IN_ONLYDIR makes a path that is not
// a directory fail with ENOTDIR.
constexpr std::uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                IN_EXCL_UNLINK;
// An ignored path stays ignored this long after the engine wrote it.
constexpr auto kIgnoreFor = std::chrono::minutes(2);

// Compares from the back and lowers only the characters of s, so tail must be given in lower case:
// "Scan.PDF.PART" ends with ".part".
bool endsWith(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size())
        return false;
    return std::equal(tail.rbegin(), tail.rend(), s.rbegin(),
                      [](char t, char c) { return t == std::tolower(static_cast<unsigned char>(c)); });
}

} // namespace

bool isTransientName(const std::string& name)
{
    if (name.empty() || name.front() == '.' || name.front() == '~' || name.back() == '~' || name.back() == '#')
        return true;
    for (const char* tail : {".part", ".partial", ".crdownload", ".download", ".tmp", ".temp", ".!qb", ".opdownload",
                             ".lock", ".lck", ".swp", ".filepart", ".nextcloud", ".owncloud"})
        if (endsWith(name, tail))
            return true;
    return false;
}

Watcher::Watcher(std::chrono::milliseconds settle, Arrivals arrivals) : settle_(settle), arrivals_(std::move(arrivals))
{
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

Watcher::~Watcher()
{
    {
        // stop_ is set before the wake, so the loop finds it once poll() returns. The descriptors
        // are closed after join(), when the thread can no longer use them.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake();
    thread_.join();
    if (inotify_ >= 0)
        ::close(inotify_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void Watcher::wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
}

std::map<fs::path, std::string> Watcher::setFolders(const std::set<fs::path>& folders)
{
    std::map<fs::path, std::string> problems;
    std::lock_guard lock(mutex_);
    // Folders no longer wanted lose their watch and their pending files. Events still queued for
    // them carry a descriptor missing from byDescriptor_, so handleEvents() skips them.
    for (auto it = byFolder_.begin(); it != byFolder_.end();) {
        if (folders.count(it->first)) {
            ++it;
            continue;
        }
        ::inotify_rm_watch(inotify_, it->second);
        byDescriptor_.erase(it->second);
        for (auto p = pending_.begin(); p != pending_.end();)
            p = p->second.folder == it->first ? pending_.erase(p) : std::next(p);
        it = byFolder_.erase(it);
    }
    for (auto it = lost_.begin(); it != lost_.end();)
        it = folders.count(*it) ? std::next(it) : lost_.erase(it);
    for (const fs::path& folder : folders) {
        // A folder already watched keeps its descriptor. One that failed or was lost has no entry,
        // so each call tries it again.
        if (byFolder_.count(folder))
            continue;
        if (inotify_ < 0) {
            problems[folder] = "Folders cannot be watched on this computer.";
            continue;
        }
        const int wd = ::inotify_add_watch(inotify_, folder.c_str(), kMask);
        if (wd < 0) {
            if (errno == ENOSPC)
                problems[folder] = "The system's limit of watched folders is reached "
                                   "(fs.inotify.max_user_watches); this folder is not watched.";
            else if (errno == ENOENT || errno == ENOTDIR)
                problems[folder] = "The folder is missing.";
            else
                problems[folder] = std::string("The folder cannot be watched: ") + std::strerror(errno) + ".";
            continue;
        }
        byDescriptor_[wd] = folder;
        byFolder_[folder] = wd;
        lost_.erase(folder);
    }
    return problems;
}

void Watcher::ignore(const fs::path& path)
{
    std::lock_guard lock(mutex_);
    ignored_[path] = Clock::now() + kIgnoreFor;
    pending_.erase(path);
}

std::set<fs::path> Watcher::lost() const
{
    std::lock_guard lock(mutex_);
    return lost_;
}

std::size_t Watcher::pending() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

bool Watcher::waitIdle(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mutex_);
    // busy_ covers the time when a batch has left pending_ but its callback has not returned.
    return idle_.wait_for(lock, limit, [this] { return pending_.empty() && !busy_; });
}

void Watcher::note(const fs::path& folder, const fs::path& file)
{
    // Under mutex_.
    const auto now = Clock::now();
    auto ig = ignored_.find(file);
    if (ig != ignored_.end()) {
        if (ig->second > now)
            return;
        ignored_.erase(ig);
    }
    if (isTransientName(file.filename().string()))
        return;
    // Each event that gets here restarts the wait: with a settle time of 2 s, events at 0 s and
    // 1.5 s make the file due at 3.5 s. takeSettled() compares against the size and time noted
    // here.
    Pending& p = pending_[file];
    p.folder = folder;
    p.due = now + settle_;
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0) {
        p.size = static_cast<std::uintmax_t>(st.st_size);
        p.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
}

void Watcher::handleEvents()
{
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t n = ::read(inotify_, buffer.data(), buffer.size());
        // The descriptor is non-blocking, so an emptied queue gives -1 and ends the loop.
        if (n <= 0)
            return;
        std::lock_guard lock(mutex_);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Records vary in length. The offset moves on before the first continue, or a skipped
            // record would be read again forever.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            auto folder = byDescriptor_.find(event->wd);
            if (folder == byDescriptor_.end())
                continue;
            // A watch follows the directory itself, so after a move it would report files under
            // the old path; it is removed and the folder marked lost. With IN_IGNORED the kernel
            // has already dropped the watch.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                lost_.insert(folder->second);
                if (!(event->mask & IN_IGNORED))
                    ::inotify_rm_watch(inotify_, event->wd);
                byFolder_.erase(folder->second);
                byDescriptor_.erase(folder);
                continue;
            }
            if (event->len == 0 || (event->mask & IN_ISDIR))
                continue;
            note(folder->second, folder->second / event->name);
        }
    }
}

void Watcher::takeSettled()
{
    std::map<fs::path, std::vector<fs::path>> ready;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->second.due > now) {
                ++it;
                continue;
            }
            struct stat st {};
            // lstat() does not follow links, so a symbolic link is dropped here, as is a file that
            // has vanished.
            if (::lstat(it->first.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                it = pending_.erase(it);
                continue;
            }
            const std::int64_t mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            if (static_cast<std::uintmax_t>(st.st_size) != it->second.size || mtime != it->second.mtime) {
                // Still growing: wait another settle time.
                it->second.size = static_cast<std::uintmax_t>(st.st_size);
                it->second.mtime = mtime;
                it->second.due = now + settle_;
                ++it;
                continue;
            }
            ready[it->second.folder].push_back(it->first);
            it = pending_.erase(it);
        }
        for (auto it = ignored_.begin(); it != ignored_.end();)
            it = it->second <= now ? ignored_.erase(it) : std::next(it);
        // Set under the same lock that emptied pending_, so waitIdle() cannot see a gap between
        // the two.
        busy_ = !ready.empty();
    }
    // The callback runs without mutex_, which is not recursive: a callback that calls ignore()
    // would otherwise lock it twice.
    for (const auto& [folder, files] : ready) {
        try {
            arrivals_(folder, files);
        } catch (const std::exception&) {
            // One folder's failure does not stop the watching.
        }
    }
    std::lock_guard lock(mutex_);
    busy_ = false;
    idle_.notify_all();
}

void Watcher::run()
{
    for (;;) {
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                return;
            if (!pending_.empty()) {
                auto due = pending_.begin()->second.due;
                for (const auto& [path, p] : pending_)
                    due = std::min(due, p.due);
                // The cast cuts to whole milliseconds, so 1 is added to keep poll() from returning
                // early: 4.6 ms left gives 4, then 5. An overdue file clamps to 0, and the longest
                // sleep is a minute.
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
                timeout = static_cast<int>(std::clamp<long long>(wait + 1, 0, 60000));
            } else {
                idle_.notify_all();
            }
        }
        std::array<pollfd, 2> fds{pollfd{inotify_, POLLIN, 0}, pollfd{wakeFd_, POLLIN, 0}};
        ::poll(fds.data(), fds.size(), timeout);
        if (fds[1].revents & POLLIN) {
            // Reading resets the eventfd's counter; left alone, it would make poll() return at
            // once on every pass.
            std::uint64_t count = 0;
            [[maybe_unused]] auto n = ::read(wakeFd_, &count, sizeof count);
        }
        if (fds[0].revents & POLLIN)
            handleEvents();
        takeSettled();
    }
}

} // namespace dw::engine::watch
