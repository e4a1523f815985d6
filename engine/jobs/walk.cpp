#include "jobs/walk.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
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

// Threads that help examine the files of a large folder: statx is most of
// the time of a walk. Used by one walk at a time.
class Helpers {
public:
    Helpers() = default;
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers()
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

    // Calls job(i) for every i < n on this thread and up to `threads - 1`
    // helpers; returns when all calls have returned.
    void run(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& job)
    {
        while (threads_.size() + 1 < threads) {
            try {
                threads_.emplace_back([this, since = generation_] { serve(since); });
            } catch (const std::system_error&) {
                break; // fewer helpers do the same work
            }
        }
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            count_ = n;
            next_ = 0;
            busy_ = threads_.size();
            ++generation_;
        }
        wake_.notify_all();
        drain(job, n);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    static constexpr std::size_t kChunk = 16;

    void drain(const std::function<void(std::size_t)>& job, std::size_t n)
    {
        for (std::size_t begin; (begin = next_.fetch_add(kChunk)) < n;) {
            for (std::size_t i = begin; i < std::min(n, begin + kChunk); ++i)
                job(i);
        }
    }

    void serve(std::uint64_t seen)
    {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_)
                return;
            seen = generation_;
            const auto* job = job_;
            const std::size_t n = count_;
            lock.unlock();
            drain(*job, n);
            lock.lock();
            if (--busy_ == 0)
                done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t busy_ = 0;
    std::uint64_t generation_ = 0;
    bool quit_ = false;
};

// A folder with fewer regular files than this is examined on the walk's thread.
constexpr std::size_t kFilesForHelpers = 128;

struct Walker {
    const WalkOptions& options;
    std::time_t now;
    WalkResult result;
    std::set<std::pair<std::uint64_t, std::uint64_t>> visitedDirs;
    std::unordered_set<std::string> seenFiles;
    Helpers helpers;

    bool stopped() const { return options.stop && options.stop->load(std::memory_order_relaxed); }

    void report()
    {
        if (options.progress && result.files.size() % 256 == 0)
            options.progress(result.files.size());
    }

    void addFile(const std::string& path, documents::FileFacts&& facts, const std::string& relDir)
    {
        if (!seenFiles.insert(path).second)
            return;
        const std::int64_t settleNs = static_cast<std::int64_t>(options.settle.count()) * 1000000000LL;
        const std::int64_t nowNs = static_cast<std::int64_t>(now) * 1000000000LL;
        if (facts.mtimeNs > nowNs - settleNs) {
            result.errors.push_back(facts.name + ": left out, it is still being written.");
            return;
        }
        result.files.push_back({std::move(facts), relDir});
        report();
    }

    // What examining one regular file of a folder gave.
    struct Examined {
        documents::FileFacts facts;
        int error = 0; // 0: examined
    };

    void visitDir(const std::string& dir, const std::string& relDir, std::uint64_t dev, std::uint64_t ino, int depth)
    {
        if (stopped())
            return;
        if (!visitedDirs.insert({dev, ino}).second)
            return; // a link back into a folder already walked
        if (depth > 256)
            return;
        DIR* d = ::opendir(dir.c_str());
        struct Closer {
            DIR* d;
            ~Closer()
            {
                if (d)
                    ::closedir(d);
            }
        } closer{d};
        if (!d) {
            result.errors.push_back(fs::path(dir).filename().string() + ": the folder cannot be read (" +
                                    std::strerror(errno) + ").");
            return;
        }
        const int dirFd = ::dirfd(d);
        std::vector<std::pair<std::string, unsigned char>> entries;
        while (const dirent* e = ::readdir(d)) {
            const std::string_view n = e->d_name;
            if (n == "." || n == ".." || isSkippedName(n))
                continue;
            entries.emplace_back(n, e->d_type);
        }
        std::sort(entries.begin(), entries.end());

        // The regular files are examined first, on helpers when there are many,
        // and taken in name order below.
        std::vector<std::size_t> regular;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].second == DT_REG)
                regular.push_back(i);
        std::vector<Examined> examined(regular.size());
        const auto examineOne = [&](std::size_t k) {
            if (stopped())
                return;
            const std::string& n = entries[regular[k]].first;
            Examined& e = examined[k];
            if (!examineAt(dirFd, n, dir + "/" + n, e.facts, e.error) && e.error == 0)
                e.error = EIO;
        };
        if (regular.size() >= kFilesForHelpers) {
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            const auto threads =
                static_cast<unsigned>(std::min<std::size_t>({cores, 8, regular.size() / (kFilesForHelpers / 2)}));
            helpers.run(regular.size(), threads, examineOne);
        } else {
            for (std::size_t k = 0; k < regular.size(); ++k)
                examineOne(k);
        }

        std::size_t nextRegular = 0;
        for (const auto& [n, type] : entries) {
            if (stopped())
                return;
            if (type == DT_REG) {
                Examined& e = examined[nextRegular++];
                if (e.error != 0)
                    result.errors.push_back(n + ": cannot be read (" + std::strerror(e.error) + ").");
                else
                    addFile(e.facts.path.native(), std::move(e.facts), relDir);
                continue;
            }
            const std::string path = dir + "/" + n;
            documents::FileFacts facts;
            int error = 0;
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) {
                result.errors.push_back(n + ": cannot be read (" + std::strerror(errno) + ").");
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                visitDir(path, relDir.empty() ? n : relDir + "/" + n, st.st_dev, st.st_ino, depth + 1);
            } else if (S_ISREG(st.st_mode)) {
                if (!examine(path, facts, error)) {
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

bool isSkippedName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.starts_with("~$"))
        return true;
    const std::string ext = lowerExtension(name);
    return ext == ".part" || ext == ".crdownload" || ext == ".download" || ext == ".partial";
}

bool examineAt(int dirFd, const std::string& name, const std::string& path, documents::FileFacts& facts, int& error)
{
    struct statx sx {};
    if (::statx(dirFd, name.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        error = errno;
        return false;
    }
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
    Walker w{options, options.now ? options.now : std::time(nullptr), {}, {}, {}, {}};
    for (const auto& given : paths) {
        if (w.stopped())
            break;
        const std::string path = fs::path(given).lexically_normal().string();
        std::string clean = path;
        while (clean.size() > 1 && clean.back() == '/')
            clean.pop_back();
        const std::string name = fs::path(clean).filename().string();
        struct stat st {};
        if (::stat(clean.c_str(), &st) != 0) {
            w.result.errors.push_back((name.empty() ? clean : name) + ": cannot be read (" + std::strerror(errno) +
                                      ").");
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            w.visitDir(clean, "", st.st_dev, st.st_ino, 0);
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

} // namespace dw::engine::jobs
