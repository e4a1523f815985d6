#pragma once

// The real engine binary driven over pipes, one request line at a time, as
// the application drives it.
#include "protocol/json.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dw::engine::test {

class EngineProcess {
public:
    explicit EngineProcess(const std::filesystem::path& settings)
    {
        int in[2], out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0); // no other engine inherits them
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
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
        std::string program = DATEWRIGHT_ENGINE_BINARY;
        char* argv[] = {program.data(), nullptr};
        EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }

    ~EngineProcess()
    {
        std::fclose(to_);
        int status = 0;
        if (pid_ > 0)
            ::waitpid(pid_, &status, 0);
        std::fclose(from_);
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    Json call(const std::string& method, const Json& params = Json::object())
    {
        const Json request = {{"id", ++id_}, {"method", method}, {"params", params}};
        return callRaw(request.dump());
    }

    // Sends `line` as it stands, with a line feed, and parses the reply.
    Json callRaw(std::string_view line)
    {
        std::fwrite(line.data(), 1, line.size(), to_);
        std::fputc('\n', to_);
        std::fflush(to_);
        std::string reply;
        for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';)
            reply += static_cast<char>(c);
        return Json::parse(reply);
    }

    Json result(const std::string& method, const Json& params = Json::object())
    {
        Json reply = call(method, params);
        EXPECT_TRUE(reply["ok"].get<bool>()) << method << ": " << reply.dump();
        return reply["result"];
    }

    // Polls a status method as the application does until the phase is final.
    Json finalStatus(const std::string& method = "status")
    {
        for (int i = 0; i < 3000; ++i) {
            Json s = result(method);
            if (s["phase"] != "scanning")
                return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the scan never ended";
        return {};
    }

    pid_t pid() const { return pid_; }

    // Ends the engine at once, as a crash would.
    void kill()
    {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
    int id_ = 0;
};

} // namespace dw::engine::test
