/*
 * Sends warning requests to an engine session and checks which features still owe the user a
 * warning. A feature's texts come with its state until it is acknowledged; after that the reply
 * only says that nothing is needed. Acknowledgements are kept in the settings folder, so sessions
 * opened one after the other on the same folder share them.
 */
#include "methods/methods.hpp"
#include "methods/warnings.hpp"
#include "protocol/context.hpp"
#include "protocol/registry.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <set>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;

class Session : public test::LoopSession {
public:
    using LoopSession::LoopSession;
    // Returns the whole reply, with ok and error, so that refused requests can be examined too.
    Json state(const std::string& key) { return call("warning_state", {{"key", key}}); }
};

TEST(Warnings, EveryFeatureHasItsTextsUntilAcknowledged)
{
    test::TempDir tmp;
    Session session(tmp / "settings");
    const auto keys = warnings::featureKeys();
    // Fixes the features and their order. A new feature has to be added here, and an ASSERT stops
    // the loop from running over a wrong list.
    ASSERT_EQ(keys, (std::vector<std::string>{"ai", "location", "media"}));

    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const Json reply = session.state(key);
        ASSERT_EQ(reply.at("ok"), true);
        const Json& result = reply.at("result");
        EXPECT_EQ(result.at("needed"), true);
        EXPECT_FALSE(result.at("title").get<std::string>().empty());
        EXPECT_FALSE(result.at("lede").get<std::string>().empty());
        ASSERT_TRUE(result.at("points").is_array());
        EXPECT_GE(result.at("points").size(), 3u);
        for (const Json& point : result.at("points"))
            EXPECT_FALSE(point.get<std::string>().empty());
        EXPECT_EQ(result.at("confirm"), "I understand");
        EXPECT_EQ(result.at("cancel"), "Not now");
    }
    // Each feature speaks of its own thing.
    std::set<std::string> titles;
    for (const std::string& key : keys)
        titles.insert(session.state(key).at("result").at("title").get<std::string>());
    // A set drops equal titles, so the sizes agree only when no two features share one.
    EXPECT_EQ(titles.size(), keys.size());
}

TEST(Warnings, AcknowledgingOneFeatureLeavesTheOtherDue)
{
    test::TempDir tmp;
    Session session(tmp / "settings");
    const Json ack = session.call("acknowledge_warning", {{"key", "location"}});
    EXPECT_EQ(ack.at("ok"), true);
    // Compares the whole object: once acknowledged, the title, points and button texts are no
    // longer sent.
    EXPECT_EQ(session.state("location").at("result"), (Json{{"needed", false}}));
    EXPECT_EQ(session.state("ai").at("result").at("needed"), true);

    // Acknowledging again is harmless.
    EXPECT_EQ(session.call("acknowledge_warning", {{"key", "location"}}).at("ok"), true);
    EXPECT_EQ(session.state("location").at("result").at("needed"), false);
}

TEST(Warnings, AcknowledgementOutlivesTheEngineAndCanBeReset)
{
    test::TempDir tmp;
    const fs::path folder = tmp / "settings";
    {
        // The inner block ends the first session before the second opens the folder, so the answer
        // can only come from what was stored.
        Session first(folder);
        EXPECT_EQ(first.call("acknowledge_warning", {{"key", "ai"}}).at("ok"), true);
    }
    Session second(folder);
    EXPECT_EQ(second.state("ai").at("result").at("needed"), false);

    // The reset shows in the running session, without a new start.
    warnings::resetAcknowledgements(second.context());
    EXPECT_EQ(second.state("ai").at("result").at("needed"), true);
}

// A caller could take a missing or odd reply for a warning that is not due. Bad requests therefore
// have to give ok false, an error and no result.
TEST(Warnings, BadRequestsFailInsteadOfSayingNoWarningIsNeeded)
{
    struct Case {
        const char* method;
        Json params;
        // Must occur in the error text: the name of the parameter when it is missing or of the
        // wrong type, otherwise the value refused.
        const char* errorPart;
    };
    // The row with AI in capitals shows that keys are matched by exact case.
    const std::vector<Case> cases = {
        {"warning_state", Json::object(), "key"},
        {"warning_state", {{"key", 3}}, "key"},
        {"warning_state", {{"key", "telemetry"}}, "telemetry"},
        {"warning_state", {{"key", "AI"}}, "AI"},
        {"acknowledge_warning", Json::object(), "key"},
        {"acknowledge_warning", {{"key", "telemetry"}}, "telemetry"},
    };
    test::TempDir tmp;
    Session session(tmp / "settings");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.params.dump());
        const Json reply = session.call(c.method, c.params);
        EXPECT_EQ(reply.at("ok"), false);
        EXPECT_NE(reply.at("error").get<std::string>().find(c.errorPart), std::string::npos) << reply.dump();
        EXPECT_FALSE(reply.contains("result"));
    }
    // An unknown key acknowledged nothing.
    EXPECT_EQ(session.state("ai").at("result").at("needed"), true);
}

} // namespace
} // namespace dw::engine
