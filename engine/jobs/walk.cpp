#include "jobs/walk.hpp"

#include "base/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace dw::engine::jobs {

namespace fs = std::filesystem;

namespace {

std::string lowerExtension(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    std::string ext(name.substr(dot));
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::int64_t ns(const struct statx_timestamp& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// A folder with fewer regular files than this is examined on the walk's thread.
constexpr std::size_t kFilesForHelpers = 128;
constexpr std::size_t kExamineChunk = 16;

constexpr int kMaxDepth = 256;

// Subfolders of the first levels are read ahead, so many at a time.
constexpr int kReadAheadDepth = 4;
constexpr std::size_t kReadAheadWindow = 32;

bool isBelow(const std::string& path, const std::string& folder)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder.back() == '/' || path[folder.size()] == '/'));
}

std::string realPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string out(real);
    std::free(real);
    return out;
}

struct Walker {
    const WalkOptions& options;
    std::time_t now;
    WalkResult result;
    std::set<std::pair<std::uint64_t, std::uint64_t>> visitedDirs;
    // Paths listed so far; kept only when a file was dropped as well, as a
    // folder is walked once and lists each of its own paths once.
    std::unordered_set<std::string> seenFiles;
    bool filesGiven = false;
    std::vector<std::string> roots;   // the dropped folders, resolved
    std::vector<std::string> keepOut; // the engine's own folders, resolved
    std::set<std::pair<std::uint64_t, std::uint64_t>> keepOutIds;

    bool stopped() const { return options.stop && options.stop->load(std::memory_order_relaxed); }

    void report()
    {
        if (options.progress && result.files.size() % 256 == 0)
            options.progress(result.files.size());
    }

    void leaveOut(const std::string& name, const char* why) { result.errors.push_back(name + ": left out, " + why); }

    bool insideRoots(const std::string& real) const
    {
        return std::any_of(roots.begin(), roots.end(), [&](const std::string& r) { return isBelow(real, r); });
    }

    bool keptOut(const std::string& real) const
    {
        return std::any_of(keepOut.begin(), keepOut.end(), [&](const std::string& k) { return isBelow(real, k); });
    }

    void addFile(const std::string& path, documents::FileFacts&& facts, const std::string& relDir)
    {
        if (filesGiven && !seenFiles.insert(path).second)
            return;
        if (options.settle.count() > 0) {
            const std::int64_t settleNs = static_cast<std::int64_t>(options.settle.count()) * 1000000000LL;
            const std::int64_t nowNs = static_cast<std::int64_t>(now) * 1000000000LL;
            if (facts.mtimeNs > nowNs - settleNs) {
                leaveOut(facts.name, "it is still being written.");
                return;
            }
        }
        result.files.push_back({std::move(facts), relDir});
        report();
    }

    // A link met in a folder. The walk never leaves the dropped folders
    // through it: a link to a folder is not entered (a folder inside them is
    // walked where it is), a link to a file inside them is left to the file
    // itself, and only a file outside them is listed under the link's name.
    void visitLink(int dirFd, const std::string& dir, const std::string& n, const std::string& relDir)
    {
        const std::string path = dir + "/" + n;
        struct stat st {};
        if (::fstatat(dirFd, n.c_str(), &st, 0) != 0) {
            result.errors.push_back(n + ": cannot be read (" + std::strerror(errno) + ").");
            return;
        }
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
            return;
        const std::string target = realPath(path);
        if (target.empty()) {
            result.errors.push_back(n + ": cannot be read (" + std::strerror(errno) + ").");
            return;
        }
        if (keptOut(target)) {
            leaveOut(n, "Datewright keeps its own files there.");
            return;
        }
        if (insideRoots(target))
            return;
        if (S_ISDIR(st.st_mode)) {
            leaveOut(n, "it is a link to a folder outside the dropped folders.");
            return;
        }
        documents::FileFacts facts;
        int error = 0;
        if (!examineAt(dirFd, n, path, facts, error)) {
            result.errors.push_back(n + ": cannot be read (" + std::strerror(error) + ").");
            return;
        }
        addFile(path, std::move(facts), relDir);
    }

    // What examining one regular file of a folder gave.
    struct Examined {
        documents::FileFacts facts;
        int error = 0; // 0: examined
        std::uint32_t mode = 0;
    };

    // One folder read ahead of its turn: its entries in name order and its
    // regular files examined. It holds the folder open until it is dropped.
    struct Listing {
        DIR* d = nullptr;
        int fd = -1;
        int error = 0;      // the folder could not be opened or listed
        bool known = false; // `self` holds the folder's identity
        bool keptOut = false;
        struct stat self {};
        std::vector<std::pair<std::string, unsigned char>> entries;
        std::vector<Examined> examined; // of the regular entries, in order

        Listing() = default;
        Listing(const Listing&) = delete;
        Listing& operator=(const Listing&) = delete;
        ~Listing()
        {
            if (d)
                ::closedir(d);
            else if (fd >= 0)
                ::close(fd);
        }
    };

    // Reads the open folder `fd` (taken over) found at `dir`. Safe to run on
    // several threads at once: it reads only what the walk set up before.
    void list(Listing& l, int fd, const std::string& dir) const
    {
        l.fd = fd;
        l.d = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!l.d) {
            l.error = errno;
            return;
        }
        if (stopped() || ::fstat(fd, &l.self) != 0)
            return;
        l.known = true;
        if (keepOutIds.count({l.self.st_dev, l.self.st_ino})) {
            l.keptOut = true;
            return;
        }
        while (const dirent* e = ::readdir(l.d)) {
            const std::string_view n = e->d_name;
            if (n == "." || n == ".." || isSkippedName(n))
                continue;
            l.entries.emplace_back(n, e->d_type);
        }
        std::sort(l.entries.begin(), l.entries.end());

        // The regular files are examined first, on helpers when there are many,
        // and taken in name order below.
        std::vector<std::size_t> regular;
        for (std::size_t i = 0; i < l.entries.size(); ++i)
            if (l.entries[i].second == DT_REG)
                regular.push_back(i);
        l.examined.resize(regular.size());
        const auto examineOne = [&](std::size_t k) {
            if (stopped())
                return;
            const std::string& n = l.entries[regular[k]].first;
            Examined& e = l.examined[k];
            if (!examineAt(fd, n, dir + "/" + n, e.facts, e.error, false, &e.mode) && e.error == 0)
                e.error = EIO;
        };
        if (regular.size() >= kFilesForHelpers) {
            // statx is most of the time of a walk.
            auto& pool = WorkerPool::shared();
            const auto threads = static_cast<unsigned>(
                std::min<std::size_t>({pool.size(), 8, regular.size() / (kFilesForHelpers / 2)}));
            pool.forEach(regular.size(), kExamineChunk, threads, examineOne);
        } else {
            for (std::size_t k = 0; k < regular.size(); ++k)
                examineOne(k);
        }
    }

    // Walks the open folder `fd` (taken over) found at `dir`.
    void visitDir(int fd, const std::string& dir, const std::string& relDir, int depth)
    {
        Listing l;
        list(l, fd, dir);
        visitListing(l, dir, relDir, depth);
    }

    void visitListing(Listing& l, const std::string& dir, const std::string& relDir, int depth)
    {
        const std::string name = fs::path(dir).filename().string();
        if (!l.d) {
            result.errors.push_back(name + ": the folder cannot be read (" + std::strerror(l.error) + ").");
            return;
        }
        if (stopped() || !l.known)
            return;
        if (l.keptOut) {
            leaveOut(name, "Datewright keeps its own files there.");
            return;
        }
        if (!visitedDirs.insert({l.self.st_dev, l.self.st_ino}).second)
            return; // dropped twice, or inside another dropped folder
        const int dirFd = l.fd;

        // Near the top of the tree the subfolders are read ahead, a window of
        // them at a time, on helpers; each holds a descriptor until its turn.
        const bool ahead = depth < kReadAheadDepth;
        std::vector<std::size_t> folders; // entries listed as folders
        if (ahead)
            for (std::size_t i = 0; i < l.entries.size(); ++i)
                if (l.entries[i].second == DT_DIR)
                    folders.push_back(i);
        std::vector<std::unique_ptr<Listing>> readAhead(folders.size());
        std::size_t nextFolder = 0; // in `folders`
        std::size_t readUpTo = 0;   // folders read ahead so far
        const auto readWindow = [&] {
            const std::size_t end = std::min(folders.size(), readUpTo + kReadAheadWindow);
            const std::size_t begin = readUpTo;
            for (std::size_t k = begin; k < end; ++k)
                readAhead[k] = std::make_unique<Listing>();
            auto& pool = WorkerPool::shared();
            pool.forEach(end - begin, 1, static_cast<unsigned>(std::min<std::size_t>({pool.size(), 8, end - begin})),
                         [&](std::size_t j) {
                             const std::size_t k = begin + j;
                             const std::string& n = l.entries[folders[k]].first;
                             list(*readAhead[k],
                                  ::openat(dirFd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                                  dir + "/" + n);
                         });
            readUpTo = end;
        };

        std::size_t nextRegular = 0;
        for (std::size_t i = 0; i < l.entries.size(); ++i) {
            const auto& [n, type] = l.entries[i];
            if (stopped())
                return;
            if (type == DT_REG) {
                Examined& e = l.examined[nextRegular++];
                if (e.error != 0)
                    result.errors.push_back(n + ": cannot be read (" + std::strerror(e.error) + ").");
                else if (!S_ISREG(e.mode))
                    continue; // changed into something else since it was listed
                else
                    addFile(e.facts.path.native(), std::move(e.facts), relDir);
                continue;
            }
            std::unique_ptr<Listing> early;
            if (nextFolder < folders.size() && folders[nextFolder] == i) {
                if (nextFolder >= readUpTo)
                    readWindow();
                early = std::move(readAhead[nextFolder++]);
            }
            const std::string path = dir + "/" + n;
            struct stat st {};
            if (::fstatat(dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                result.errors.push_back(n + ": cannot be read (" + std::strerror(errno) + ").");
                continue;
            }
            if (S_ISLNK(st.st_mode)) {
                visitLink(dirFd, dir, n, relDir);
            } else if (S_ISDIR(st.st_mode)) {
                if (depth + 1 > kMaxDepth) {
                    leaveOut(n, "it lies more than 256 folders deep.");
                    continue;
                }
                const std::string below = relDir.empty() ? n : relDir + "/" + n;
                // Read ahead from a folder opened without following links:
                // the same folder, unless it was replaced meanwhile.
                if (early && early->known && early->self.st_dev == st.st_dev && early->self.st_ino == st.st_ino)
                    visitListing(*early, path, below, depth + 1);
                else
                    visitDir(::openat(dirFd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), path, below,
                             depth + 1);
            } else if (S_ISREG(st.st_mode)) {
                documents::FileFacts facts;
                int error = 0;
                if (!examineAt(dirFd, n, path, facts, error, false)) {
                    result.errors.push_back(n + ": cannot be read (" + std::strerror(error) + ").");
                    continue;
                }
                addFile(path, std::move(facts), relDir);
            }
            // Sockets, pipes and devices are no documents.
        }
    }
};

} // namespace

bool examine(const std::string& path, documents::FileFacts& facts, int& error)
{
    if (!examineAt(AT_FDCWD, path, path, facts, error))
        return false;
    facts.name = fs::path(path).filename().string();
    facts.ext = lowerExtension(facts.name);
    return true;
}

std::vector<fs::path> engineFolders(const fs::path& settingsDir)
{
    std::vector<fs::path> out{settingsDir};
    if (const char* dir = std::getenv("XDG_CACHE_HOME"); dir && *dir == '/')
        out.push_back(fs::path(dir) / "Datewright");
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        out.push_back(fs::path(home) / ".cache" / "Datewright");
    return out;
}

bool isSkippedName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.starts_with("~$"))
        return true;
    const std::string ext = lowerExtension(name);
    return ext == ".part" || ext == ".crdownload" || ext == ".download" || ext == ".partial";
}

bool examineAt(int dirFd, const std::string& name, const std::string& path, documents::FileFacts& facts, int& error,
               bool followLinks, std::uint32_t* mode)
{
    struct statx sx {};
    const int flags = AT_STATX_SYNC_AS_STAT | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
    if (::statx(dirFd, name.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        error = errno;
        return false;
    }
    if (mode)
        *mode = sx.stx_mode;
    facts.path = path;
    facts.name = name;
    facts.ext = lowerExtension(facts.name);
    facts.size = sx.stx_size;
    facts.dev = (static_cast<std::uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    facts.ino = sx.stx_ino;
    facts.mtimeNs = ns(sx.stx_mtime);
    facts.btimeNs = (sx.stx_mask & STATX_BTIME) ? ns(sx.stx_btime) : 0;
    return true;
}

WalkResult walk(const std::vector<std::string>& paths, const WalkOptions& options)
{
    Walker w{options, options.now ? options.now : std::time(nullptr), {}, {}, {}, {}, {}, {}};
    for (const auto& folder : options.keepOut) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            w.keepOutIds.insert({st.st_dev, st.st_ino});
            if (std::string real = realPath(folder); !real.empty())
                w.keepOut.push_back(std::move(real));
        }
    }
    std::vector<std::string> cleaned;
    for (const auto& given : paths) {
        std::string clean = fs::path(given).lexically_normal().string();
        while (clean.size() > 1 && clean.back() == '/')
            clean.pop_back();
        struct stat st {};
        if (::stat(clean.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            if (std::string real = realPath(clean); !real.empty())
                w.roots.push_back(std::move(real));
        } else {
            w.filesGiven = true; // or a path that cannot be read now and may be a file later
        }
        cleaned.push_back(std::move(clean));
    }
    for (const auto& clean : cleaned) {
        if (w.stopped())
            break;
        const std::string name = fs::path(clean).filename().string();
        const std::string shown = name.empty() ? clean : name;
        struct stat st {};
        if (::stat(clean.c_str(), &st) != 0) {
            w.result.errors.push_back(shown + ": cannot be read (" + std::strerror(errno) + ").");
            continue;
        }
        if ((S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) && w.keptOut(realPath(clean))) {
            w.leaveOut(shown, "Datewright keeps its own files there.");
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            w.visitDir(::open(clean.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), clean, "", 0);
        } else if (S_ISREG(st.st_mode)) {
            if (isSkippedName(name))
                continue;
            documents::FileFacts facts;
            int error = 0;
            if (!examine(clean, facts, error)) {
                w.result.errors.push_back(name + ": cannot be read (" + std::strerror(error) + ").");
                continue;
            }
            w.addFile(clean, std::move(facts), "");
        }
    }
    if (options.progress)
        options.progress(w.result.files.size());
    return std::move(w.result);
}

bool pathWithin(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue;
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

} // namespace dw::engine::jobs
