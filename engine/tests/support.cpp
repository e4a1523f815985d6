/*
 * Gives engine tests their fixtures: scratch folders and a temporary time zone that undo
 * themselves on scope exit, helpers that write, read and list files, and a way to drive the
 * request loop in memory. LoopSession dumps a request to one line, runLoopOn feeds it to runLoop
 * through string streams, and splitLines and parseLines turn the output back into JSON. Helpers
 * report trouble either by throwing or by recording a test failure and returning a usable value,
 * so a caller may keep running after a failed check.
 */
#include "support.hpp"

#include "methods/methods.hpp"
#include "protocol/context.hpp"
#include "protocol/loop.hpp"
#include "protocol/registry.hpp"
#include "store/store.hpp"

#include <algorithm>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace dw::engine::test {

namespace fs = std::filesystem;

namespace {
// Every store a test opens has the engine's whole schema, as in the engine.
const bool schemaRegistered = (registerSchemaSteps(), true);
} // namespace

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so both give /tmp.
    std::string pattern = (fs::path(base && *base ? base : "/tmp") / "dw-engine-test-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so pattern holds the real folder name
    // once this succeeds.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Errors go to ec throughout, since a destructor must not throw while a test is unwinding.
    std::error_code ec;
    // Tests may leave read-only folders behind; make them removable again.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // An entry is visited before the iterator descends into it, so the added rights are in
        // place when increment opens that folder.
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

ScopedTimeZone::ScopedTimeZone(const char* tz)
{
    // The value is copied because setenv may invalidate the pointer getenv returned. had_ keeps an
    // unset TZ apart from an empty one, which mean different zones.
    if (const char* before = std::getenv("TZ")) {
        had_ = true;
        saved_ = before;
    }
    ::setenv("TZ", tz, 1);
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (had_)
        ::setenv("TZ", saved_.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

void writeFile(const fs::path& file, const std::string& content)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    // A failed open also surfaces here; the parent folder must already exist, as the stream does
    // not create it.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::map<std::string, std::string> contentsOf(const fs::path& root)
{
    std::map<std::string, std::string> out;
    // The directory iterator would throw on a missing root.
    if (!fs::exists(root))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out[e.path().lexically_relative(root).string()] = readFile(e.path());
    return out;
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    // With nothing to copy, this sets failbit on ss, yet str() still returns an empty string.
    ss << in.rdbuf();
    return ss.str();
}

unsigned permissions(const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::system_error(errno, std::generic_category(), path.string());
    // The mask drops the file type and keeps set-id and sticky bits: 0100644 becomes 0644.
    return st.st_mode & 07777;
}

// argv starts with the program name and must not be empty, since its first element is used
// unconditionally.
bool runTool(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null; the other pointers borrow from
    // argv, which outlives the call.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number directly instead of setting errno.
    if (rc != 0) {
        ADD_FAILURE() << argv[0] << " is needed to make this test's files (scripts/setup installs it)";
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so EINTR means try again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok)
        ADD_FAILURE() << argv[0] << " failed making a fixture";
    return ok;
}

// Files follow one another in the iterator's unspecified order with no separator, which suits
// searching for bytes better than comparing whole results.
std::string folderBytes(const std::filesystem::path& folder)
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return all;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    // Directory order is unspecified, so sorting makes the result comparable with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

// Empty lines in the middle are kept: "a\n\nb" gives "a", "" and "b", while empty text gives no
// lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> runLoopOn(const std::string& input, const Registry& registry, Context& context)
{
    std::istringstream in(input);
    std::ostringstream out;
    runLoop(in, out, registry, context);
    const std::string text = out.str();
    // splitLines accepts an unterminated last line, so a missing newline has to be caught before
    // splitting.
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "the last reply line is not terminated";
    return splitLines(text);
}

std::vector<Json> parseLines(const std::vector<std::string>& lines)
{
    std::vector<Json> out;
    for (const auto& line : lines) {
        try {
            out.push_back(Json::parse(line));
        } catch (const Json::exception& e) {
            ADD_FAILURE() << "reply is not valid JSON: " << e.what();
            // A null stands in for the bad line so that later replies keep their index.
            out.push_back(Json());
        }
    }
    return out;
}

LoopSession::LoopSession(const fs::path& settings) : registry_(std::make_unique<Registry>())
{
    registerAllMethods(*registry_);
    ContextOptions options;
    options.settingsDir = settings;
    options.store.lockWait = std::chrono::milliseconds(200);
    context_ = std::make_unique<Context>(std::move(options));
}

// Defined here, where Context and Registry are complete types; the header only declares them, and
// unique_ptr needs the full type to delete.
LoopSession::~LoopSession() = default;

Json LoopSession::call(const std::string& method, const Json& params)
{
    // Ids start at 1. Each call runs a new loop over one request, but with the same context, so
    // state held there carries over between calls.
    const Json request = {{"id", ++id_}, {"method", method}, {"params", params}};
    auto replies = parseLines(runLoopOn(request.dump() + "\n", *registry_, *context_));
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? Json() : replies[0];
}

Json LoopSession::result(const std::string& method, const Json& params)
{
    // The copy is mutable so that looking up a missing key, or reading a null reply, yields null
    // and fails the check below.
    Json reply = call(method, params);
    EXPECT_EQ(reply["ok"], true) << method << ": " << reply.dump();
    return reply["result"];
}

history::UndoResult undoRun(Store& store, std::int64_t runId)
{
    // The comparison yields 1 for a copy run and 0 for another mode; when the query gives no
    // value, the run is passed on as not a copy.
    const auto copies = store.queryInt("SELECT mode = 'copy' FROM runs WHERE id = ?", runId);
    return history::undoRun(store, runId, copies && *copies != 0);
}

} // namespace dw::engine::test
