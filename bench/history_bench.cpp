// The journal's history of a heavy user: 1,000 runs and 1,000,000 changes.
// `history`, `dashboard` and `insights` per period, and an undo of a
// 10,000-file run.
#include "history/history.hpp"
#include "history/undo.hpp"
#include "insights/insights.hpp"
#include "methods/methods.hpp"
#include "store/store.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace dw::engine;

namespace {

// Times reads of one large journal and the undo of one large run. The journal is filled on first
// use, outside the timed loops, and is shared by the history, dashboard and insights benchmarks.
// The insights benchmarks differ in what they do to that shared store beforehand: one makes an
// untimed call first, the other empties the insight_runs table before each timed call. The undo
// benchmark stays apart, with its own directory and store, and adds a new run with real files for
// each iteration, because undoing uses them up.
constexpr int kRuns = 1000;
constexpr int kChangesPerRun = 1000;

struct Journal {
    fs::path dir;
    std::unique_ptr<Store> store;
    Journal()
    {
        // Comes before the open, because the inserts below need the runs and changes tables in a
        // directory that starts empty.
        registerSchemaSteps();
        // A writable array, since mkdtemp replaces the six X characters in place.
        char tmpl[] = "/tmp/dw-history-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        store = Store::open(dir / "settings");
        // One transaction covers all 1,001,000 inserts, so the store commits once instead of once
        // per row.
        Transaction t(*store);
        auto run = store->prepare("INSERT INTO runs (started, finished, mode, task, output, state)"
                                  " VALUES (?, ?, ?, '', ?, 'finished')");
        auto change = store->prepare("INSERT INTO changes (run_id, seq, source, target, state, date, ts, kind)"
                                     " VALUES (?, ?, ?, ?, 'done', '2020-01-01', ?, ?)");
        const std::time_t now = std::time(nullptr);
        for (int r = 0; r < kRuns; ++r) {
            // One run every 8 hours back from now: about a year.
            std::tm local{};
            // Run 0 starts now and run 999 starts 7,992 hours, or 333 days, earlier, so later
            // inserts carry earlier times. Seven days hold about 21 runs and 21,000 changes.
            const std::time_t when = now - static_cast<std::time_t>(r) * 8 * 3600;
            localtime_r(&when, &local);
            char ts[32];
            std::strftime(ts, sizeof ts, "%Y-%m-%dT%H:%M:%S", &local);
            // Odd runs are copies with an output folder and even runs are in-place renames, 500 of
            // each. The paths are only text in the rows; no such files are made.
            const bool copy = r % 2;
            run.bind(std::string(ts), std::string(ts), std::string(copy ? "copy" : "in_place"),
                     std::string(copy ? "/nowhere/out" : ""))
                .run();
            // Read before the inner loop, whose inserts would replace the last row id.
            const auto id = store->lastInsertRowId();
            for (int c = 0; c < kChangesPerRun; ++c)
                change
                    .bind(id, c, "/nowhere/in/file" + std::to_string(c) + ".pdf",
                          "/nowhere/in/2020-01-01 (" + std::to_string(c) + ").pdf", std::string(ts),
                          std::string(copy ? "copy" : "rename"))
                    .run();
        }
        t.commit();
    }
    ~Journal()
    {
        // Members are destroyed only after this body ends, so the store is closed by hand before
        // its files are deleted.
        store.reset();
        fs::remove_all(dir);
    }
};

Journal& journal()
{
    // Built by the first benchmark that asks for it and kept until the program exits; a run
    // filtered to BM_Undo alone never pays for it.
    static Journal j;
    return j;
}

void BM_History(benchmark::State& state, const char* period)
{
    // Fetched before the loop, so filling the journal is not part of the measured time.
    Store& store = *journal().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(history::historyReply(store, period));
}
BENCHMARK_CAPTURE(BM_History, week, "week")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_History, all, "all")->Unit(benchmark::kMillisecond);

void BM_Dashboard(benchmark::State& state)
{
    Store& store = *journal().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(history::journalTotals(store));
}
BENCHMARK(BM_Dashboard)->Unit(benchmark::kMillisecond);

// With each run's counts kept (every call after a run's first counting).
void BM_Insights(benchmark::State& state, const char* range)
{
    Store& store = *journal().store;
    // Without this untimed call, the first timed pass could include counting the runs.
    insights::insightsReply(store, range, std::time(nullptr));
    for (auto _ : state)
        benchmark::DoNotOptimize(insights::insightsReply(store, range, std::time(nullptr)));
}
BENCHMARK_CAPTURE(BM_Insights, week, "week")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Insights, all, "all")->Unit(benchmark::kMillisecond);

// Every run counted from its changes (a journal no insights call has read).
void BM_InsightsCounted(benchmark::State& state, const char* range)
{
    Store& store = *journal().store;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied before each pass, since the previous pass leaves its counts behind. The timer is
        // stopped meanwhile, so the delete costs nothing in the result.
        store.exec("DELETE FROM insight_runs");
        state.ResumeTiming();
        benchmark::DoNotOptimize(insights::insightsReply(store, range, std::time(nullptr)));
    }
}
BENCHMARK_CAPTURE(BM_InsightsCounted, week, "week")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsightsCounted, all, "all")->Unit(benchmark::kMillisecond)->Iterations(3);

// Files put back per second, for a run of 10,000 renamed files.
void BM_Undo(benchmark::State& state)
{
    constexpr int kFiles = 10000;
    registerSchemaSteps();
    char tmpl[] = "/tmp/dw-undo-bench-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    auto store = Store::open(dir / "settings");
    fs::create_directories(dir / "docs");
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a new run, as the one before it has already been undone.
        store->exec("INSERT INTO runs (started, mode, state) VALUES ('2026-01-01T00:00:00', 'in_place', 'finished')");
        const auto run = store->lastInsertRowId();
        {
            // The block ends the statement and the transaction before undoRun() works on the same
            // store.
            Transaction t(*store);
            auto change = store->prepare("INSERT INTO changes (run_id, seq, source, target, state, src_dev, src_ino,"
                                         " src_size, src_mtime_ns) VALUES (?, ?, ?, ?, 'done', ?, ?, ?, ?)");
            for (int i = 0; i < kFiles; ++i) {
                const fs::path old = dir / "docs" / ("scan" + std::to_string(i) + ".pdf");
                const fs::path now = dir / "docs" / ("2020-01-01 (" + std::to_string(i) + ").pdf");
                // The temporary stream closes at the end of this statement, so the size and time
                // that stat reads next are final. Only the new name exists on disk; the undo
                // brings back the old one.
                std::ofstream(now) << "document " << i;
                struct stat st {};
                ::stat(now.c_str(), &st);
                // The modification time is stored as whole nanoseconds: 2 s and 5 ns become
                // 2,000,000,005. The seconds are widened to 64 bits before the multiplication.
                change
                    .bind(run, i, old.string(), now.string(), static_cast<std::int64_t>(st.st_dev),
                          static_cast<std::int64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
                          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec)
                    .run();
            }
            t.commit();
        }
        state.ResumeTiming();
        const auto result = history::undoRun(*store, run, false);
        state.PauseTiming();
        if (result.undone != kFiles)
            state.SkipWithError("not every file was put back");
        // The next iteration uses the same file names, so the folder is emptied, still off the
        // clock.
        for (const auto& e : fs::directory_iterator(dir / "docs"))
            fs::remove(e.path());
        state.ResumeTiming();
    }
    // Three iterations of 10,000 files give 30,000 items, from which the library works out files
    // per second.
    state.SetItemsProcessed(state.iterations() * kFiles);
    store.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
