/*
 * Accepts connections on a loopback port in a background thread, reads one request, records it,
 * and sends back what the test's callback returns. The constructor opens the socket before it
 * starts the thread, so the address works as soon as the object exists. The mutex guards the
 * record of requests, which the tests read while the thread is running. The destructor raises a
 * flag that ends both the accept loop and a hanging answer, then joins the thread.
 */
#include "local_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace dw::engine::test {

LocalHttpServer::LocalHttpServer(std::function<Answer(const Seen&)> answer) : answer_(std::move(answer))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so several servers can run side by side. The number
    // is read back below with getsockname.
    addr.sin_port = 0;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 8) != 0)
        throw std::runtime_error("no local server");
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because serve() uses the listening socket at once.
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    {
        // The flag is set under the mutex so that a hanging answer cannot check it, miss the
        // notification and then wait for ever.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    // The thread must have ended before the socket it polls is closed.
    thread_.join();
    ::close(listener_);
}

std::string LocalHttpServer::url(const std::string& path) const
{
    // The path is appended as it is, so an empty one gives a base address without a final slash.
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LocalHttpServer::Seen> LocalHttpServer::seen()
{
    std::lock_guard lock(mutex_);
    return seen_;
}

void LocalHttpServer::serve()
{
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // Wakes at least every 50 ms to look at the stop flag again.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t wanted = 0;
        while (true) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            data.append(buffer, std::size_t(n));
            // Searches all the data received so far, since the blank line may be split between two
            // reads.
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                const std::string head = data.substr(0, headerEnd);
                std::string lowerHead;
                for (char c : head)
                    lowerHead += char(std::tolower(static_cast<unsigned char>(c)));
                // The name is found in the lower-case copy, and the number is read 15 characters
                // further on, after "content-length:". Without this header the body counts as
                // empty.
                if (const auto at = lowerHead.find("content-length:"); at != std::string::npos)
                    wanted = std::stoul(head.substr(at + 15));
            }
            // With a head of 100 bytes and a length of 20, the request is complete at 124 bytes,
            // the blank line taking 4.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + wanted)
                break;
        }
        Seen seen;
        if (headerEnd != std::string::npos) {
            const std::string head = data.substr(0, headerEnd);
            const auto lineEnd = head.find("\r\n");
            const std::string first = head.substr(0, lineEnd);
            seen.method = first.substr(0, first.find(' '));
            // The target lies between the first and last space: "GET /a HTTP/1.1" gives "/a".
            seen.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
            seen.headers = lineEnd == std::string::npos ? "" : head.substr(lineEnd + 2);
            seen.body = data.substr(headerEnd + 4);
        }
        {
            std::lock_guard lock(mutex_);
            // Recorded before the answer is made, so a test can see a request that is left
            // hanging.
            seen_.push_back(seen);
        }
        const Answer answer = answer_(seen);
        if (answer.hang) {
            std::unique_lock lock(mutex_);
            // Waiting releases the mutex, so seen() still works meanwhile.
            stopped_.wait(lock, [this] { return stopping_.load(); });
        } else {
            // The body's length is sent and the connection closed after one answer. MSG_NOSIGNAL
            // turns a client that has already gone into a plain error instead of a signal that
            // ends the process.
            const std::string out = "HTTP/1.1 " + std::to_string(answer.status) +
                                    " X\r\nContent-Type: application/json\r\n"
                                    "Content-Length: " +
                                    std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
            ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        }
        ::close(fd);
    }
}

} // namespace dw::engine::test
