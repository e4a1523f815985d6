#pragma once

#include "history/undo.hpp"
#include "protocol/json.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dw::engine {
class Context;
class Registry;
class Store;
} // namespace dw::engine

namespace dw::engine::test {

// A fresh folder under $TMPDIR (or /tmp), removed with its contents afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& sub) const { return path_ / sub; }

private:
    std::filesystem::path path_;
};

// Sets the process's time zone (a TZ value such as "UTC0" or "NZST-12") and
// puts the previous one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool had_ = false;
    std::string saved_;
};

void writeFile(const std::filesystem::path& file, const std::string& content);
std::string readFile(const std::filesystem::path& file); // "" when it cannot be read
// Every regular file below `root` by its path relative to it, with its bytes;
// empty when `root` does not exist.
std::map<std::string, std::string> contentsOf(const std::filesystem::path& root);
unsigned permissions(const std::filesystem::path& path); // st_mode & 07777

// Every regular file under `folder`, its bytes one after another.
std::string folderBytes(const std::filesystem::path& folder);

// The names of a folder's entries, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

std::vector<std::string> splitLines(const std::string& text); // on '\n'; a trailing '\n' ends the last line

// Runs a fixture-making tool found on PATH with its output silenced; true when
// it exited with 0. A missing tool fails the calling test, never skips it.
bool runTool(const std::vector<std::string>& argv);

// History's undo of a run, as the app asks it: its copies removed for a copy
// run, its files put back for a rename run.
history::UndoResult undoRun(Store& store, std::int64_t runId);

// Runs the request loop over `input` and returns the output split into lines.
std::vector<std::string> runLoopOn(const std::string& input, const Registry& registry, Context& context);

// Each line parsed as JSON; fails the test on a line that does not parse.
std::vector<Json> parseLines(const std::vector<std::string>& lines);

// The engine in this process on a settings folder: each request goes through
// the request loop with every method registered, one reply line each.
class LoopSession {
public:
    explicit LoopSession(const std::filesystem::path& settings);
    ~LoopSession();
    LoopSession(const LoopSession&) = delete;
    LoopSession& operator=(const LoopSession&) = delete;

    // The whole reply.
    Json call(const std::string& method, const Json& params = Json::object());
    // The result of a reply that must be ok.
    Json result(const std::string& method, const Json& params = Json::object());
    Context& context() { return *context_; }

private:
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<Context> context_;
    int id_ = 0;
};

} // namespace dw::engine::test
