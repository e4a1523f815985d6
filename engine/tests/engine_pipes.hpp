#pragma once

// A child engine on a settings folder, driven over its standard input and
// output. Used by the engine's tests and benchmarks; it does not need gtest.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dw::engine::test {

class EnginePipes {
public:
    // Starts `program` with DATEWRIGHT_SETTINGS_DIR set to `settings`. The
    // pipes are close-on-exec, so no other child inherits them. Throws
    // std::runtime_error when the engine cannot be started.
    EnginePipes(const std::string& program, const std::filesystem::path& settings)
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (!std::string_view(*e).starts_with("DATEWRIGHT_SETTINGS_DIR="))
                env.emplace_back(*e);
        }
        env.push_back("DATEWRIGHT_SETTINGS_DIR=" + settings.string());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        const int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        if (rc != 0) {
            ::close(in[1]);
            ::close(out[0]);
            throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
        }
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }

    // Closes the engine's input and waits for it to end.
    ~EnginePipes()
    {
        closeInput();
        wait();
        if (from_)
            std::fclose(from_);
        std::free(buffer_);
    }

    EnginePipes(const EnginePipes&) = delete;
    EnginePipes& operator=(const EnginePipes&) = delete;

    // Sends `line` and a line feed.
    void send(std::string_view line)
    {
        std::fwrite(line.data(), 1, line.size(), to_);
        std::fputc('\n', to_);
        std::fflush(to_);
    }

    // The next line of output without its line feed; nothing at the end.
    bool receive(std::string& line)
    {
        // Whole lines at a time: a proposal's reply can be tens of megabytes.
        const ssize_t n = ::getline(&buffer_, &capacity_, from_);
        if (n <= 0) {
            line.clear();
            return false;
        }
        line.assign(buffer_, static_cast<std::size_t>(buffer_[n - 1] == '\n' ? n - 1 : n));
        return true;
    }

    // The end of input, as when the application quits.
    void closeInput()
    {
        if (to_)
            std::fclose(to_);
        to_ = nullptr;
    }

    // Waits for the engine to end; its wait status (-1 once already waited for).
    int wait()
    {
        int status = -1;
        if (pid_ > 0)
            ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    // Ends the engine at once, as a crash would.
    void kill()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        wait();
    }

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
    char* buffer_ = nullptr; // of receive
    std::size_t capacity_ = 0;
};

} // namespace dw::engine::test
