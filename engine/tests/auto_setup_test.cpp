/*
 * Tests the automatic set-up inside the test process, through the engine's methods and, where a
 * reply is not enough, by reading the stored task options and the recorded outcome directly. The
 * usual path is auto_setup_state to scan a batch and offer steps, auto_setup_plan to preview the
 * answers, then auto_setup_apply or auto_setup_skip to settle the matter. The tests keep checking
 * two things around these calls: the task's file_rules and whether the set-up is still due.
 * Refused calls and previews must leave both as they were.
 */
#include "autosetup/auto_setup.hpp"
#include "methods/methods.hpp"
#include "protocol/context.hpp"
#include "protocol/registry.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"
#include "tasks/store.hpp"

#include <gtest/gtest.h>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;

class Session : public test::LoopSession {
public:
    using LoopSession::LoopSession;
    // The file rules as stored, read past the methods under test. An unknown task and a task
    // without rules both give an empty object, so a misspelt name does not fail by itself.
    Json rulesOf(const std::string& task)
    {
        const auto options = tasks::taskOptions(context(), task);
        return options && options->contains("file_rules") ? (*options)["file_rules"] : Json::object();
    }
};

// A photo, a PDF and an e-mail, each with a date of its own.
fs::path mixedBatch(const test::TempDir& tmp)
{
    const fs::path root = tmp / "batch";
    fs::create_directories(root);
    // Two photos, so that the photo step has to choose one for its example and say so in its note.
    // The examples expected below come from the first, dated 5 April.
    test::writeJpeg(root / "DSC_0001.jpg", {{"Exif.Photo.DateTimeOriginal", "2023:04:05 10:11:12"}});
    test::writeJpeg(root / "DSC_0002.jpg", {{"Exif.Photo.DateTimeOriginal", "2023:04:06 08:00:00"}});
    test::writePdf(root / "statement.pdf",
                   "<< /Title (March statement) /Author (Acme Bank) /CreationDate (D:20240305101112Z) >>");
    test::writeFile(root / "note.eml", "From: Ann Example <ann@example.org>\r\n"
                                       "To: bob@example.org\r\n"
                                       "Subject: Garden party\r\n"
                                       "Date: Tue, 12 Mar 2024 09:30:00 +0000\r\n"
                                       "Content-Type: text/plain\r\n\r\nSee you there.\r\n");
    test::backdateTree(root);
    return root;
}

// The pointer leads into `state`, which must outlive it; do not pass a temporary. It is null when
// no step has the key, so tests assert on it before use.
const Json* stepOf(const Json& state, const std::string& key)
{
    for (const auto& step : state["steps"])
        if (step["key"] == key)
            return &step;
    return nullptr;
}

// An unknown option gives a placeholder text instead of an exception, so the failed comparison
// names it.
std::string exampleOf(const Json& step, const std::string& option)
{
    for (const auto& o : step["options"])
        if (o["key"] == option)
            return o["example"].get<std::string>();
    return "<no option " + option + ">";
}

TEST(AutoSetup, BriefStateNamesTheTaskItIsDueFor)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}}), (Json{{"needed", true}, {"task", "Auto"}}));
    EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}, {"task", "Auto"}}),
              (Json{{"needed", true}, {"task", "Auto"}}));
    // Asked about another task, it is not due, and the reply still names its own.
    EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}, {"task", "Date first"}}),
              (Json{{"needed", false}, {"task", "Auto"}}));
}

TEST(AutoSetup, MixedBatchGivesOneStepPerClassWithRealExamples)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    const fs::path batch = mixedBatch(tmp);
    const Json state = s.result("auto_setup_state", {{"task", "Auto"}, {"paths", {batch.string()}}});

    std::vector<std::string> keys;
    for (const auto& step : state["steps"])
        keys.push_back(step["key"]);
    // Four files give three steps, as both photos share one. The order matters too: later tests
    // index the plan's rows in the same order.
    EXPECT_EQ(keys, (std::vector<std::string>{"pdf", "email", "photo"}));

    const Json* pdf = stepOf(state, "pdf");
    ASSERT_TRUE(pdf);
    EXPECT_EQ((*pdf)["present"], true);
    EXPECT_EQ((*pdf)["label"], "PDF documents");
    EXPECT_EQ(exampleOf(*pdf, "title"), "2024-03-05 - March statement.pdf");
    // This option keeps the file's own name, "statement", where the title option above uses the
    // PDF's metadata.
    EXPECT_EQ(exampleOf(*pdf, "date_name"), "2024-03-05 - statement.pdf");
    EXPECT_EQ((*pdf)["examples"]["title"], "March statement");

    const Json* photo = stepOf(state, "photo");
    ASSERT_TRUE(photo);
    EXPECT_EQ(exampleOf(*photo, "date_name"), "2023-04-05 - DSC_0001.jpg");
    // The example stands for one photo of two, and the note has to tell the user that.
    EXPECT_NE((*photo)["note"].get<std::string>().find("one of 2"), std::string::npos) << (*photo)["note"];

    const Json* email = stepOf(state, "email");
    ASSERT_TRUE(email);
    // The date is taken from the message's Date header, 12 Mar 2024, and the text from its
    // Subject.
    EXPECT_EQ(exampleOf(*email, "subject"), "2024-03-12 - Garden party.eml");

    // Every option is a template of the engine's own tokens.
    for (const auto& step : state["steps"])
        for (const auto& o : step["options"])
            EXPECT_NE(o["template"].get<std::string>().find("{date}"), std::string::npos) << o.dump();
    EXPECT_EQ(state["requirements"]["place_lookup"]["warning"], "location");
}

TEST(AutoSetup, AnEmptyBatchAsksAboutTheCommonClassesWithCatalogueExamples)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    const Json state = s.result("auto_setup_state", {{"task", "Auto"}, {"paths", Json::array()}});
    // Without this the loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(state["steps"].empty());
    for (const auto& step : state["steps"]) {
        EXPECT_EQ(step["present"], false);
        // rfind with position 0 tests for a prefix: each example must start with the catalogue's
        // fixed date, as there is no file to take one from.
        for (const auto& o : step["options"])
            EXPECT_EQ(o["example"].get<std::string>().rfind("2024-03-05", 0), 0u) << o.dump();
    }
}

TEST(AutoSetup, EveryCallRefusesATaskTheSetUpIsNotFor)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    // value() throws for an unknown name, so this also proves that the task exists and that the
    // refusals below are not about a missing task.
    const Json before = tasks::taskOptions(s.context(), "Date first").value();
    const Json answers = {{"pdf", "date_name"}};
    const std::vector<std::pair<std::string, Json>> calls = {
        {"auto_setup_state", {{"task", "Date first"}, {"paths", Json::array()}}},
        {"auto_setup_plan", {{"task", "Date first"}, {"answers", answers}}},
        {"auto_setup_apply", {{"task", "Date first"}, {"answers", answers}}},
        {"auto_setup_skip", {{"task", "Date first"}}},
        {"auto_setup_apply", {{"task", "auto"}, {"answers", answers}}}, // names compare exactly
        {"auto_setup_apply", {{"answers", answers}}},                   // no task at all
    };
    for (const auto& [method, params] : calls) {
        const Json reply = s.call(method, params);
        EXPECT_EQ(reply["ok"], false) << method << " " << params.dump();
    }
    // Refusal is not enough: the other task keeps its options, neither task has an outcome
    // recorded, and the set-up is still due.
    EXPECT_EQ(tasks::taskOptions(s.context(), "Date first").value(), before);
    EXPECT_EQ(autosetup::recorded(s.context(), "Date first"), "");
    EXPECT_EQ(autosetup::recorded(s.context(), "Auto"), "");
    EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}})["needed"], true);
}

TEST(AutoSetup, CustomTemplatesThatCannotNameAFileAreRefused)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    const Json rulesBefore = s.rulesOf("Auto");
    // These are path separators, names made of dots, blank names and control characters. The NUL
    // case needs its explicit length of 8 (six for {date}, one for the NUL, one for x), since a
    // plain literal would end at the NUL and leave a valid template. The case ending in a newline
    // must fail as well, so trimming may not remove the newline before the check.
    const std::vector<std::string> bad = {
        "{date}/{name}",  "{date}\\{name}", ".",          "..", "  ..  ", "", "   ", std::string("{date}\0x", 8),
        "{date}\t{name}", "{date}\n",       "{date}\x7f",
    };
    for (const auto& tmpl : bad) {
        const Json params = {{"task", "Auto"}, {"answers", {{"pdf", "custom"}}}, {"templates", {{"pdf", tmpl}}}};
        // Plan and apply must agree, or a preview could show a name that apply then refuses.
        EXPECT_EQ(s.call("auto_setup_plan", params)["ok"], false) << Json(tmpl).dump();
        const Json reply = s.call("auto_setup_apply", params);
        EXPECT_EQ(reply["ok"], false) << Json(tmpl).dump();
        EXPECT_FALSE(reply.value("error", std::string()).empty());
    }
    EXPECT_EQ(s.rulesOf("Auto"), rulesBefore);
    EXPECT_EQ(autosetup::recorded(s.context(), "Auto"), "");

    // Dots inside a name are fine, and the template is stored trimmed.
    s.result("auto_setup_apply",
             {{"task", "Auto"}, {"answers", {{"pdf", "custom"}}}, {"templates", {{"pdf", " {date}.v2 - {title} "}}}});
    // The blanks at both ends are gone, while those around the hyphen stay.
    EXPECT_EQ(s.rulesOf("Auto")["pdf"]["template"], "{date}.v2 - {title}");
}

TEST(AutoSetup, AnswersMustBeChoicesOfTheirClass)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    // An unknown option, an unknown class, and a number where the option's key belongs.
    for (const Json& answers : {Json{{"pdf", "nonsense"}}, Json{{"no_such_class", "date_name"}}, Json{{"pdf", 3}}})
        EXPECT_EQ(s.call("auto_setup_plan", {{"task", "Auto"}, {"answers", answers}})["ok"], false) << answers.dump();
}

TEST(AutoSetup, PlanPreviewsWithoutStoringAndApplyStores)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    const fs::path batch = mixedBatch(tmp);
    // The plan request below carries no paths, yet its examples use this batch's files. The
    // session keeps them from this call, so it has to come first.
    s.result("auto_setup_state", {{"task", "Auto"}, {"paths", {batch.string()}}});
    const Json rulesBefore = s.rulesOf("Auto");

    // A custom template of a step whose answer is not "custom" does not count.
    const Json params = {{"task", "Auto"},
                         {"answers", {{"pdf", "date_name"}, {"email", "custom"}}},
                         {"templates", {{"email", "{title} ({date})"}, {"photo", "ignored {name}"}}}};
    const Json plan = s.result("auto_setup_plan", params)["plan"];
    // There is a row for each step found in the batch, answered or not, so two answers still give
    // three rows.
    ASSERT_EQ(plan["rows"].size(), 3u);
    EXPECT_EQ(plan["rows"][0], (Json{{"step", "pdf"},
                                     {"label", "PDF documents"},
                                     {"template", "{date} - {name}"},
                                     {"example", "2024-03-05 - statement.pdf"},
                                     {"inherited", false}}));
    // For an e-mail, {title} is filled with the subject.
    EXPECT_EQ(plan["rows"][1]["example"], "Garden party (2024-03-12).eml");
    EXPECT_EQ(plan["rows"][2]["inherited"], true);
    // The photo keeps what the task does now.
    EXPECT_EQ(plan["rows"][2]["template"], "{date} {time} - {name}");
    // Just the two answered classes appear here. The photo's template was sent but ignored, and
    // its inherited rule is not repeated.
    EXPECT_EQ(plan["file_rules"].size(), 2u);
    // Checked before apply with the same parameters, so the changes found afterwards can be put
    // down to apply alone.
    EXPECT_EQ(s.rulesOf("Auto"), rulesBefore);
    EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}})["needed"], true);

    s.result("auto_setup_apply", params);
    const Json rules = s.rulesOf("Auto");
    EXPECT_EQ(rules["pdf"]["template"], "{date} - {name}");
    EXPECT_EQ(rules["email"]["template"], "{title} ({date})");
    // Apply merges into the existing rules. Replacing the whole dictionary would lose the rule of
    // a class the user did not answer.
    EXPECT_EQ(rules["photo"], rulesBefore["photo"]); // unanswered: left as it was
    EXPECT_EQ(autosetup::recorded(s.context(), "Auto"), "applied");
    EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}})["needed"], false);
}

TEST(AutoSetup, SkipIsRememberedAndResetMakesItDueAgain)
{
    test::TempDir tmp;
    {
        // This session ends with the block, before the next one opens the same folder, so the skip
        // has to come from storage.
        Session s(tmp / "settings");
        s.result("auto_setup_skip", {{"task", "Auto"}});
        EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}})["needed"], false);
    }
    Session s(tmp / "settings"); // a later start of the engine
    EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}}), (Json{{"needed", false}, {"task", "Auto"}}));
    // The recorded outcome is "skipped" here, "applied" after an apply and empty before either.
    // Both words end the set-up being due.
    EXPECT_EQ(autosetup::recorded(s.context(), "Auto"), "skipped");
    // Reset clears the outcome, which makes the set-up due again in the same session.
    autosetup::reset(s.context());
    EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}})["needed"], true);
}

TEST(AutoSetup, StateFollowsTheTaskThroughARename)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    s.result("auto_setup_skip", {{"task", "Auto"}});
    s.result("preset_rename", {{"name", "Auto"}, {"to", "Everything"}});
    // The skip still holds and the reply gives the new name, so the set-up is tied to the task
    // itself and not to the text "Auto".
    EXPECT_EQ(s.result("auto_setup_state", {{"brief", true}}), (Json{{"needed", false}, {"task", "Everything"}}));
    // The old name no longer refers to the task, so a caller must take the current name from the
    // state reply.
    EXPECT_EQ(s.call("auto_setup_apply", {{"task", "Auto"}, {"answers", Json::object()}})["ok"], false);
}

} // namespace
} // namespace dw::engine
