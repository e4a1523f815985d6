/*
 * Runs document readers in child processes and keeps finished ones warm for the next file.
 * ReaderPool::read takes an idle worker or spawns one, sends a framed request over a socket pair
 * and polls for one framed reply; runReaderWorker is the other side, looping over requests. A
 * worker that answered well goes back to idle_, one that failed is retired. mutex_ guards idle_
 * and closing_, which the reading threads share with the reaper thread. boundReading caps a
 * reading on whichever side made it.
 */
#include "documents/reader_pool.hpp"

#include "documents/reading_wire.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dw::engine::documents {

namespace {

// Requests are small; a worker bounds its reading before sending it.
constexpr std::size_t kRequestLimit = 64 * 1024;
// The values boundReading cuts come to about 8 MiB at most: 256 dates of five 4 KiB strings make 5
// MiB, and field values, notes and text up to about 1 MiB each.
constexpr std::size_t kReadingLimit = 32 * 1024 * 1024;
constexpr std::size_t kMaxReadingItems = 256; // dates, fields, notes each
constexpr int kPollMs = 50;

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a write to a gone worker
// into an error return instead of a SIGPIPE that would end the process.
bool sendAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string crashText(const FileFacts& file)
{
    return file.name + ": the reader stopped on this file; it may be damaged.";
}

std::string memoryText(const FileFacts& file)
{
    return file.name + ": reading it needed more memory than allowed; the file may be damaged.";
}

// Cuts `text` to at most `bytes` without splitting a UTF-8 sequence; true
// when it was cut.
bool cutTo(std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return false;
    // Steps back over continuation bytes (10xxxxxx) to the start of the sequence the limit falls
    // in. With 4 bytes allowed, "abc€d" has the second byte of the euro sign at index 4, so end
    // moves to 3 and "abc" stays.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    text.shrink_to_fit();
    return true;
}

// A worker that runs out of memory ends with this status.
constexpr int kOutOfMemory = 86;

std::string timeText(const FileFacts& file)
{
    return file.name + ": reading took too long and was stopped; the file may be damaged.";
}

std::shared_ptr<ReaderPool>& sharedSlot()
{
    static std::shared_ptr<ReaderPool> pool;
    return pool;
}

} // namespace

ReaderPool::ReaderPool(Options options) : options_(std::move(options)) {}

// closing_ is set under the lock so the reaper cannot miss the wake between testing it and
// waiting. The join happens without the lock, which the reaper needs to finish, and only then are
// the remaining idle workers ended.
ReaderPool::~ReaderPool()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    idleChanged_.notify_all();
    if (reaper_.joinable())
        reaper_.join();
    std::lock_guard lock(mutex_);
    for (auto& w : idle_)
        retire(w, false);
    idle_.clear();
}

// The list is swapped out first so that closing and reaping workers happens outside the lock and
// does not hold up reads.
void ReaderPool::releaseIdle()
{
    std::vector<Worker> idle;
    {
        std::lock_guard lock(mutex_);
        idle.swap(idle_);
    }
    for (auto& w : idle)
        retire(w, false);
}

std::size_t ReaderPool::idle() const
{
    std::lock_guard lock(mutex_);
    return idle_.size();
}

void ReaderPool::putIdle(Worker worker)
{
    worker.idleSince = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    idle_.push_back(worker);
    if (!reaper_.joinable())
        reaper_ = std::thread([this] { endColdWorkers(); });
    idleChanged_.notify_all();
}

// Body of the reaper thread. Each wait is followed by a fresh look at closing_ and the list, since
// a read may have taken the front worker meanwhile. With keepWarm at 20 s and workers idle since
// second 0 and 5, the first is ended at 20 and the loop then waits until 25 for the other.
void ReaderPool::endColdWorkers()
{
    std::unique_lock lock(mutex_);
    while (!closing_) {
        if (idle_.empty()) {
            idleChanged_.wait(lock);
            continue;
        }
        // Reads take the most recently idle worker, so the front is the coldest.
        const auto due = idle_.front().idleSince + options_.keepWarm;
        if (std::chrono::steady_clock::now() < due) {
            idleChanged_.wait_until(lock, due);
            continue;
        }
        std::vector<Worker> cold;
        const auto now = std::chrono::steady_clock::now();
        while (!idle_.empty() && now - idle_.front().idleSince >= options_.keepWarm) {
            cold.push_back(idle_.front());
            idle_.erase(idle_.begin());
        }
        lock.unlock();
        for (auto& w : cold)
            retire(w, false);
        lock.lock();
    }
}

bool ReaderPool::spawn(Worker& out)
{
    int fds[2];
    // Close-on-exec keeps both ends out of workers started by other threads. A stray copy of the
    // engine's end would keep this worker from seeing end of input. dup2 clears the flag on the
    // copy the worker needs.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The worker talks on its standard input; what a library prints to
    // standard output goes to the engine's standard error instead.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 0);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    // These become argv[2] and argv[3] of runReaderWorker: the engine's process id, to notice when
    // it is gone, and the address space limit in bytes.
    const std::string parent = std::to_string(::getpid());
    const std::string memory = std::to_string(options_.memoryLimit);
    std::vector<char*> argv{const_cast<char*>(options_.program.c_str()), const_cast<char*>(kReaderWorkerFlag),
                            const_cast<char*>(parent.c_str()), const_cast<char*>(memory.c_str()), nullptr};
    // Workers read in parallel already; OCR inside each stays on one thread.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        if (!std::string_view(*e).starts_with("OMP_THREAD_LIMIT="))
            envp.push_back(*e);
    }
    static char ompLimit[] = "OMP_THREAD_LIMIT=1";
    envp.push_back(ompLimit);
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, options_.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    out.pid = pid;
    out.fd = fds[0];
    ++started_;
    return true;
}

// Closes the socket, kills if asked to, and reaps the process so it does not stay a zombie. A
// negative pid or fd is skipped, so a default or already retired Worker is accepted; read relies
// on this when it found no idle worker.
void ReaderPool::retire(Worker& worker, bool kill)
{
    if (worker.fd >= 0)
        ::close(worker.fd); // an idle worker ends on its own at end of input
    if (worker.pid > 0) {
        if (kill)
            ::kill(worker.pid, SIGKILL);
        int status = 0;
        // One that does not end at once is reaped by a thread of its own.
        if (::waitpid(worker.pid, &status, WNOHANG) == 0) {
            const int pid = worker.pid;
            std::thread([pid] {
                int s = 0;
                if (::waitpid(pid, &s, 0) < 0 && errno == EINTR)
                    ::waitpid(pid, &s, 0);
            }).detach();
        }
    }
    worker = {};
}

ReaderPool::Result ReaderPool::read(const FileFacts& file, const std::atomic<bool>& abandon)
{
    Result result;
    Worker w;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            w = idle_.back();
            idle_.pop_back();
        }
    }
    wire::Request request;
    request.file = file;
    request.ocr = ocrEnabled();
    const std::string frame = wire::encodeRequest(request);
    // An idle worker may have gone meanwhile; a fresh one is tried once.
    bool sent = w.fd >= 0 && sendAll(w.fd, frame);
    if (!sent) {
        retire(w, true);
        if (!spawn(w) || !sendAll(w.fd, frame)) {
            retire(w, true);
            // Without a worker the file is read here, as before isolation.
            result.reading = readDocument(file, standardReaders(), abandon);
            // A worker bounds its reading before sending it; one made in this process is bounded
            // here.
            boundReading(file, result.reading);
            return result;
        }
    }

    const auto deadline = std::chrono::steady_clock::now() + options_.timeLimit;
    std::string buffer;
    char chunk[64 * 1024];
    for (;;) {
        if (abandon.load(std::memory_order_relaxed)) {
            retire(w, true);
            result.kind = Result::Kind::Abandoned;
            return result;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            retire(w, true);
            result.kind = Result::Kind::Damaged;
            result.failure = timeText(file);
            return result;
        }
        // The cast rounds down, so 1 is added below: with 0.4 ms left poll waits 1 ms instead of
        // spinning at 0, and with 30 s left it waits kPollMs.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd p{w.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(kPollMs, left + 1)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = ::recv(w.fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break; // the worker is gone
        buffer.append(chunk, static_cast<std::size_t>(n));
        const long long size = wire::completeFrame(buffer, kReadingLimit);
        if (size < 0)
            break;
        if (size == 0)
            continue;
        auto reading = wire::decodeReading(std::string_view(buffer).substr(wire::kHead, size - wire::kHead));
        // One request gets one reply, so bytes beyond the frame mean the worker is out of step and
        // must not be used again.
        if (!reading || static_cast<std::size_t>(size) != buffer.size())
            break;
        result.reading = std::move(*reading);
        // The only way back into the idle list. Every other exit retires the worker, so a late
        // reply cannot be taken for that of the next file.
        putIdle(w);
        return result;
    }
    // Gone: a worker that ran out of memory says so in its exit status.
    bool outOfMemory = false;
    // The socket can close shortly before the process can be reaped, so the status is asked for up
    // to 50 times, 2 ms apart, about 100 ms in all.
    for (int i = 0; i < 50; ++i) {
        int status = 0;
        const pid_t done = ::waitpid(w.pid, &status, WNOHANG);
        if (done == w.pid) {
            outOfMemory = WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory;
            // Already reaped, and the system may give the id to another process, so retire must
            // not signal it.
            w.pid = -1;
            break;
        }
        if (done < 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    retire(w, true);
    result.kind = Result::Kind::Damaged;
    result.failure = outOfMemory ? memoryText(file) : crashText(file);
    return result;
}

// Cuts in place and gathers the names of what was cut, each once, for a single closing note.
// Dropped or shortened notes and a shortened textSource are not named there.
void boundReading(const FileFacts& file, DocumentReading& reading)
{
    std::vector<std::string> cut;
    const auto note = [&cut](std::string what) {
        if (std::find(cut.begin(), cut.end(), what) == cut.end())
            cut.push_back(std::move(what));
    };
    if (reading.dates.size() > kMaxReadingItems) {
        reading.dates.resize(kMaxReadingItems);
        note("dates");
    }
    for (auto& d : reading.dates) {
        for (std::string* value : {&d.time, &d.kind, &d.source, &d.evidence, &d.confidence})
            if (cutTo(*value, kMaxReadingValue))
                note("date evidence");
    }
    if (reading.fields.size() > kMaxReadingItems) {
        // The map is ordered by key, so the 256 fields with the lowest keys stay.
        reading.fields.erase(std::next(reading.fields.begin(), kMaxReadingItems), reading.fields.end());
        note("fields");
    }
    for (auto& [key, value] : reading.fields)
        if (cutTo(value, kMaxReadingValue))
            note(key);
    if (cutTo(reading.docClass, kMaxReadingValue))
        note("class");
    if (cutTo(reading.text, kMaxReadingText))
        note("text");
    cutTo(reading.textSource, kMaxReadingValue);
    // One place is kept free for the note added at the end: 255 and that one make 256.
    if (reading.notes.size() > kMaxReadingItems - 1)
        reading.notes.resize(kMaxReadingItems - 1);
    for (auto& n : reading.notes)
        cutTo(n, kMaxReadingValue);
    if (cut.empty())
        return;
    std::string list;
    for (const auto& what : cut)
        list += (list.empty() ? "" : ", ") + what;
    std::string line = file.name;
    cutTo(line, kMaxReadingValue / 2);
    reading.notes.push_back(line + ": too long to keep whole (" + list + "); cut short.");
}

void ReaderPool::configureShared(Options options)
{
    sharedSlot() = std::make_shared<ReaderPool>(std::move(options));
}

std::shared_ptr<ReaderPool> ReaderPool::shared()
{
    return sharedSlot();
}

// An abandoned read comes back as an empty reading without a note, the same as a file in which
// nothing was found.
DocumentReading readIsolated(const FileFacts& file, const std::atomic<bool>& abandon)
{
    const auto pool = ReaderPool::shared();
    if (!pool) {
        DocumentReading reading = readDocument(file, standardReaders(), abandon);
        boundReading(file, reading);
        return reading;
    }
    auto result = pool->read(file, abandon);
    if (result.kind == ReaderPool::Result::Kind::Damaged)
        result.reading.notes.push_back(result.failure);
    return std::move(result.reading);
}

namespace {

bool readExactly(int fd, char* out, std::size_t n)
{
    while (n > 0) {
        const ssize_t got = ::read(fd, out, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// For tests of the pool: with DATEWRIGHT_TEST_READER_FAULTS set, a file whose
// name holds "__crash__" kills its worker, one holding "__hang__" never comes
// back and one holding "__hog__" takes memory until there is none.
void testFault(const FileFacts& file)
{
    static const bool on = std::getenv("DATEWRIGHT_TEST_READER_FAULTS") != nullptr;
    if (!on)
        return;
    if (file.name.find("__crash__") != std::string::npos)
        std::abort();
    if (file.name.find("__hang__") != std::string::npos)
        for (;;)
            ::pause();
    if (file.name.find("__hog__") != std::string::npos) {
        static std::vector<std::unique_ptr<char[]>> hoard;
        // Blocks of 64 MiB: under a 3 GiB address space limit no more than 48 fit, then the new
        // handler ends the process with kOutOfMemory.
        for (;;)
            hoard.emplace_back(new char[64 << 20]);
    }
}

} // namespace

int runReaderWorker(int argc, char** argv)
{
    // Never outlives the engine, also when stuck in a file: once the engine
    // is gone the worker has a new parent. (A parent-death signal would fire
    // when the engine thread that started the worker ends.)
    if (argc < 3 || std::to_string(::getppid()) != argv[2])
        return 1;
    const pid_t engine = ::getppid();
    std::thread([engine] {
        while (::getppid() == engine)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::_exit(0);
    }).detach();
    if (argc > 3) {
        const unsigned long long limit = std::strtoull(argv[3], nullptr, 10);
        if (limit > 0) {
            rlimit as{limit, limit};
            ::setrlimit(RLIMIT_AS, &as);
        }
    }
    rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
    // Out of memory, the file is given up rather than read in part.
    std::set_new_handler([] { ::_exit(kOutOfMemory); });

    prepareReaders();
    // Standard input is the socket that spawn put there, so replies are sent on it too.
    const int fd = 0;
    std::string body;
    for (;;) {
        char head[wire::kHead];
        if (!readExactly(fd, head, sizeof head))
            return 0;
        std::uint32_t n = 0;
        for (std::size_t i = 0; i < wire::kHead; ++i)
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(head[i])) << (8 * i);
        if (n > kRequestLimit)
            return 1;
        body.resize(n);
        if (!readExactly(fd, body.data(), n))
            return 0;
        const auto request = wire::decodeRequest(body);
        if (!request)
            return 1;
        testFault(request->file);
        // The setting lives in the engine's process, so each request carries it and it is applied
        // before the file is read.
        setOcrEnabled(request->ocr);
        // The engine's abandon flag is not visible in this process; ReaderPool::read kills the
        // worker instead.
        static const std::atomic<bool> never{false};
        DocumentReading reading;
        // ReadError is already turned into a note in readDocument. This catches other exceptions,
        // so that one file does not end the worker; what was gathered before the throw is lost, as
        // nothing was assigned.
        try {
            reading = readDocument(request->file, standardReaders(), never);
        } catch (const std::exception&) {
            reading.notes.push_back(request->file.name + ": cannot be read.");
        }
        boundReading(request->file, reading);
        if (!sendAll(fd, wire::encodeReading(reading)))
            return 0;
    }
}

} // namespace dw::engine::documents
