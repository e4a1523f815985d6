/*
 * Runs scans over temporary folders through ScanJob and RenameSlot, and checks the rows, names and
 * replies that come back. Two fake readers take the place of document parsing: one counts its
 * reads and can hang until it is abandoned, the other makes a file grow while it is read. Tests
 * that stop or skip a scan first wait until the reader reports that it is blocked, so they act at
 * a known point. The later tests compare streamed row text with a plain JSON dump and check which
 * file a sidecar travels with.
 */
#include "jobs/rename_slot.hpp"
#include "jobs/scan_job.hpp"
#include "protocol/method_error.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

namespace dw::engine::jobs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counts its reads; while `holdSlow` is set, files whose name contains "slow"
// block until abandoned.
class TestReader final : public documents::Reader {
public:
    // Atomic because the scan's threads update the counters while the test reads them, and mutable
    // because read() is const.
    mutable std::atomic<int> reads{0};
    mutable std::atomic<int> blocked{0};
    std::atomic<bool> holdSlow{true};

    std::string_view name() const override { return "test"; }
    bool accepts(const documents::FileFacts&) const override { return true; }
    void read(const documents::FileFacts& file, documents::DocumentReading& out,
              const std::atomic<bool>& abandon) const override
    {
        ++reads;
        if (holdSlow.load() && file.name.find("slow") != std::string::npos) {
            // Raised only once the read is about to wait, so a test that sees 1 knows the scan is
            // inside a slow file. It drops back when the read is abandoned.
            ++blocked;
            while (!abandon.load())
                std::this_thread::sleep_for(1ms);
            --blocked;
            return; // cut short: no title
        }
        // The title keeps the file's extension and naming adds it again: "f100.txt" gets the title
        // "T f100.txt" and the new name "T f100.txt.txt". A name without the leading "T "
        // therefore shows that no title was read.
        out.fields["title"] = "T " + file.name;
    }
};

// The tests that hold a slow file pass one thread, so files are read one after another and it is
// known which were finished before the slow one.
ScanSettings settingsFor(const fs::path& root, std::shared_ptr<TestReader> reader, unsigned threads = 2)
{
    ScanSettings s;
    s.paths = {root.string()};
    // Dated by the file's times, so that every row takes the template.
    s.naming = naming::namingOptions(Json{{"file_template", "{title}"}}, Json(" - "), Json(), Json("file_date"),
                                     Json());
    s.readers = {reader};
    s.threads = threads;
    return s;
}

// Keeps the order of the rows, so comparing the result checks the order of the scan as well as the
// names.
std::vector<std::string> newNames(const ScanOutcome& o)
{
    std::vector<std::string> out;
    for (const auto& r : o.rows)
        out.push_back(r.newName);
    return out;
}

// Polls about once a millisecond and gives up after 2000 tries, so a condition that never comes
// true fails the test after two seconds or a little more instead of hanging it. The predicate may
// run many times.
template <class Pred> bool eventually(Pred pred)
{
    for (int i = 0; i < 2000; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(ScanJob, ReadsEveryFileOnThePoolAndCachesByIdentity)
{
    test::TempDir tmp;
    for (int i = 0; i < 40; ++i)
        test::writeFile(tmp / ("f" + std::to_string(100 + i) + ".txt"), "x");
    test::backdateTree(tmp.path());
    auto reader = std::make_shared<TestReader>();
    auto cache = std::make_shared<ReadCache>();
    auto settings = settingsFor(tmp.path(), reader, 4);
    // The settings hold a shared pointer, so the three jobs below work on one cache; that is what
    // lets the second scan do without any reads.
    settings.cache = cache;

    ScanJob first(settings);
    first.wait();
    auto outcome = first.takeOutcome();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->phase, "ready");
    ASSERT_EQ(outcome->rows.size(), 40u);
    EXPECT_EQ(outcome->rows[0].newName, "T f100.txt.txt");
    EXPECT_EQ(reader->reads.load(), 40);
    EXPECT_EQ(first.takeOutcome(), nullptr) << "the outcome is taken once";

    ScanJob second(settings);
    second.wait();
    EXPECT_EQ(second.takeOutcome()->rows.size(), 40u);
    EXPECT_EQ(reader->reads.load(), 40) << "unchanged files were read again";

    test::writeFile(tmp / "f100.txt", "changed");
    // The file now differs from its cached state in both size and time. The explicit time matters:
    // plain backdating would give it back the time it had before. One more read makes 41.
    test::backdate(tmp / "f100.txt", test::kLongAgo + 60);
    ScanJob third(settings);
    third.wait();
    EXPECT_EQ(reader->reads.load(), 41) << "a changed file must be read again";
}

// Appends to files whose name contains "growing" the first times it reads
// them, as a download still being written would grow; records the sizes it saw.
class GrowingReader final : public documents::Reader {
public:
    // The count is the number of reads that append to a growing file; after that, reads leave it
    // alone.
    explicit GrowingReader(int growths) : growths_(growths) {}
    mutable std::mutex mutex;
    mutable std::vector<std::uint64_t> seen;

    std::string_view name() const override { return "growing"; }
    bool accepts(const documents::FileFacts&) const override { return true; }
    void read(const documents::FileFacts& file, documents::DocumentReading& out,
              const std::atomic<bool>&) const override
    {
        // Guards both the list of sizes and the remaining growths, since files may be read on
        // several threads at once.
        std::lock_guard lock(mutex);
        // Noted before anything is appended, so this is the size the scan had measured, not the
        // size the read leaves behind.
        seen.push_back(file.size);
        if (file.name.find("growing") != std::string::npos && growths_ > 0) {
            --growths_;
            // The temporary stream closes at the end of this statement, so the nine added bytes
            // are on disk before read() returns and the scan can notice them.
            std::ofstream(file.path, std::ios::app) << " and more";
        }
        out.fields["title"] = "T " + file.name;
    }

private:
    mutable int growths_;
};

// A dropped file is read as it is, even just written; one that grows while
// it is read is read again once it has stopped, with its final size.
TEST(ScanJob, AFreshFileIsReadAndAGrowingOneIsReadOnceItStops)
{
    test::TempDir tmp;
    test::writeFile(tmp / "fresh.txt", "just copied");
    test::writeFile(tmp / "growing.txt", "start");
    // The file keeps its length between rounds. In the first it is read at 5 and 14 bytes; in the
    // second at 14, 23 and 32. With the one read of "fresh.txt" that makes 3 and 4 reads. The
    // files are not backdated, because being just written is what is tested.
    for (int growths : {1, 2}) {
        SCOPED_TRACE(growths);
        auto reader = std::make_shared<GrowingReader>(growths);
        ScanSettings s;
        s.paths = {tmp.path().string()};
        s.readers = {reader};
        ScanJob job(s);
        job.wait();
        const auto outcome = job.takeOutcome();
        ASSERT_TRUE(outcome);
        // The streamed front() is evaluated only when the expectation fails, that is, when the
        // list has an entry.
        EXPECT_TRUE(outcome->errors.empty()) << outcome->errors.front();
        ASSERT_EQ(outcome->rows.size(), 2u);
        EXPECT_EQ(outcome->rows[0].facts.name, "fresh.txt");
        const auto& grown = outcome->rows[1];
        EXPECT_EQ(grown.facts.name, "growing.txt");
        EXPECT_EQ(grown.facts.size, fs::file_size(tmp / "growing.txt"));
        std::lock_guard lock(reader->mutex);
        // The growing file is read once more for each growth, the last time whole.
        EXPECT_EQ(reader->seen.size(), 2u + growths);
        EXPECT_EQ(std::count(reader->seen.begin(), reader->seen.end(), fs::file_size(tmp / "growing.txt")), 1);
    }
}

TEST(ScanJob, SkipGivesUpTheFileBeingReadAndTheScanGoesOn)
{
    test::TempDir tmp;
    for (const char* n : {"a.txt", "b-slow.txt", "c.txt", "d.txt"})
        test::writeFile(tmp / n, "x");
    test::backdateTree(tmp.path());
    auto reader = std::make_shared<TestReader>();
    ScanJob job(settingsFor(tmp.path(), reader, 1));
    // With one thread, "a.txt" is finished and "b-slow.txt" is being held from here on, which
    // fixes the progress text and gives skip() a file to give up.
    ASSERT_TRUE(eventually([&] { return reader->blocked.load() == 1; }));
    EXPECT_EQ(job.progress().stage, "Reading documents");
    // Only finished files count: the one being read is not yet included.
    EXPECT_EQ(job.progress().detail, "1 of 4");
    EXPECT_TRUE(job.skip());
    job.wait();
    auto outcome = job.takeOutcome();
    EXPECT_EQ(outcome->phase, "ready");
    ASSERT_EQ(outcome->rows.size(), 4u);
    EXPECT_TRUE(outcome->rows[1].skipped);
    EXPECT_EQ(outcome->rows[1].reading, nullptr);
    EXPECT_EQ(outcome->rows[1].newName, "b-slow.txt") << "a skipped file has no title";
    EXPECT_EQ(outcome->rows[3].newName, "T d.txt.txt");
    EXPECT_FALSE(job.skip()) << "nothing left to skip";
}

TEST(ScanJob, AReaderThatHangsIsGivenUpAndTheScanFinishes)
{
    test::TempDir tmp;
    for (const char* n : {"a.txt", "b-slow.txt", "c.txt"})
        test::writeFile(tmp / n, "x");
    test::backdateTree(tmp.path());
    auto reader = std::make_shared<TestReader>();
    ScanSettings settings = settingsFor(tmp.path(), reader, 1);
    // Short enough to keep the test quick. The reader would otherwise block for good, since it
    // returns only when told to abandon the file.
    settings.readTimeout = 300ms;
    ScanJob job(std::move(settings));
    job.wait(); // nobody skips: the time limit does
    auto outcome = job.takeOutcome();
    EXPECT_EQ(outcome->phase, "ready");
    ASSERT_EQ(outcome->rows.size(), 3u);
    EXPECT_TRUE(outcome->rows[1].skipped);
    EXPECT_FALSE(outcome->rows[0].skipped);
    EXPECT_EQ(outcome->rows[2].newName, "T c.txt.txt");
}

TEST(ScanJob, CancelEndsWithTheRowsFoundSoFar)
{
    test::TempDir tmp;
    for (const char* n : {"a.txt", "b.txt", "c-slow.txt", "d.txt", "e.txt"})
        test::writeFile(tmp / n, "x");
    test::backdateTree(tmp.path());
    auto reader = std::make_shared<TestReader>();
    ScanJob job(settingsFor(tmp.path(), reader, 1));
    // Cancelling earlier could leave fewer rows; here "a.txt" and "b.txt" are surely done.
    ASSERT_TRUE(eventually([&] { return reader->blocked.load() == 1; }));
    job.cancel();
    job.wait();
    auto outcome = job.takeOutcome();
    EXPECT_EQ(outcome->phase, "cancelled");
    // The file cut short gets no row, unlike a skipped one, and neither do the files after it.
    EXPECT_EQ(newNames(*outcome), (std::vector<std::string>{"T a.txt.txt", "T b.txt.txt"}));
}

// A re-plan stops the scan before it: the file it was reading is read again
// by the next plan, not taken from the cache as a reading cut short.
TEST(ScanJob, AFileCutShortByAStopIsReadAgainByTheNextScan)
{
    test::TempDir tmp;
    for (const char* n : {"a.txt", "b-slow.txt", "c.txt"})
        test::writeFile(tmp / n, "x");
    test::backdateTree(tmp.path());
    auto reader = std::make_shared<TestReader>();
    auto settings = settingsFor(tmp.path(), reader, 1);
    settings.cache = std::make_shared<ReadCache>();
    {
        // The scope ends the first job before the second starts; only the cache and the reader
        // live on.
        ScanJob first(settings);
        ASSERT_TRUE(eventually([&] { return reader->blocked.load() == 1; }));
        first.cancel();
        first.wait();
        EXPECT_EQ(first.takeOutcome()->phase, "cancelled");
    }
    // Lets the slow file be read to its end this time. Had the cut-short reading been cached, the
    // row would be named "b-slow.txt", without a title.
    reader->holdSlow = false;
    ScanJob second(settings);
    second.wait();
    auto outcome = second.takeOutcome();
    ASSERT_EQ(outcome->rows.size(), 3u);
    EXPECT_EQ(newNames(*outcome), (std::vector<std::string>{"T a.txt.txt", "T b-slow.txt.txt", "T c.txt.txt"}));
}

TEST(ScanJob, NamesNeverCollideWithEachOtherOrWithFilesOnDisk)
{
    test::TempDir tmp;
    fs::create_directories(tmp / "one");
    fs::create_directories(tmp / "two");
    test::writeFile(tmp / "one" / "IMG_20230405_101112.jpg", "x");
    test::writeFile(tmp / "two" / "IMG_20230405_101112.jpg", "x");
    test::writeFile(tmp / "one" / "2023-04-05.jpg", "already here"); // a file not in the batch
    test::writeFile(tmp / "one" / "IMG_20230405_101113.jpg", "x");
    test::backdateTree(tmp.path());
    ScanSettings s;
    // Single files are passed instead of the folder, which keeps "2023-04-05.jpg" out of the batch
    // while it still occupies its name on disk.
    s.paths = {(tmp / "one" / "IMG_20230405_101112.jpg").string(), (tmp / "two" / "IMG_20230405_101112.jpg").string(),
               (tmp / "one" / "IMG_20230405_101113.jpg").string()};
    // The times in the two names from "one" differ by a second, but the template uses the date
    // alone, so all three files want "2023-04-05.jpg".
    s.naming = naming::namingOptions(Json{{"file_template", "{date}"}}, Json(" - "), Json(), Json(), Json());
    s.readers = {std::make_shared<TestReader>()};
    ScanJob job(s);
    job.wait();
    const auto outcome = job.takeOutcome();
    // The first meets the file already in "one"; the second shares the output
    // folder with the first but not its source folder; the third meets both.
    EXPECT_EQ(newNames(*outcome),
              (std::vector<std::string>{"2023-04-05 (2).jpg", "2023-04-05.jpg", "2023-04-05 (3).jpg"}));
    EXPECT_TRUE(outcome->rows[0].renumbered);
}

TEST(RenameSlot, ManualDatesKeysAndTheRunGuard)
{
    test::TempDir tmp;
    test::writeFile(tmp / "IMG_20230405_101112.jpg", "x");
    test::writeFile(tmp / "notes.txt", "x");
    test::backdateTree(tmp.path());
    RenameSlot slot;
    // Plans the folder, waits until the scan has ended and returns that last status. It is called
    // twice on the same slot, to show what survives a new plan.
    auto planIt = [&] {
        RenameSlot::Plan p;
        p.paths = {tmp.path().string()};
        p.naming = naming::namingOptions(Json::object(), Json(" - "), Json(), Json("keep"), Json());
        slot.plan(std::move(p));
        EXPECT_EQ(slot.status(nullptr)["phase"], "scanning");
        Json s;
        EXPECT_TRUE(eventually([&] {
            // Receives a summary of the scanned batch; what it returns appears under "suggestions"
            // in the status, where it is checked below.
            s = slot.status([](const Json& batch) {
                EXPECT_EQ(batch["total"], 2);
                EXPECT_EQ(batch["classes"]["photo"], 1);
                EXPECT_EQ(batch["kinds"]["file"], 2);
                return Json{{"candidates", Json::array({{{"task", "Photos"}}})}};
            });
            return s["phase"] != "scanning";
        }));
        return s;
    };
    const Json first = planIt();
    EXPECT_EQ(first["phase"], "ready");
    EXPECT_EQ(first["suggestions"]["candidates"][0]["task"], "Photos");
    ASSERT_EQ(first["items"].size(), 2u);
    // Neither the name nor the content of "notes.txt" holds a date. With "keep" its backdated
    // times are not used either, so it keeps its name and is marked for review.
    const Json notes = first["items"][1];
    EXPECT_EQ(notes["new_name"], "notes.txt");
    EXPECT_FALSE(notes.contains("date"));
    EXPECT_TRUE(notes["needs_review"].get<bool>());

    Json reply = slot.setManualDate(notes["key"], "2022-01-02");
    EXPECT_EQ(reply["items"][1]["date"], "2022-01-02");
    EXPECT_EQ(reply["items"][1]["date_source"], "date you set manually");
    EXPECT_EQ(reply["items"][1]["new_name"], "2022-01-02 - notes.txt");
    EXPECT_FALSE(reply["items"][1]["needs_review"].get<bool>());

    // The key and the manual date hold across a re-plan.
    const Json again = planIt();
    EXPECT_EQ(again["items"][1]["key"], notes["key"]);
    EXPECT_EQ(again["items"][1]["date_source"], "date you set manually");
    EXPECT_EQ(again["items"][0]["key"], first["items"][0]["key"]);

    // An empty date takes the manual one back, and the row returns to its undated name.
    reply = slot.setManualDate(notes["key"], "");
    EXPECT_FALSE(reply["items"][1].contains("date"));
    EXPECT_EQ(reply["items"][1]["new_name"], "notes.txt");

    EXPECT_THROW(slot.setManualDate(notes["key"], "05/04/2023"), MethodError);
    EXPECT_THROW(slot.setManualDate("no-such-key", "2022-01-02"), MethodError);

    // While the folder is read again there is no row to date: refused, and
    // the refused date does not reach the next proposal.
    {
        RenameSlot::Plan p;
        p.paths = {tmp.path().string()};
        p.naming = naming::namingOptions(Json::object(), Json(" - "), Json(), Json("keep"), Json());
        slot.plan(std::move(p));
    }
    try {
        // Relies on the scan still running right after plan() has returned. The failure on the
        // next line is reached only if the call does not throw.
        slot.setManualDate(notes["key"], "2020-02-02");
        ADD_FAILURE() << "a date was taken while scanning";
    } catch (const MethodError& e) {
        EXPECT_STREQ(e.what(), "The files are still being read. Set the date once the proposal is ready.");
    }
    Json rescanned;
    EXPECT_TRUE(eventually([&] {
        rescanned = slot.status(nullptr);
        return rescanned["phase"] != "scanning";
    }));
    ASSERT_EQ(rescanned["items"].size(), 2u);
    EXPECT_FALSE(rescanned["items"][1].contains("date")) << rescanned["items"][1];
    // The same key and date are accepted now, so the earlier refusal came from the running scan
    // and not from its arguments.
    EXPECT_EQ(slot.setManualDate(notes["key"], "2020-02-02")["items"][1]["date"], "2020-02-02");

    // From here until endRun() the slot refuses new plans, while status() still answers with the
    // existing proposal.
    slot.beginRun();
    RenameSlot::Plan p;
    p.paths = {tmp.path().string()};
    try {
        slot.plan(std::move(p));
        ADD_FAILURE() << "plan during a run was accepted";
    } catch (const MethodError& e) {
        EXPECT_STREQ(e.what(), "Files are still being copied or renamed. Wait for that to finish, or stop it, "
                               "before planning again.");
    }
    EXPECT_EQ(slot.status(nullptr)["items"].size(), 2u) << "the refused plan must leave the proposal alone";
    slot.endRun();
}

} // namespace
} // namespace dw::engine::jobs

namespace dw::engine::jobs {
namespace {

TEST(ScanJob, ProgressCountsAreGroupedInThousands)
{
    // Covers leading groups of one, two and three digits. 999 and 1000 lie on either side of the
    // first comma, and 100000 must not gain one in front.
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {23808, "23,808"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {45678901, "45,678,901"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(groupedNumber(n), text) << n;
}

} // namespace
} // namespace dw::engine::jobs

#include "base/worker_pool.hpp"
#include "jobs/rows_text.hpp"

#include <condition_variable>
#include <functional>
#include <sstream>

namespace dw::engine::jobs {
namespace {

TEST(RowsText, StreamsTheSameTextAsOneJoinInRowOrder)
{
    // Zero rows must still give a complete, empty array, and 5000 rows must join without a missing
    // or doubled comma.
    for (const std::size_t n :
         {std::size_t(0), std::size_t(1), std::size_t(511), std::size_t(512), std::size_t(5000)}) {
        std::vector<ScanRow> rows(n);
        Json all = Json::array();
        for (std::size_t i = 0; i < n; ++i) {
            rows[i].facts.path = "/in/file " + std::to_string(i) + ".pdf";
            rows[i].facts.name = "file " + std::to_string(i) + ".pdf";
            rows[i].key = rowKey(rows[i].facts.path.string());
            rows[i].newName = "2020-01-02 file " + std::to_string(i) + ".pdf";
            all.push_back(rowJson(rows[i]));
        }
        // An indent of -1 puts everything on one line without spaces, and the replace handler
        // substitutes invalid UTF-8 instead of throwing. The streamed text has to match this byte
        // for byte.
        const std::string joined = all.dump(-1, ' ', false, Json::error_handler_t::replace);
        std::ostringstream out;
        writeRowsJson(out, rows);
        EXPECT_EQ(out.str(), joined) << n;
        EXPECT_EQ(Json::parse(out.str()).size(), n);
    }
}

TEST(RowsText, IsWholeWhileTheEnginesThreadsAreBusy)
{
    // Every thread of the shared pool waits until the rows are written.
    auto& pool = WorkerPool::shared();
    std::mutex mutex;
    std::condition_variable changed;
    unsigned held = 0;
    bool released = false;
    // Each call reports that it holds a thread and then sleeps until it is released. The mutex
    // guards both the count and the flag.
    const std::function<void()> hold = [&] {
        std::unique_lock lock(mutex);
        ++held;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    };
    WorkerPool::Group busy(pool, pool.size(), hold);
    {
        std::unique_lock lock(mutex);
        // Without this wait the rows might be written while a pool thread is still free, and the
        // test would prove nothing.
        changed.wait(lock, [&] { return held == pool.size(); });
    }
    std::vector<ScanRow> rows(3000);
    Json all = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].facts.name = "scan " + std::to_string(i) + ".pdf";
        all.push_back(rowJson(rows[i]));
    }
    std::ostringstream out;
    // The pool is released only after this call, so a writer that could not finish without a pool
    // thread would hang here.
    writeRowsJson(out, rows);
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so that no thread can see the old value and fall asleep after the
        // notification has gone out.
        released = true;
    }
    changed.notify_all();
    // The held tasks use the mutex, the condition and the flags of this function by reference, so
    // they must end before it returns.
    busy.wait();
    EXPECT_EQ(out.str(), all.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace
} // namespace dw::engine::jobs

namespace dw::engine::jobs {
namespace {

TEST(ScanJob, SidecarsGoWithTheFileTheyDescribe)
{
    test::TempDir tmp;
    // Covers a sidecar named after the stem, one named after the whole file name, one in upper
    // case beside a CR2 and JPG pair, one that two photos could claim, and one without a photo.
    for (const char* n : {"IMG_1.jpg", "IMG_1.xmp", "IMG_2.jpg", "IMG_2.jpg.xmp", "IMG_3.CR2", "IMG_3.JPG", "IMG_3.XMP",
                          "IMG_4.jpg", "IMG_4.png", "IMG_4.xmp", "lone.xmp"})
        test::writeFile(tmp / n, "x");
    test::backdateTree(tmp.path());
    auto reader = std::make_shared<TestReader>();
    auto settings = settingsFor(tmp.path(), reader);
    auto cache = std::make_shared<ReadCache>();
    settings.cache = cache;
    // Each call scans afresh on the same cache, so the difference in the read count shows what the
    // second scan did not find there.
    const auto plan = [&] {
        ScanJob job(settings);
        job.wait();
        std::map<std::string, std::vector<std::string>> rows; // name -> its sidecars
        const auto outcome = job.takeOutcome();
        for (const auto& row : outcome->rows) {
            // Makes an entry even for a row without sidecars, so the comparison also checks which
            // files have a row at all: the 11 files give 8, as three sidecars go with their
            // photos.
            auto& mine = rows[row.facts.name];
            for (const auto& s : row.sidecars)
                mine.push_back(s.filename().string());
        }
        return rows;
    };
    const std::map<std::string, std::vector<std::string>> expected = {
        {"IMG_1.jpg", {"IMG_1.xmp"}},
        {"IMG_2.jpg", {"IMG_2.jpg.xmp"}},
        {"IMG_3.CR2", {"IMG_3.XMP"}},
        {"IMG_3.JPG", {}},
        {"IMG_4.jpg", {}},
        {"IMG_4.png", {}},
        {"IMG_4.xmp", {}}, // two photos could own it: it keeps its row
        {"lone.xmp", {}},
    };
    EXPECT_EQ(plan(), expected);
    const int reads = reader->reads.load();

    // A changed sidecar has its photo read again.
    test::writeFile(tmp / "IMG_1.xmp", "changed");
    // The later time sets the sidecar apart from its cached state, while "IMG_1.jpg" itself stays
    // unchanged. Just one more read shows that the other files still came from the cache.
    test::backdate(tmp / "IMG_1.xmp", test::kLongAgo + 60);
    EXPECT_EQ(plan(), expected);
    EXPECT_EQ(reader->reads.load(), reads + 1);
}

} // namespace
} // namespace dw::engine::jobs
