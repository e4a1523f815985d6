// Watched folders: the time from a file's last write to its renamed name, with
// 10 watched folders and 1,000 arrivals, and the CPU the watcher uses while
// nothing arrives.
//
//   datewright_watch_bench [settle-ms]   (default: the engine's 2000 ms)
#include "methods/methods.hpp"
#include "protocol/context.hpp"
#include "settings/settings.hpp"
#include "store/store.hpp"
#include "watch/watch_service.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace dw::engine;

namespace {

// Adds user and system time of the whole process, so work on any thread of it counts, the bench's
// own included. The idle figure therefore takes the difference of two readings around a stretch in
// which the bench only sleeps.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const int settleMs = argc > 1 ? std::atoi(argv[1]) : 2000;
    constexpr int kFolders = 10, kFiles = 1000;
    // The process id keeps runs that overlap apart, since each removes its own folder at the end.
    const fs::path root = fs::temp_directory_path() / ("dw-watch-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "settings");

    registerSchemaSteps();
    ContextOptions options;
    options.settingsDir = root / "settings";
    Context context(std::move(options));
    watch::WatchService service(context.store(), root / "settings", std::chrono::milliseconds(settleMs));
    watch::Recipe recipe;
    recipe.naming = naming::namingOptions(
        Json::object(), settings::value(context, "token_separator"), settings::value(context, "date_format"),
        settings::value(context, "undated_mode"), settings::value(context, "day_first"));
    service.setRecipes({{"", recipe}});

    // The bench's own watch sees each rename as the old name moving away.
    const int probe = inotify_init1(IN_NONBLOCK);
    // An inotify event carries only its watch number and a bare file name, so this map is needed
    // to get back to the full path.
    std::map<int, fs::path> folders;
    std::vector<std::string> paths;
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = root / ("inbox" + std::to_string(f));
        fs::create_directories(folder);
        paths.push_back(folder.string());
        // The probe watches a folder before the service is given it, so no rename the service
        // makes there can come too early to be seen.
        folders[inotify_add_watch(probe, folder.c_str(), IN_MOVED_FROM)] = folder;
    }
    service.add(context.store(), paths);

    std::map<fs::path, Clock::time_point> written, renamed;
    for (int i = 0; i < kFiles; ++i) {
        const fs::path file = root / ("inbox" + std::to_string(i % kFolders)) / ("scan" + std::to_string(i) + ".txt");
        // The temporary stream closes at the end of this statement, so the time taken next lies
        // after the last write. Days stay within 1 to 28: file 27 gets 28 March, file 28 gets 1
        // March again.
        std::ofstream(file) << "Invoice\nDate of issue: " << (1 + i % 28) << " March 2021\n";
        written[file] = Clock::now();
    }
    const auto limit = Clock::now() + std::chrono::seconds(120);
    alignas(inotify_event) char buffer[64 * 1024];
    // Events that arrive during the writing loop wait in the kernel's queue and get their time
    // only when they are read here. The deadline ends the loop if some files keep their names.
    while (renamed.size() < written.size() && Clock::now() < limit) {
        pollfd p{probe, POLLIN, 0};
        // The half-second timeout lets the loop look at the deadline again even when no event
        // comes.
        if (poll(&p, 1, 500) <= 0)
            continue;
        const auto now = Clock::now();
        // Events vary in length: each is a header followed by `len` bytes of name, so `at` moves
        // on by both. A failed read gives -1 and skips the loop.
        for (ssize_t n = read(probe, buffer, sizeof buffer), at = 0; n > 0 && at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            // An event without a name concerns the folder itself. `emplace` keeps the first time
            // seen for a path.
            if (e->len)
                renamed.emplace(folders[e->wd] / e->name, now);
        }
    }
    std::vector<double> latency;
    for (const auto& [file, at] : renamed)
        if (written.count(file))
            latency.push_back(std::chrono::duration<double, std::milli>(at - written[file]).count());
    std::sort(latency.begin(), latency.end());
    if (latency.empty()) {
        std::printf("nothing was renamed\n");
        return 1;
    }
    // Needs the sorted, non-empty vector. With 1,000 latencies 0.5 picks index 500; the clamp
    // keeps a share of 1 inside the vector.
    const auto pct = [&](double q) {
        return latency[std::min(latency.size() - 1, size_t(q * double(latency.size())))];
    };
    std::printf("settle %d ms, %d folders, %zu of %d arrivals renamed\n", settleMs, kFolders, latency.size(), kFiles);
    std::printf("last write -> renamed: median %.0f ms, p99 %.0f ms, max %.0f ms\n", pct(0.5), pct(0.99),
                latency.back());

    // Idle: nothing arrives for 5 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs + 500));
    // Read only after the wait above, so that settling left over from the arrivals is not counted
    // as idle work. 0.05 s of processor time over 5 s prints as 1%.
    const double before = cpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("idle with %d watched folders: %.3f%% of one core over %.1f s\n", kFolders,
                100.0 * (cpuSeconds() - before) / wall, wall);
    close(probe);
    fs::remove_all(root);
    return 0;
}
