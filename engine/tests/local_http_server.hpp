#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dw::engine::test {

// An HTTP/1.1 server on 127.0.0.1 for network tests: one connection at a
// time, each request recorded whole, answered by `answer`. A `hang` answer
// keeps the connection open without replying until the server stops.
class LocalHttpServer {
public:
    struct Seen {
        std::string method, target, headers, body;
    };
    struct Answer {
        int status = 200;
        std::string body;
        bool hang = false;
    };

    explicit LocalHttpServer(std::function<Answer(const Seen&)> answer);
    ~LocalHttpServer();

    std::string url(const std::string& path = "/") const;
    std::vector<Seen> seen();

private:
    void serve();

    std::function<Answer(const Seen&)> answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<Seen> seen_;
    std::thread thread_;
};

} // namespace dw::engine::test
