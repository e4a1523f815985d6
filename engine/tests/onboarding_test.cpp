/*
 * Sends commands to the engine through test::LoopSession and checks the JSON answers that
 * onboarding depends on. The first test follows one flag through the settings folder: set by
 * onboarding_done, read back by a later session on the same folder, and cleared by a reset on the
 * store. The second checks that settings_copy holds the texts and badges of the checklist rows.
 */
#include "onboarding/onboarding.hpp"
#include "protocol/context.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;

TEST(Onboarding, NeededUntilDoneAcrossRestartsAndAgainAfterReset)
{
    test::TempDir tmp;
    const fs::path folder = tmp / "settings";
    {
        test::LoopSession first(folder);
        EXPECT_EQ(first.call("onboarding").at("result"), (Json{{"needed", true}}));
        // Asking again does not count as having shown it.
        EXPECT_EQ(first.call("onboarding").at("result").at("needed"), true);
        EXPECT_EQ(first.call("onboarding_done").at("ok"), true);
        EXPECT_EQ(first.call("onboarding").at("result").at("needed"), false);
        // Ending it a second time (after Settings showed it again) is fine.
        EXPECT_EQ(first.call("onboarding_done").at("ok"), true);
    }
    // Opened on the same folder once the first session's scope has ended, so the answer can only
    // come from what was stored there.
    test::LoopSession second(folder);
    EXPECT_EQ(second.call("onboarding").at("result").at("needed"), false);
    // The reset goes straight to the store, and the running session has to notice it without a
    // restart.
    onboarding::reset(second.context().store());
    EXPECT_EQ(second.call("onboarding").at("result").at("needed"), true);
}

TEST(Onboarding, SettingsCopyCarriesTheChecklistGroup)
{
    test::TempDir tmp;
    test::LoopSession session(tmp / "settings");
    const Json groups = session.call("settings_copy").at("result").at("groups");
    ASSERT_TRUE(groups.is_array());
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [](const Json& g) { return g.value("key", "") == "onboarding_checks"; });
    // Stops here when the group is missing, since the lines below dereference the iterator.
    ASSERT_NE(group, groups.end());
    EXPECT_FALSE(group->at("blurb").get<std::string>().empty());
    std::map<std::string, Json> rows;
    for (const Json& row : group->at("rows"))
        rows[row.at("key")] = row;
    ASSERT_TRUE(rows.contains("onboarding_quick_action"));
    ASSERT_TRUE(rows.contains("onboarding_login_item"));
    EXPECT_TRUE(rows["onboarding_quick_action"].at("badges").contains("fixed"));
    // Every login state the walkthrough can show has its badge and texts.
    for (const char* state : {"on", "pending", "off"})
        EXPECT_FALSE(rows["onboarding_login_item"].at("badges").value(state, "").empty()) << state;
    // Covers whatever rows the group has, so a row added later needs all three texts too.
    for (const auto& [key, row] : rows)
        for (const char* text : {"label", "description", "button"})
            EXPECT_FALSE(row.at(text).get<std::string>().empty()) << key << " " << text;
}

} // namespace
} // namespace dw::engine
