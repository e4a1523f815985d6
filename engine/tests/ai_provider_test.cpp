/*
 * Checks the AI settings and provider calls by running an engine session against a local HTTP
 * server that gives canned answers and records what it was sent. A test that needs the server
 * first stores its address through ai_update, then triggers one request with ai_test or ai::ask.
 * The remaining tests need no server and look at which updates are accepted and what ai_state
 * reports. Each session gets its own temporary settings folder, so no test sees another's
 * settings.
 */
#include "ai/provider.hpp"
#include "local_http_server.hpp"
#include "protocol/context.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dw::engine {
namespace {

using namespace std::chrono_literals;
using test::LocalHttpServer;

// A marker that the tests search for in request bodies and in the settings folder. The case tables
// below spell the same text out in headers and in an error body, so a change here has to be made
// there too.
const std::string kKey = "sk-planted-7f3a9c";

TEST(AIProvider, EachWireFormatIsSpokenAndTheKeyGoesOnlyToTheProvider)
{
    struct Case {
        const char* provider;
        const char* path;
        const char* authHeader;
        const char* reply;
    };
    const Case cases[] = {
        {"openai_compatible", "/v1/chat/completions", "Authorization: Bearer sk-planted-7f3a9c",
         R"({"choices":[{"message":{"content":"OK"}}]})"},
        {"anthropic", "/v1/messages", "x-api-key: sk-planted-7f3a9c",
         R"({"content":[{"type":"text","text":"OK"}],"role":"assistant"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        test::TempDir tmp;
        LocalHttpServer server([&](const LocalHttpServer::Seen&) { return LocalHttpServer::Answer{200, c.reply}; });
        test::LoopSession session(tmp / "settings");
        // The two formats extend the base address differently: one adds /v1/messages to a bare
        // host, the other adds /chat/completions to a base that already ends in /v1. The expected
        // paths hold only with the matching base.
        const std::string base = std::string(c.provider) == "anthropic" ? server.url("") : server.url("/v1");
        session.result("ai_update", {{"patch", {{"ai_provider", c.provider}, {"ai_base_url", base}}}});
        const Json reply = session.result("ai_test", {{"has_key", true}, {"key", kKey}});
        EXPECT_EQ(reply.at("ok"), true) << reply.dump();
        const auto seen = server.seen();
        // One request is expected, so a silent retry would fail here. It is an assertion because
        // the lines below index seen[0].
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].target, c.path);
        // Name and value are searched as one piece of text, so letter case and the single blank
        // after the colon count.
        EXPECT_NE(seen[0].headers.find(c.authHeader), std::string::npos);
        const Json body = Json::parse(seen[0].body);
        EXPECT_EQ(body.at("stream"), false);
        EXPECT_FALSE(body.at("model").get<std::string>().empty());
        EXPECT_EQ(body.at("messages").at(0).at("role"), "user");
        // The body carries the prompt only: no key, no path.
        EXPECT_EQ(seen[0].body.find(kKey), std::string::npos);
        // The temporary folder's path stands for local paths in general; finding it would mean the
        // prompt gives away where the user's files are.
        EXPECT_EQ(seen[0].body.find(tmp.path().string()), std::string::npos);
        // The state comes back whole with the outcome.
        for (const char* key : {"enabled", "provider", "providers", "status", "has_key", "needs_key", "message"})
            EXPECT_TRUE(reply.contains(key)) << key;
        EXPECT_EQ(reply.at("provider"), c.provider);
        // Nothing of the key is kept in the settings folder.
        EXPECT_EQ(test::folderBytes(tmp / "settings").find(kKey), std::string::npos);
    }
}

TEST(AIProvider, ProviderErrorsAndBrokenRepliesAreFailuresWithTheirText)
{
    struct Case {
        int status;
        const char* body;
        const char* message;
    };
    // The cases cover a provider's own message passed on, an error body that is not JSON replaced
    // by the status number, a message that echoes the key with the key masked as [key], and a 200
    // answer without usable text, which still counts as a failure.
    const Case cases[] = {
        {401, R"({"error":{"message":"Invalid API key","type":"invalid_request_error"}})", "Invalid API key"},
        {500, "<html>oops</html>", "The provider answered with status 500."},
        {401, R"({"error":{"message":"Incorrect API key provided: sk-planted-7f3a9c."}})",
         "Incorrect API key provided: [key]."},
        {200, R"({"choices":[]})", "The provider's reply held no text."},
        {200, "not json", "The provider's reply held no text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        test::TempDir tmp;
        LocalHttpServer server([&](const LocalHttpServer::Seen&) { return LocalHttpServer::Answer{c.status, c.body}; });
        test::LoopSession session(tmp / "settings");
        session.result("ai_update",
                       {{"patch", {{"ai_provider", "openai_compatible"}, {"ai_base_url", server.url("/v1")}}}});
        // A failed provider test is still a normal result, with `ok` and `message` inside it. A
        // refused ai_update is different: it is read through call() and carries `error`.
        const Json reply = session.result("ai_test", {{"has_key", true}, {"key", kKey}});
        EXPECT_EQ(reply.at("ok"), false);
        EXPECT_EQ(reply.at("message"), c.message);
    }
}

TEST(AIProvider, AProviderThatHangsCostsItsTimeOut)
{
    test::TempDir tmp;
    LocalHttpServer server([](const LocalHttpServer::Seen&) { return LocalHttpServer::Answer{.hang = true}; });
    test::LoopSession session(tmp / "settings");
    session.result("ai_update",
                   {{"patch", {{"ai_provider", "openai_compatible"}, {"ai_base_url", server.url("/v1")}}}});
    const auto start = std::chrono::steady_clock::now();
    // ask() is called directly because it accepts time limits, which keeps the test short. The
    // limit is 300 ms in total; the 2 s bound below leaves room for a slow machine and still
    // catches a call that waits on the hanging server.
    const ai::Outcome outcome = ai::ask(session.context(), "", "Hello", {.connect = 200ms, .total = 300ms});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "The server did not answer in time.");
}

TEST(AIProvider, UpdatesThatWouldLeakAreRefusedAndChangeNothing)
{
    test::TempDir tmp;
    test::LoopSession session(tmp / "settings");
    const Json before = session.result("ai_state", {{"has_key", false}});
    // Refused are plain http to a named host, plain http to a private network address, a key
    // placed inside the patch, and ai_enabled sent together with place_lookup. The private address
    // shows that plain http is not accepted for the local network, just for this computer.
    for (const Json& patch : {Json{{"ai_base_url", "http://ollama.example.net:11434/v1"}},
                              Json{{"ai_provider", "openai_compatible"}, {"ai_base_url", "http://10.0.0.2/v1"}},
                              Json{{"ai_key", kKey}}, Json{{"ai_enabled", true}, {"place_lookup", true}}}) {
        SCOPED_TRACE(patch.dump());
        const Json reply = session.call("ai_update", {{"patch", patch}, {"has_key", false}});
        EXPECT_EQ(reply.at("ok"), false);
        EXPECT_FALSE(reply.at("error").get<std::string>().empty());
    }
    // Comparing the whole state also catches a patch that was applied in part before being
    // refused.
    EXPECT_EQ(session.result("ai_state", {{"has_key", false}}), before);
    EXPECT_EQ(test::folderBytes(tmp / "settings").find(kKey), std::string::npos);
    // https elsewhere and http to this computer are fine.
    for (const char* url : {"https://llm.example.net/v1", "http://localhost:1234/v1"})
        EXPECT_EQ(session.call("ai_update", {{"patch", {{"ai_base_url", url}}}}).at("ok"), true) << url;
}

TEST(AIProvider, StateSaysWhatIsMissing)
{
    test::TempDir tmp;
    test::LoopSession session(tmp / "settings");
    Json s = session.result("ai_state", {{"has_key", false}});
    EXPECT_EQ(s.at("provider"), "anthropic");
    EXPECT_EQ(s.at("needs_key"), true);
    EXPECT_EQ(s.at("on"), false);
    EXPECT_EQ(s.at("status"), "AI is off. Nothing is sent.");
    session.result("acknowledge_warning", {{"key", "ai"}});
    s = session.result("ai_update", {{"patch", {{"ai_enabled", true}}}, {"has_key", false}});
    // Enabled is not the same as on: the setting is now stored, but the hosted provider has no key
    // yet.
    EXPECT_EQ(s.at("on"), false);
    EXPECT_NE(s.at("status").get<std::string>().find("needs an API key"), std::string::npos);
    // Whether a key exists is told by the caller with each request, so the same stored settings
    // give a different `on` once has_key is true.
    s = session.result("ai_state", {{"has_key", true}});
    EXPECT_EQ(s.at("on"), true);
    // The hosted provider without a key sends nothing.
    const Json test = session.result("ai_test", {{"has_key", false}});
    EXPECT_EQ(test.at("ok"), false);
    EXPECT_EQ(test.at("message"), "Anthropic API needs an API key.");
    // A local server needs none and is marked local.
    s = session.result("ai_update", {{"patch", {{"ai_provider", "openai_compatible"}}}, {"has_key", false}});
    // ai_enabled is still set from the earlier update, so changing the provider alone is enough to
    // make `on` true without a key.
    EXPECT_EQ(s.at("needs_key"), false);
    EXPECT_EQ(s.at("local"), true);
    EXPECT_EQ(s.at("on"), true);
}

} // namespace
} // namespace dw::engine
