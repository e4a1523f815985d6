/*
 * Calls the engine's settings, key hand-over and bookmark methods by name with JSON parameters and
 * checks the replies. Each test opens an engine on its own temporary folder, so no stored value
 * passes from one test to the next. Two tests close that engine and open a second one on the same
 * folder, which shows that the values came from storage and not from memory. Refused calls go
 * through engine.failure, which yields the error text, and the state is then read again to show
 * that nothing changed.
 */
#include "methods/methods.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/registry.hpp"
#include "settings/settings.hpp"
#include "method_engine.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace dw::engine {
namespace {

using namespace std::chrono_literals;

using Engine = test::MethodEngine;

// Sets an environment variable for the lifetime of the object and puts the earlier state back
// afterwards. The name is kept as a bare pointer, so it must outlive the object; the string
// literals used here do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid once the variable changes. If the variable was not set, old_ stays
        // empty, which the destructor tells apart from a variable set to empty text.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        // A variable that did not exist before is removed again, not left behind with an empty
        // value.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStore, StateHasEveryDefaultChoicesAndSpelling)
{
    test::TempDir tmp;
    Engine engine(tmp.path());
    const Json state = engine.call("settings_state");
    // A reference into state, so state has to stay alive for as long as v is used.
    const Json& v = state.at("values");

    EXPECT_EQ(v.at("appearance"), "system");
    EXPECT_EQ(v.at("menu_bar_icon"), true);
    for (const char* off : {"place_lookup", "media_lookup", "ai_enabled", "report_automatic"})
        EXPECT_EQ(v.at(off), false) << off;
    EXPECT_EQ(v.at("language"), "en-GB");
    EXPECT_EQ(v.at("token_separator"), " - ");
    EXPECT_EQ(v.at("task_density"), "roomy");
    EXPECT_EQ(v.at("day_first"), "auto");
    EXPECT_EQ(v.at("date_format"), "yyyy-MM-dd");
    EXPECT_EQ(v.at("undated_mode"), "keep");
    EXPECT_EQ(v.at("ocr"), true);
    const Json& triggers = v.at("global_review_triggers");
    for (const char* t : {"undated", "locked", "duplicate", "damaged", "non_english", "sensitive"}) {
        ASSERT_TRUE(triggers.contains(t)) << t;
        EXPECT_EQ(triggers.at(t).at("enabled"), false);
        EXPECT_EQ(triggers.at(t).at("tag_color"), "");
    }

    const Json& choices = state.at("choices");
    // Each setting picked from a list must offer its own default, or a fresh install would show a
    // value that the user could not choose again. The default is searched for by value, so the
    // order of the choices is free.
    for (const char* pick : {"appearance", "language", "task_density", "day_first", "date_format", "undated_mode"}) {
        ASSERT_TRUE(choices.contains(pick)) << pick;
        const Json& list = choices.at(pick);
        ASSERT_FALSE(list.empty());
        bool hasDefault = false;
        for (const Json& c : list) {
            EXPECT_TRUE(c.at("label").is_string());
            hasDefault = hasDefault || c.at("value") == v.at(pick);
        }
        EXPECT_TRUE(hasDefault) << pick << " default is not among its choices";
    }
    // The three are auto, day and month: the locale test below sends each of them and has it
    // accepted.
    EXPECT_EQ(choices.at("day_first").size(), 3u);

    EXPECT_EQ(state.at("language_spelling"), "ise");
    EXPECT_EQ(state.at("spelling_map").at("colour"), "color");
    EXPECT_EQ(state.at("spelling_map").at("organise"), "organize");
    // An entry that maps a word to itself would do nothing, so each pair must differ, as colour
    // and color do.
    for (const auto& [british, american] : state.at("spelling_map").items()) {
        EXPECT_TRUE(american.is_string());
        EXPECT_NE(british, american.get<std::string>());
    }
}

TEST(SettingsStore, PatchIsAppliedAndSurvivesARestart)
{
    test::TempDir tmp;
    {
        // The block closes this engine before the next one opens the same folder, so the checks
        // below can only see what was saved.
        Engine engine(tmp.path());
        const Json reply = engine.call(
            "settings_update",
            {{"patch", {{"appearance", "dark"}, {"ocr", false}, {"language", "en-US"}, {"token_separator", "_"}}}});
        EXPECT_EQ(reply.at("values").at("appearance"), "dark");
        EXPECT_EQ(reply.at("values").at("ocr"), false);
        EXPECT_TRUE(reply.at("choices").contains("appearance"));
        // The patch leaves day_first at its default, auto, which fixes no order and so cannot
        // disagree with the locale.
        EXPECT_EQ(reply.at("date_order_mismatch"), false);
        EXPECT_EQ(reply.at("date_order_suggestion"), "");
        // A second patch that names one trigger and two of its fields. It must merge at both
        // levels: the settings of the first patch, the other triggers and the remaining fields of
        // locked all keep their values.
        engine.call("settings_update",
                    {{"patch", {{"global_review_triggers", {{"locked", {{"enabled", true}, {"tag_color", "red"}}}}}}}});
    }
    Engine engine(tmp.path());
    const Json state = engine.call("settings_state");
    const Json& v = state.at("values");
    EXPECT_EQ(v.at("appearance"), "dark");
    EXPECT_EQ(v.at("ocr"), false);
    EXPECT_EQ(v.at("token_separator"), "_");
    EXPECT_EQ(state.at("language_spelling"), "ize");
    EXPECT_EQ(v.at("menu_bar_icon"), true) << "keys outside the patch keep their defaults";
    const Json& locked = v.at("global_review_triggers").at("locked");
    EXPECT_EQ(locked.at("enabled"), true);
    EXPECT_EQ(locked.at("tag_color"), "red");
    EXPECT_EQ(locked.at("token_front"), false) << "fields outside the patch keep their values";
    EXPECT_EQ(v.at("global_review_triggers").at("undated").at("enabled"), false);

    // What reading and naming consult.
    EXPECT_EQ(settings::value(engine.context, "ocr"), false);
    EXPECT_EQ(settings::value(engine.context, "token_separator"), "_");
    EXPECT_EQ(settings::value(engine.context, "day_first"), "auto");
    // Reading an unknown key gives null, while an update that names one is refused.
    EXPECT_TRUE(settings::value(engine.context, "no_such_key").is_null());
}

// A patch is applied whole or not at all. Each case has one fault and a piece of text that the
// error must contain, so that the message points at the setting or the kind of value that was
// wrong. The case with appearance before zzz matters most: the valid key comes first, and it still
// must not be stored.
TEST(SettingsStore, BadPatchIsRefusedWholeWithAClearText)
{
    struct Case {
        const char* name;
        Json params;
        const char* textPart;
    };
    const Case cases[] = {
        {"unknown key", {{"patch", {{"colour_scheme", "dark"}}}}, "Unknown setting 'colour_scheme'"},
        {"flag given text", {{"patch", {{"ocr", "no"}}}}, "'ocr' takes true or false"},
        {"pick outside its choices", {{"patch", {{"day_first", "year"}}}}, "'day_first' takes one of"},
        {"pick given a flag", {{"patch", {{"appearance", true}}}}, "'appearance' takes one of"},
        {"separator with a slash", {{"patch", {{"token_separator", "/"}}}}, "slash"},
        {"separator given a number", {{"patch", {{"token_separator", 3}}}}, "takes text"},
        {"unknown trigger",
         {{"patch", {{"global_review_triggers", {{"sleepy", {{"enabled", true}}}}}}}},
         "Unknown review trigger 'sleepy'"},
        {"trigger flag given text",
         {{"patch", {{"global_review_triggers", {{"locked", {{"enabled", "yes"}}}}}}}},
         "true or false"},
        {"unknown tag colour",
         {{"patch", {{"global_review_triggers", {{"locked", {{"tag_color", "pink"}}}}}}}},
         "tag colour"},
        {"good key before a bad one", {{"patch", {{"appearance", "dark"}, {"zzz", 1}}}}, "Unknown setting 'zzz'"},
        {"patch not a dictionary", {{"patch", "appearance=dark"}}, "patch"},
        {"no patch", Json::object(), "patch"},
    };
    test::TempDir tmp;
    Engine engine(tmp.path());
    // Copied out of the temporary reply, and compared after each case. Since the cases share one
    // engine, a value that slipped through would also fail the cases after it.
    const Json before = engine.call("settings_state").at("values");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = engine.failure("settings_update", c.params);
        EXPECT_NE(text.find(c.textPart), std::string::npos) << text;
        EXPECT_EQ(engine.call("settings_state").at("values"), before);
    }
}

TEST(SettingsStore, DayFirstAgainstTheLocaleIsSignalled)
{
    struct Case {
        const char* locale;
        const char* dayFirst;
        bool mismatch;
        const char* suggestion;
    };
    // The suggestion names the order the locale uses and is empty when there is no mismatch. With
    // en_US and day the reply is a mismatch suggesting month; with de_DE and month it suggests
    // day; auto never clashes in these cases.
    const Case cases[] = {
        {"en_US.UTF-8", "day", true, "month"},
        {"en_US.UTF-8", "month", false, ""},
        {"de_DE.UTF-8", "month", true, "day"},
        {"en_GB.UTF-8", "day", false, ""},
        {"C", "month", false, ""},
        {"en_US.UTF-8", "auto", false, ""},
    };
    test::TempDir tmp;
    Engine engine(tmp.path());
    // LC_ALL takes precedence over LC_TIME, so a value from the machine running the test would
    // hide the locale of each case.
    ScopedEnv noAll("LC_ALL", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.dayFirst);
        // Lives for one pass of the loop, so the variable is restored before the next case. The
        // engine was created earlier, so it has to look at the locale during the call and not once
        // at its start.
        ScopedEnv time("LC_TIME", c.locale);
        const Json reply = engine.call("settings_update", {{"patch", {{"day_first", c.dayFirst}}}});
        EXPECT_EQ(reply.at("date_order_mismatch"), c.mismatch);
        EXPECT_EQ(reply.at("date_order_suggestion"), c.suggestion);
    }
}

// Follows the hand-over of a key to the app: reading it leaves it in place, and only a call with
// stored set to true erases it. An app that fails between reading and storing can therefore ask
// again.
TEST(KeyMigration, EngineHoldsNoKeyUnlessALegacyImportBroughtOne)
{
    test::TempDir tmp;
    Engine engine(tmp.path());
    EXPECT_EQ(engine.call("ai_key_migrate"), (Json{{"key", ""}}));
    EXPECT_EQ(engine.call("media_lookup_key_migrate"), (Json{{"key", ""}}));

    // The key is handed over without naming an engine or context, so it is held outside both. The
    // confirmed call further down clears it and leaves nothing for a later test.
    settings::holdLegacyKey("ai_key", "sk-legacy");
    EXPECT_EQ(engine.call("media_lookup_key_migrate").at("key"), "");
    EXPECT_EQ(engine.call("ai_key_migrate").at("key"), "sk-legacy");
    EXPECT_EQ(engine.call("ai_key_migrate").at("key"), "sk-legacy") << "kept until the app says it is stored";
    // Confirming one key must not erase the other, which the next line shows by reading ai_key
    // again.
    EXPECT_EQ(engine.call("media_lookup_key_migrate", {{"stored", true}}).at("key"), "");
    EXPECT_EQ(engine.call("ai_key_migrate", {{"stored", false}}).at("key"), "sk-legacy");
    // The confirming call already answers with an empty key.
    EXPECT_EQ(engine.call("ai_key_migrate", {{"stored", true}}), (Json{{"key", ""}}));
    EXPECT_EQ(engine.call("ai_key_migrate").at("key"), "") << "erased once stored";
}

TEST(BookmarkStore, KeepsFoldersInOrderAndFollowsAMove)
{
    test::TempDir tmp;
    {
        Engine engine(tmp.path());
        EXPECT_EQ(engine.call("bookmarks"), (Json{{"folders", Json::array()}}));
        engine.call("bookmark_store", {{"path", "/home/a/Scans"}, {"bookmark", "AAAA"}, {"role", "watch"}});
        engine.call("bookmark_store", {{"path", "/home/a/Out"}, {"bookmark", "BBBB"}, {"role", "output"}});
        // Scans moved: it keeps its place under the new path.
        engine.call("bookmark_store",
                    {{"path", "/home/a/Old Scans"}, {"bookmark", "CCCC"}, {"role", "watch"}, {"was", "/home/a/Scans"}});
        // Storing Out again replaces its bookmark.
        engine.call("bookmark_store", {{"path", "/home/a/Out"}, {"bookmark", "DDDD"}, {"role", "output"}});
    }
    // Opened after the first engine is gone, so both the order and the replaced bookmarks must
    // come from storage. Four calls leave two folders: the move rewrote the first entry and the
    // repeated path rewrote the second.
    Engine engine(tmp.path());
    const Json expected = {{"folders",
                            {{{"path", "/home/a/Old Scans"}, {"bookmark", "CCCC"}, {"role", "watch"}},
                             {{"path", "/home/a/Out"}, {"bookmark", "DDDD"}, {"role", "output"}}}}};
    EXPECT_EQ(engine.call("bookmarks"), expected);

    // A relative path, text outside the Base64 alphabet and a missing bookmark are each refused,
    // and the list read afterwards is unchanged.
    EXPECT_NE(engine.failure("bookmark_store", {{"path", "relative"}, {"bookmark", "AAAA"}}).find("absolute"),
              std::string::npos);
    EXPECT_NE(engine.failure("bookmark_store", {{"path", "/x"}, {"bookmark", "not base64!"}}).find("Base64"),
              std::string::npos);
    EXPECT_NE(engine.failure("bookmark_store", {{"path", "/x"}}).find("bookmark"), std::string::npos);
    EXPECT_EQ(engine.call("bookmarks"), expected);
}

TEST(SettingsUpdate, SaysWhetherTheChangeAltersPlans)
{
    test::TempDir dir;
    Engine engine(dir.path());
    // Each value differs from its default, so a false answer means the setting has no effect on
    // plans, not that nothing changed. The patches pile up in one engine, and the answer must
    // concern the latest patch alone: appearance gives false although earlier patches gave true.
    const std::vector<std::pair<Json, bool>> cases = {
        {{{"date_format", "yyyyMMdd"}}, true},  {{{"global_review_triggers", {{"locked", {{"enabled", true}}}}}}, true},
        {{{"token_separator", "_"}}, true},     {{{"appearance", "dark"}}, false},
        {{{"task_density", "compact"}}, false}, {{{"menu_bar_icon", false}}, false},
    };
    for (const auto& [patch, replan] : cases)
        EXPECT_EQ(engine.call("settings_update", {{"patch", patch}})["replan"], replan) << patch.dump();
}

} // namespace
} // namespace dw::engine
