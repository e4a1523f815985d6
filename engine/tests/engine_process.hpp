#pragma once

// The real engine binary driven over pipes, one request line at a time, as
// the application drives it.
#include "engine_pipes.hpp"
#include "protocol/json.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace dw::engine::test {

class EngineProcess {
public:
    explicit EngineProcess(const std::filesystem::path& settings) : pipes_(DATEWRIGHT_ENGINE_BINARY, settings) {}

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
        pipes_.send(line);
        std::string reply;
        pipes_.receive(reply);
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

    pid_t pid() const { return pipes_.pid(); }

    // Ends the engine at once, as a crash would.
    void kill() { pipes_.kill(); }

private:
    EnginePipes pipes_;
    int id_ = 0;
};

// The status that ends a run: polled until its phase is no longer "running".
inline Json runToEnd(EngineProcess& engine)
{
    for (int i = 0; i < 6000; ++i) {
        Json s = engine.result("status");
        if (s["phase"] != "running")
            return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the run never ended";
    return {};
}

} // namespace dw::engine::test
