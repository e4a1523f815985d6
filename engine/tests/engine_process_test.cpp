// Runs the built datewright-engine as the application does: requests on its
// standard input, replies read from its standard output.
#include "support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the engine binary once per test as a child process and checks how it exits and what it
// writes. The whole input is written to a file before the start, and the child's output goes to
// files that are read only after it has ended, so neither side can block waiting for the other.
// One test swaps standard output for a pipe without a reader. The temporary folder ties the steps
// together: it holds the three stream files and the settings path handed over in the environment.
extern char** environ;

namespace dw::engine {
namespace {

namespace fs = std::filesystem;

struct EngineRun {
    int exitCode = -1; // -1: ended by a signal
    std::string out;
    std::string err;
};

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// stdin from `input`, stdout and stderr to files; `closedStdout` gives it a
// pipe whose reading end is already closed instead.
EngineRun runEngine(const test::TempDir& tmp, const std::string& input, bool closedStdout = false)
{
    const fs::path inFile = tmp / "stdin", outFile = tmp / "stdout", errFile = tmp / "stderr";
    test::writeFile(inFile, input);

    std::vector<std::string> env;
    // An inherited setting is dropped first, so the child sees a single entry, the one under the
    // temporary folder.
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).starts_with("DATEWRIGHT_SETTINGS_DIR="))
            continue;
        env.emplace_back(*e);
    }
    env.push_back("DATEWRIGHT_SETTINGS_DIR=" + (tmp / "settings").string());
    std::vector<char*> envp;
    // These pointers refer to the strings inside env, so env must not change from here until the
    // spawn has returned.
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
    if (closedStdout) {
        EXPECT_EQ(::pipe(pipeFds), 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        // The child must not keep its own copy of the reading end: while one is open the pipe
        // still has a reader and writes to it would not fail.
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::string program = DATEWRIGHT_ENGINE_BINARY;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's reading end is the last one, so closing it leaves the child writing to a pipe
    // nobody reads.
    if (closedStdout) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
    }
    EngineRun run;
    // posix_spawn returns the error number itself. The failure is recorded without ending the
    // test, and exitCode stays -1, which no test here accepts.
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!closedStdout)
        run.out = readAll(outFile);
    run.err = readAll(errFile);
    return run;
}

TEST(EngineProcess, AnswersVersionWithOneLine)
{
    test::TempDir tmp;
    EngineRun run = runEngine(tmp, "{\"id\":1,\"method\":\"version\",\"params\":{}}\n");

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.back(), '\n');
    auto lines = test::splitLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    Json reply = Json::parse(lines[0]);
    EXPECT_EQ(reply.at("id"), 1);
    EXPECT_EQ(reply.at("ok"), true);
    EXPECT_EQ(reply.at("result").at("display_version"), DATEWRIGHT_EXPECTED_VERSION);
    EXPECT_EQ(reply.at("result").at("beta"), DATEWRIGHT_EXPECTED_BETA);
    EXPECT_FALSE(fs::exists(tmp / "settings")) << "version must not create the settings folder";
}

TEST(EngineProcess, SessionOfMixedLinesGetsOneReplyEach)
{
    test::TempDir tmp;
    // Six lines, five replies: the blank line gets none, and the last request is answered although
    // no line feed ends it.
    const std::string input = "{\"id\":1,\"method\":\"version\"}\n"
                              "\n"
                              "nonsense\n"
                              "{\"id\":3,\"method\":\"no.such\"}\n"
                              "{\"id\":4,\"method\":\"version\",\"params\":7}\n"
                              "{\"id\":5,\"method\":\"version\"}";
    EngineRun run = runEngine(tmp, input);

    EXPECT_EQ(run.exitCode, 0);
    auto replies = test::parseLines(test::splitLines(run.out));
    ASSERT_EQ(replies.size(), 5u) << run.out;
    // In order: id 1, the line that is not JSON, the unknown method, params that are a number, id
    // 5.
    const std::vector<bool> ok = {true, false, false, false, true};
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i].at("ok"), ok[i]) << replies[i];
    EXPECT_EQ(replies[2].at("error"), "Unknown method: no.such");
    EXPECT_EQ(replies[4].at("id"), 5);
}

TEST(EngineProcess, ExitsCleanlyOnEmptyInput)
{
    test::TempDir tmp;
    EngineRun run = runEngine(tmp, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
}

TEST(EngineProcess, ExitsWhenNobodyReadsTheReplies)
{
    test::TempDir tmp;
    std::string input;
    // Early replies may still fit into the pipe before the parent closes it, so many requests
    // follow to make a later write fail.
    for (int i = 0; i < 1000; ++i)
        input += "{\"id\":" + std::to_string(i) + ",\"method\":\"version\"}\n";
    EngineRun run = runEngine(tmp, input, /*closedStdout=*/true);
    // Death by SIGPIPE would show here as -1.
    EXPECT_EQ(run.exitCode, 1) << "it should end through the failed write, not a signal";
}

} // namespace
} // namespace dw::engine
