/*
 * Exercises the reading of files in separate worker processes: the byte frames that carry requests
 * and readings, the life of a worker, and the limits on the size of a reading. Some tests drive a
 * ReaderPool directly, others go through a ScanJob or a whole engine process. Markers in file
 * names, such as __crash__, __hang__ and __hog__, make a worker fail on purpose; the fixture
 * switches them on through an environment variable, which must be set before a worker starts. The
 * pool's started and idle counts then show whether a worker was reused, replaced or let go.
 */
#include "documents/reader_pool.hpp"
#include "documents/reading_wire.hpp"
#include "engine_process.hpp"
#include "jobs/scan_job.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace dw::engine::documents {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = ReaderPool::Result::Kind;

// The file must exist already, since file_size throws otherwise. Device, inode and times keep
// their defaults.
FileFacts factsOf(const fs::path& file)
{
    FileFacts f;
    f.path = file;
    f.name = file.filename().string();
    f.ext = file.extension().string();
    f.size = fs::file_size(file);
    return f;
}

// Workers inherit the environment, so the fault hook is on for every pool here.
class ReaderPoolTest : public ::testing::Test {
protected:
    // The last argument overwrites a value already present in the environment. SetUp runs before
    // the test body builds its pool, so workers inherit the setting.
    void SetUp() override { ::setenv("DATEWRIGHT_TEST_READER_FAULTS", "1", 1); }
    void TearDown() override { ::unsetenv("DATEWRIGHT_TEST_READER_FAULTS"); }

    // The default limit of 20 seconds is far above what these small files need; tests about
    // hanging pass a short one.
    static ReaderPool::Options options(std::chrono::milliseconds limit = 20s)
    {
        ReaderPool::Options o;
        o.program = DATEWRIGHT_ENGINE_BINARY;
        o.timeLimit = limit;
        return o;
    }

    test::TempDir tmp;
};

// Encodes a reading, checks the frame length, decodes the body and compares part by part, then
// cuts the frame at every point. Empty strings, a default date and a negative strength are
// included because a length or sign error would show there.
TEST(ReadingWire, RoundTripsEveryPartOfAReading)
{
    DocumentReading r;
    dating::DateReading d;
    d.date = {2021, 3, 4};
    d.time = "10:11:12";
    d.kind = "exif";
    d.source = "photo metadata (EXIF)";
    d.evidence = "EXIF DateTimeOriginal 2021:03:04 10:11:12";
    d.confidence = "high";
    d.ambiguous = true;
    d.strength = -7;
    r.dates = {d, dating::DateReading{}};
    r.fields = {{"title", "Ärger – “quoted”"}, {"pages", ""}};
    r.docClass = "invoice";
    r.notes = {"a note", ""};
    // The explicit length keeps the zero byte in the middle, where a plain C string would end. It
    // counts the 17 bytes written plus the literal's own terminating zero.
    r.text = std::string("line one\n\0binary\xff", 18);
    r.textSource = "PDF text";

    const std::string frame = wire::encodeReading(r);
    ASSERT_EQ(wire::completeFrame(frame, 1 << 20), static_cast<long long>(frame.size()));
    // The decoder takes the body alone, so the kHead bytes in front are skipped first.
    const auto back = wire::decodeReading(std::string_view(frame).substr(wire::kHead));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->dates.size(), 2u);
    EXPECT_EQ(back->dates[0].date, d.date);
    EXPECT_EQ(back->dates[0].time, d.time);
    EXPECT_EQ(back->dates[0].kind, d.kind);
    EXPECT_EQ(back->dates[0].source, d.source);
    EXPECT_EQ(back->dates[0].evidence, d.evidence);
    EXPECT_EQ(back->dates[0].confidence, d.confidence);
    EXPECT_TRUE(back->dates[0].ambiguous);
    EXPECT_EQ(back->dates[0].strength, -7);
    EXPECT_EQ(back->fields, r.fields);
    EXPECT_EQ(back->docClass, r.docClass);
    EXPECT_EQ(back->notes, r.notes);
    EXPECT_EQ(back->text, r.text);
    EXPECT_EQ(back->textSource, r.textSource);

    // A worker that dies part-way leaves a cut frame: no prefix decodes.
    const std::string_view body = std::string_view(frame).substr(wire::kHead);
    for (std::size_t n = 0; n < body.size(); ++n)
        EXPECT_FALSE(wire::decodeReading(body.substr(0, n))) << n;
    // One byte short gives 0, meaning that more has to arrive, while a frame over the given limit
    // gives -1. A complete frame gives its full length, as checked above.
    EXPECT_EQ(wire::completeFrame(frame.substr(0, frame.size() - 1), 1 << 20), 0);
    EXPECT_EQ(wire::completeFrame(frame, 8), -1);
}

TEST(ReadingWire, RequestRoundTripsAndRefusesTrailingBytes)
{
    wire::Request q;
    q.file.path = "/tmp/a b/ç.pdf";
    q.file.name = "ç.pdf";
    q.file.ext = ".pdf";
    // 2 to the power 40 does not fit in 32 bits, so a size narrowed on the way would come back
    // wrong.
    q.file.size = 1ull << 40;
    q.file.dev = 7;
    q.file.ino = 9;
    // A negative time lies before 1970 and has to keep its sign.
    q.file.mtimeNs = -5;
    q.file.btimeNs = 123456789012345;
    q.ocr = false;
    const std::string frame = wire::encodeRequest(q);
    const auto back = wire::decodeRequest(std::string_view(frame).substr(wire::kHead));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->file.path, q.file.path);
    EXPECT_EQ(back->file.name, q.file.name);
    EXPECT_EQ(back->file.size, q.file.size);
    EXPECT_EQ(back->file.mtimeNs, q.file.mtimeNs);
    EXPECT_EQ(back->file.btimeNs, q.file.btimeNs);
    EXPECT_FALSE(back->ocr);
    // The body must be used up exactly; a single byte left over makes the decoder refuse the
    // request.
    EXPECT_FALSE(wire::decodeRequest(std::string(frame.substr(wire::kHead)) + "x"));
}

// One pool reads a text, a file that crashes its worker, and a photo. The crash must cost just the
// one file, and the photo must be read by a replacement.
TEST_F(ReaderPoolTest, ReadsLikeTheEngineAndReplacesAWorkerThatCrashes)
{
    const auto letter = tmp / "letter.txt";
    test::writeFile(letter, "Invoice\nInvoice date: 3 March 2021\nDue: 3 April 2021\n");
    test::writeFile(tmp / "bad__crash__.txt", "Invoice date: 3 March 2021\n");
    test::writeJpeg(tmp / "photo.jpg", {{"Exif.Photo.DateTimeOriginal", "2019:07:08 09:10:11"}});

    ReaderPool pool(options());
    const std::atomic<bool> never{false};
    const auto first = pool.read(factsOf(letter), never);
    ASSERT_EQ(first.kind, Kind::Read);
    // Reads the same file inside the test process, as the yardstick for what came back from the
    // worker.
    const DocumentReading here = readDocument(factsOf(letter), standardReaders(), never);
    EXPECT_EQ(first.reading.text, here.text);
    EXPECT_EQ(first.reading.textSource, here.textSource);
    EXPECT_EQ(first.reading.docClass, here.docClass);

    const auto crashed = pool.read(factsOf(tmp / "bad__crash__.txt"), never);
    EXPECT_EQ(crashed.kind, Kind::Damaged);
    EXPECT_EQ(crashed.failure, "bad__crash__.txt: the reader stopped on this file; it may be damaged.");

    const auto photo = pool.read(factsOf(tmp / "photo.jpg"), never);
    ASSERT_EQ(photo.kind, Kind::Read);
    ASSERT_FALSE(photo.reading.dates.empty());
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(photo.reading.dates[0].date, (dating::CivilDate{2019, 7, 8}));
    EXPECT_EQ(photo.reading.dates[0].time, "09:10:11");
    // The first worker served the letter, a fresh one took over after the crash.
    EXPECT_EQ(pool.started(), 2u);
}

// On Linux a parent-death signal is sent when the thread that created the child ends, not the
// whole process. A worker bound to its engine that way would die with the short-lived thread here.
TEST_F(ReaderPoolTest, AWorkerOutlivesTheThreadThatStartedIt)
{
    test::writeFile(tmp / "a.txt", "Date: 2020-01-02");
    ReaderPool pool(options());
    const std::atomic<bool> never{false};
    std::thread([&] { EXPECT_EQ(pool.read(factsOf(tmp / "a.txt"), never).kind, Kind::Read); }).join();
    // Leaves time for the worker to die, if it is going to, before the second read asks for it.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(pool.read(factsOf(tmp / "a.txt"), never).kind, Kind::Read);
    EXPECT_EQ(pool.started(), 1u);
}

// Reader workers whose parent is `engine`.
std::vector<int> workersOf(int engine)
{
    std::vector<int> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        // Skips the entries of /proc that are not processes, such as "self" or "meminfo".
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end between the listing and this open; the text is then empty and matches
        // nothing.
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string args((std::istreambuf_iterator<char>(cmdline)), {});
        // Arguments in cmdline are separated by zero bytes. Searching for the number with a zero
        // on both sides keeps engine 12 from matching 123.
        if (args.find(kReaderWorkerFlag) != std::string::npos &&
            args.find(std::string(1, '\0') + std::to_string(engine) + '\0') != std::string::npos)
            found.push_back(std::stoi(pid));
    }
    return found;
}

// Running, not a zombie waiting for its new parent to reap it.
bool running(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The line reads: pid, name in parentheses, state. The name may itself contain spaces or ")",
    // so the last ")" is the one to count from, and the state letter stands two characters after
    // it. For a process that is gone the line is empty and the answer is false.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST_F(ReaderPoolTest, AWorkerIdleForTheKeepWarmTimeEnds)
{
    test::writeFile(tmp / "a.txt", "Date: 2020-01-02");
    auto o = options();
    // Short enough to wait for, yet long enough that the two reads in a row below share one
    // worker.
    o.keepWarm = 200ms;
    ReaderPool pool(o);
    const std::atomic<bool> never{false};
    ASSERT_EQ(pool.read(factsOf(tmp / "a.txt"), never).kind, Kind::Read);
    ASSERT_EQ(pool.read(factsOf(tmp / "a.txt"), never).kind, Kind::Read);
    EXPECT_EQ(pool.started(), 1u); // warm between reads
    EXPECT_EQ(pool.idle(), 1u);
    // The process id has to be taken while the worker is alive, as it is needed to watch it end;
    // at() throws if none was found.
    const int worker = workersOf(::getpid()).at(0);
    // Polls for up to 3 seconds instead of sleeping a fixed time, so a slow machine passes and a
    // fast one does not wait.
    for (int i = 0; i < 300 && pool.idle() > 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(pool.idle(), 0u);
    // Watched separately, because the pool's count can drop before the process has really ended.
    for (int i = 0; i < 300 && running(worker); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(running(worker)) << "an idle worker was left running";
    EXPECT_EQ(pool.read(factsOf(tmp / "a.txt"), never).kind, Kind::Read);
    EXPECT_EQ(pool.started(), 2u);
}

// Kills the engine while its worker hangs in a file, when the worker cannot be relied on to finish
// the read and notice that its engine is gone.
TEST_F(ReaderPoolTest, AWorkerStuckInAFileEndsWithTheEngine)
{
    const auto root = tmp / "Drop";
    fs::create_directories(root);
    test::writeFile(root / "x__hang__.txt", "x");
    test::backdateTree(root);
    auto engine = std::make_unique<test::EngineProcess>(tmp / "settings");
    engine->result("plan", {{"paths", {root.string()}}, {"config", Json::object()}});
    std::vector<int> workers;
    // The scan goes on after the plan request returns, so the worker may take a moment to appear;
    // this waits up to 2 seconds.
    for (int i = 0; i < 100 && workers.empty(); ++i) {
        std::this_thread::sleep_for(20ms);
        workers = workersOf(engine->pid());
    }
    ASSERT_FALSE(workers.empty());
    engine->kill();
    // Shows that the worker was still alive after the kill, so its end below follows from the loss
    // of the engine.
    ASSERT_TRUE(running(workers[0]));
    for (int i = 0; i < 150 && running(workers[0]); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(running(workers[0])) << "the worker outlived the engine";
}

TEST_F(ReaderPoolTest, AHangIsStoppedAtTheLimitAndAbandonStopsAtOnce)
{
    test::writeFile(tmp / "stuck__hang__.txt", "x");
    ReaderPool pool(options(400ms));
    const std::atomic<bool> never{false};
    auto t0 = std::chrono::steady_clock::now();
    const auto hung = pool.read(factsOf(tmp / "stuck__hang__.txt"), never);
    EXPECT_EQ(hung.kind, Kind::Damaged);
    EXPECT_EQ(hung.failure, "stuck__hang__.txt: reading took too long and was stopped; the file may be damaged.");
    // Rules out that the read failed early for some other reason than the limit.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 400ms);

    std::atomic<bool> abandon{false};
    // With a limit of 20 seconds, a return within 5 can only come from the abandon flag, which is
    // raised after 150 ms.
    ReaderPool patient(options(20s));
    std::thread giveUp([&] {
        std::this_thread::sleep_for(150ms);
        abandon = true;
    });
    t0 = std::chrono::steady_clock::now();
    const auto abandoned = patient.read(factsOf(tmp / "stuck__hang__.txt"), abandon);
    // A std::thread destroyed while still joinable ends the program, so the join comes before the
    // checks.
    giveUp.join();
    EXPECT_EQ(abandoned.kind, Kind::Abandoned);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);

    // The pool goes on with a fresh worker.
    test::writeFile(tmp / "fine.txt", "Date: 2020-01-02");
    // Passes the flag that stays false, since the other one is still set and would abandon this
    // read as well.
    const auto fine = patient.read(factsOf(tmp / "fine.txt"), never);
    EXPECT_EQ(fine.kind, Kind::Read);
    EXPECT_NE(fine.reading.text.find("2020-01-02"), std::string::npos);
}

// Running out of memory has its own failure text, apart from that of a crash, and the pool must
// still read the next file.
TEST_F(ReaderPoolTest, AWorkerOutOfMemoryMarksTheFile)
{
    test::writeFile(tmp / "big__hog__.txt", "x");
    test::writeFile(tmp / "fine.txt", "Date: 2020-01-02");
    auto o = options();
    // One GiB, which leaves room for ordinary reading while the hog file runs into it.
    o.memoryLimit = std::uint64_t(1) << 30;
    ReaderPool pool(o);
    const std::atomic<bool> never{false};
    const auto hog = pool.read(factsOf(tmp / "big__hog__.txt"), never);
    EXPECT_EQ(hog.kind, Kind::Damaged);
    EXPECT_EQ(hog.failure, "big__hog__.txt: reading it needed more memory than allowed; the file may be damaged.");
    EXPECT_EQ(pool.read(factsOf(tmp / "fine.txt"), never).kind, Kind::Read);
}

TEST_F(ReaderPoolTest, AScanFinishesWithCrashedAndHungFilesMarked)
{
    const auto root = tmp / "Drop";
    fs::create_directories(root);
    test::writeJpeg(root / "a.jpg", {{"Exif.Photo.DateTimeOriginal", "2019:07:08 09:10:11"}});
    test::writeJpeg(root / "b__crash__.jpg", {{"Exif.Photo.DateTimeOriginal", "2019:07:08 09:10:11"}});
    test::writeFile(root / "c__hang__.txt", "Date: 2020-01-02");
    test::writeFile(root / "d.txt", "Invoice date: 3 March 2021");
    test::backdateTree(root);

    jobs::ScanSettings s;
    s.paths = {root.string()};
    // The settings keep a shared hold on the pool and the cache, so both can be examined after the
    // job is done.
    s.pool = std::make_shared<ReaderPool>(options(500ms));
    s.cache = std::make_shared<jobs::ReadCache>();
    jobs::ScanJob job(s);
    job.wait();
    const auto outcome = job.takeOutcome();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->phase, "ready");
    ASSERT_EQ(outcome->rows.size(), 4u);
    // Files are read side by side and may fail in either order, so the errors are sorted before
    // the comparison.
    std::sort(outcome->errors.begin(), outcome->errors.end());
    EXPECT_EQ(outcome->errors,
              (std::vector<std::string>{"b__crash__.jpg: the reader stopped on this file; it may be damaged.",
                                        "c__hang__.txt: reading took too long and was stopped; the file may be "
                                        "damaged."}));
    for (const auto& row : outcome->rows) {
        ASSERT_TRUE(row.reading) << row.facts.name;
        // Just the two files made to fail have "__" in their names; each must carry one note and
        // no date or text.
        const bool marked = row.facts.name.find("__") != std::string::npos;
        EXPECT_EQ(row.reading->notes.size(), marked ? 1u : 0u) << row.facts.name;
        // Text dates are found at naming; the reading carries the text.
        const bool found = !row.reading->dates.empty() || !row.reading->text.empty();
        EXPECT_EQ(found, !marked) << row.facts.name;
    }
    // Failed files are not cached: the next plan tries them again.
    EXPECT_EQ(s.cache->size(), 2u);

    // A finished scan keeps its workers warm: the next read takes one.
    const std::atomic<bool> never{false};
    unsigned started = s.pool->started();
    ASSERT_GT(s.pool->idle(), 0u);
    EXPECT_EQ(s.pool->read(factsOf(root / "d.txt"), never).kind, Kind::Read);
    EXPECT_EQ(s.pool->started(), started);

    // Planning the unchanged files again reads none of them: no worker starts.
    s.pool->releaseIdle();
    // Taken after the idle workers are released, so a read during the second plan would have to
    // start a new worker and raise this count.
    started = s.pool->started();
    // The copy shares the pool and the cache, as both are shared pointers.
    jobs::ScanSettings again = s;
    again.paths = {(root / "a.jpg").string(), (root / "d.txt").string()};
    jobs::ScanJob replan(again);
    replan.wait();
    const auto replanned = replan.takeOutcome();
    ASSERT_TRUE(replanned);
    ASSERT_EQ(replanned->rows.size(), 2u);
    // Compares pointers, not contents: the row must hold the very reading the first scan made,
    // handed out by the cache.
    EXPECT_EQ(replanned->rows[0].reading, outcome->rows[0].reading);
    EXPECT_EQ(s.pool->started(), started);
    EXPECT_EQ(s.pool->idle(), 0u);
}

TEST_F(ReaderPoolTest, TheEngineOutlivesACrashingReader)
{
    const auto root = tmp / "Drop";
    fs::create_directories(root);
    test::writeFile(root / "x__crash__.txt", "Date: 2020-01-02");
    test::writeFile(root / "ok.txt", "Date: 2020-01-02");
    test::backdateTree(root);
    test::EngineProcess engine(tmp / "settings");
    // The second round plans the same folder again. The crashing file is tried anew and its error
    // must appear once more, with the same engine still running.
    for (int round = 0; round < 2; ++round) {
        engine.result("plan", {{"paths", {root.string()}}, {"config", Json::object()}});
        const Json status = engine.finalStatus();
        EXPECT_EQ(status["phase"], "ready");
        EXPECT_EQ(status["errors"],
                  Json::array({"x__crash__.txt: the reader stopped on this file; it may be damaged."}));
        ASSERT_EQ(status["items"].size(), 2u);
        for (const auto& item : status["items"]) {
            if (item["original"] == "ok.txt")
                EXPECT_EQ(item["date"], "2020-01-02");
            else
                EXPECT_EQ(item["concerns"].back()["message"], status["errors"][0]);
        }
    }
    // A plain request at the end shows that the engine still answers after both crashes.
    EXPECT_EQ(engine.result("version")["display_version"], DATEWRIGHT_EXPECTED_VERSION);
}

// The strict handler throws on invalid UTF-8, so bad text fails the test through an exception, not
// through a false result.
bool validUtf8(const std::string& text)
{
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::strict).size() > 0;
}

// Builds a reading that breaks several limits at once and checks what is left, then passes one
// within the limits and expects no change.
TEST(BoundReading, CutsWhatIsTooLongAtACharacterAndSaysSo)
{
    FileFacts file;
    file.name = "mail.eml";
    DocumentReading r;
    // "é" is two bytes: an odd limit would split one.
    r.fields["title"] = std::string(kMaxReadingValue - 1, 'a') + "\xc3\xa9\xc3\xa9";
    r.fields["author"] = "Ann";
    // The names x1000 to x1299 sort after "author" and "title". With 302 fields in all, some must
    // go, and the two checked below must stay.
    for (int i = 0; i < 300; ++i)
        r.fields["x" + std::to_string(1000 + i)] = "v";
    dating::DateReading d;
    d.evidence = std::string(3 * kMaxReadingValue, 'e');
    r.dates.assign(1000, d);
    r.text = std::string(kMaxReadingText + 7, 't');
    // The list of notes is already overfull, so the note about the cut must find room within the
    // 256 and still come last.
    r.notes.assign(1000, "a note");

    boundReading(file, r);
    // The first "é" takes the bytes just before and just after the limit. Cutting exactly there
    // would leave half a character, so the cut falls back one byte and drops it whole.
    EXPECT_EQ(r.fields["title"], std::string(kMaxReadingValue - 1, 'a'));
    EXPECT_EQ(r.fields["author"], "Ann");
    EXPECT_LE(r.fields.size(), 256u);
    EXPECT_LE(r.dates.size(), 256u);
    for (const auto& date : r.dates)
        EXPECT_EQ(date.evidence.size(), kMaxReadingValue);
    EXPECT_EQ(r.text.size(), kMaxReadingText);
    ASSERT_LE(r.notes.size(), 256u);
    const std::string& note = r.notes.back();
    EXPECT_EQ(note, "mail.eml: too long to keep whole (dates, date evidence, fields, title, text); cut short.");
    for (const auto& field : r.fields)
        EXPECT_TRUE(validUtf8(field.second));

    // A reading within the limits is left as it is, without a note.
    DocumentReading ordinary;
    // Filler of two bytes less than the limit plus a two-byte character lands exactly on it, so
    // the limit itself is still allowed.
    ordinary.fields["title"] = std::string(kMaxReadingValue - 2, 'a') + "\xc3\xa9"; // just fits
    ordinary.text = "Dated 3 March 2021.";
    ordinary.dates.push_back(d);
    // The copied date still has the oversized evidence from above, which would be cut and noted.
    ordinary.dates.back().evidence = "3 March 2021";
    DocumentReading copy = ordinary;
    boundReading(file, copy);
    EXPECT_EQ(copy.fields, ordinary.fields);
    EXPECT_EQ(copy.text, ordinary.text);
    EXPECT_EQ(copy.dates.size(), 1u);
    EXPECT_TRUE(copy.notes.empty());
}

// E-mails whose subjects run to megabytes: each row is made and named, with a
// note, and the engine keeps only the cut values.
TEST_F(ReaderPoolTest, HugeSubjectsAreCutWithANoteThroughTheEngine)
{
    const auto root = tmp / "Mail";
    fs::create_directories(root);
    // Eight MiB for each subject, so the four mails hold 32 MiB of title text between them.
    const std::string subject(8u << 20, 's');
    for (int i = 0; i < 4; ++i)
        test::writeFile(root / ("m" + std::to_string(i) + ".eml"),
                        "Date: Tue, 2 Mar 2021 10:00:00 +0000\nFrom: a@example.org\nSubject: " + subject +
                            "\n\nHello.\n");
    test::backdateTree(root);
    test::EngineProcess engine(tmp / "settings");
    // The template puts the title into the new name, so the long subject also reaches the naming
    // step.
    engine.result("plan", {{"paths", {root.string()}}, {"config", {{"file_template", "{date} - {title}"}}}});
    const Json status = engine.finalStatus();
    ASSERT_EQ(status["items"].size(), 4u) << status["errors"];
    for (const auto& item : status["items"]) {
        EXPECT_EQ(item["date"], "2021-03-02");
        // 255 bytes is the longest file name that common Linux file systems accept.
        EXPECT_LE(item["new_name"].get<std::string>().size(), 255u);
        bool noted = false;
        // The note may stand among other concerns, so all of them are searched. The text ends at
        // "(title" because further shortened parts may be listed after it.
        for (const auto& c : item["concerns"])
            noted = noted || c["message"].get<std::string>().find("too long to keep whole (title") != std::string::npos;
        EXPECT_TRUE(noted) << item["concerns"];
    }
}

} // namespace
} // namespace dw::engine::documents
