/*
 * Checks which addresses the HTTP client agrees to contact and what its replies hold when a
 * request succeeds, hangs or finds no server. Requests that really go out end at a small server on
 * this computer, whose handler sets the answer and which records what it saw.
 */
#include "local_http_server.hpp"
#include "network/http_client.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace dw::engine {
namespace {

using namespace std::chrono_literals;
using test::LocalHttpServer;

TEST(Network, OnlyHttpsLeavesThisComputer)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    // The host as a whole decides, not how the text begins. Plain http is allowed only for
    // localhost, [::1] and 127.x.x.x, so a longer name starting with "127.0.0.1." is refused. What
    // stands before an "@" is user information, not the host, and the scheme is compared without
    // regard to case.
    const Case cases[] = {
        {"https://api.example.com/v1/chat", true},
        {"HTTPS://api.example.com", true},
        {"http://127.0.0.1:11434/v1", true},
        {"http://127.9.0.1/v1", true},
        {"http://localhost:1234/v1", true},
        {"http://[::1]:8080/v1", true},
        {"http://api.example.com/v1", false},
        {"http://192.168.1.20:11434/v1", false},
        {"http://127.0.0.1.example.com/v1", false},
        {"http://localhost.example.com/", false},
        {"http://evil.example#@127.0.0.1/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    // refusal() returns a reason or nothing, so an empty result means the address is allowed.
    for (const Case& c : cases)
        EXPECT_EQ(!network::refusal(c.url).has_value(), c.allowed) << c.url;

    // A refused address is never contacted.
    const network::Reply reply = network::send({.url = "http://api.example.com/"});
    EXPECT_FALSE(reply.ok);
    EXPECT_NE(reply.error.find("https"), std::string::npos);
}

TEST(Network, PostsJsonWithItsHeadersAndReadsTheReply)
{
    // 201 rather than 200 shows that ok covers other success codes too.
    LocalHttpServer server([](const LocalHttpServer::Seen&) { return LocalHttpServer::Answer{201, R"({"a":1})"}; });
    const network::Reply reply = network::send(
        {.url = server.url("/v1/x"), .body = R"({"q":2})", .headers = {{"Authorization", "Bearer k"}}});
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body, R"({"a":1})");
    const auto seen = server.seen();
    // Must stop the test here, as seen[0] is read next.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/v1/x");
    EXPECT_EQ(seen[0].body, R"({"q":2})");
    EXPECT_NE(seen[0].headers.find("Authorization: Bearer k"), std::string::npos);
    EXPECT_NE(seen[0].headers.find("Content-Type: application/json"), std::string::npos);
}

TEST(Network, AServerThatHangsCostsAtMostTheTimeOut)
{
    LocalHttpServer server([](const LocalHttpServer::Seen&) { return LocalHttpServer::Answer{.hang = true}; });
    const auto start = std::chrono::steady_clock::now();
    const network::Reply reply = network::send({.url = server.url(), .totalTimeout = 300ms});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "The server did not answer in time.");
    // Far above the 300 ms limit to allow for a busy machine, but low enough to show that the
    // limit ended the wait.
    EXPECT_LT(took, 2s);
}

TEST(Network, NoServerListeningIsAFailureWithAMessage)
{
    std::string url;
    {
        LocalHttpServer gone([](const LocalHttpServer::Seen&) { return LocalHttpServer::Answer{}; });
        // Taken while the server runs; it is gone at the closing brace, which leaves an address
        // where nothing listens.
        url = gone.url();
    }
    const network::Reply reply = network::send({.url = url, .connectTimeout = 500ms, .totalTimeout = 1s});
    EXPECT_FALSE(reply.ok);
    EXPECT_FALSE(reply.error.empty());
}

} // namespace
} // namespace dw::engine
