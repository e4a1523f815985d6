// The user's date words: the rules file as written by hand, and what its
// entries do to the date the finder chooses, in the finder and in a plan.
#include "dating/date_rules.hpp"
#include "dating/evidence.hpp"
#include "engine_process.hpp"
#include "method_engine.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using dating::DateRules;

struct Rules {
    DateRules saved = *dating::dateRules();
    ~Rules() { dating::setDateRules(saved); }
};

std::string chosen(std::string_view text)
{
    const auto found = dating::chooseDocumentDate({}, text, "document text", dating::DayOrder::Auto);
    return found.chosen ? dating::toIso(found.chosen->date) : "";
}

TEST(DateRules, EachBadLineIsNamedAndTheGoodOnesAreKept)
{
    const DateRules rules = dating::parseDateRules("# notes\n"
                                                   "own: Date of Issue\n"
                                                   "\n"
                                                   "ignore:   valid   until  \r\n"
                                                   "mine: nothing\n"
                                                   "own:\n"
                                                   "ignore: 12 34\n"
                                                   "own: " +
                                                   std::string(61, 'a') +
                                                   "\n"
                                                   "own: Ausstellungsdatum\n"
                                                   "ignore: \xff\xfe\n"
                                                   "own: Dátum vystavenia");
    EXPECT_EQ(rules.own, (std::vector<std::string>{"date of issue", "ausstellungsdatum", "dátum vystavenia"}));
    EXPECT_EQ(rules.ignore, (std::vector<std::string>{"valid until"}));
    ASSERT_EQ(rules.problems.size(), 5u);
    const char* lines[] = {"Line 5 ", "Line 6 ", "Line 7 ", "Line 8 ", "Line 10 "};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(rules.problems[i].rfind(lines[i], 0), 0u) << rules.problems[i];
    EXPECT_NE(rules.problems[0].find("\"own:\" or \"ignore:\""), std::string::npos);

    // The template a new file starts from holds notes only.
    const DateRules blank = dating::parseDateRules(dating::dateRulesTemplate());
    EXPECT_TRUE(blank.empty());
    EXPECT_TRUE(blank.problems.empty());
}

// The user's words move the choice both ways, in any language, whatever the case.
TEST(DateRules, OwnWordsPickADateAndIgnoredWordsPassOverOne)
{
    Rules keep;
    struct Case {
        const char* text;
        const char* ownWord;    // marks the second date
        const char* ignoreWord; // marks the first
    };
    const Case cases[] = {
        {"Frobnitz 2 March 2021\n\nSome lines of text follow here.\n\nQuuxday 5 April 2021\n", "quuxday", "frobnitz"},
        {"Kvittering\n\n02.03.2021\n\nBelopet ble betalt.\nUtstedt dato 05.04.2021\n", "UTSTEDT DATO", "kvittering"},
        {"Compte rendu\n\nParis, le 2 mars 2021\n\nDate de la séance : 5 avril 2021\n", "date de la séance", "paris"},
    };
    // In each text the finder on its own takes the first date; the rules turn it to the second.
    for (const Case& c : cases) {
        dating::setDateRules({});
        EXPECT_EQ(chosen(c.text), "2021-03-02") << c.text;
        dating::setDateRules(dating::parseDateRules(std::string("own: ") + c.ownWord));
        EXPECT_EQ(chosen(c.text), "2021-04-05") << c.ownWord;
        dating::setDateRules(dating::parseDateRules(std::string("ignore: ") + c.ignoreWord));
        EXPECT_EQ(chosen(c.text), "2021-04-05") << c.ignoreWord;
    }
}

TEST(DateRules, OpenMakesTheFileOnceAndNamesItsBadLines)
{
    test::TempDir tmp;
    test::MethodEngine e(tmp.path());
    const Json first = e.call("open_date_rules");
    const fs::path file = first["path"].get<std::string>();
    EXPECT_EQ(file.parent_path(), tmp.path());
    EXPECT_EQ(test::readFile(file), dating::dateRulesTemplate());
    EXPECT_TRUE(first["problems"].empty());

    test::writeFile(file, "own: date of issue\nown is what I mean\n");
    const Json second = e.call("open_date_rules");
    EXPECT_EQ(test::readFile(file), "own: date of issue\nown is what I mean\n"); // never overwritten
    ASSERT_EQ(second["problems"].size(), 1u);
    EXPECT_EQ(second["problems"][0].get<std::string>().rfind("Line 2 of the date rules: ", 0), 0u);
}

// A plan reads the file as it is at that moment.
TEST(DateRules, TheNextPlanReadsTheFile)
{
    Rules keep;
    test::TempDir tmp;
    const fs::path in = tmp / "in";
    fs::create_directories(in);
    test::writeFile(in / "note.txt",
                    "Frobnitz 2 March 2021\n\nSome lines of text follow here.\n\nQuuxday 5 April 2021\n");
    test::EngineProcess engine(tmp / "settings");
    auto planDate = [&] {
        engine.result("plan", {{"paths", {in.string()}}, {"config", {{"file_template", "{date}"}}}});
        const Json status = engine.finalStatus();
        EXPECT_EQ(status["phase"], "ready") << status.dump();
        return status["items"].at(0).value("date", std::string());
    };
    EXPECT_EQ(planDate(), "2021-03-02");
    const Json opened = engine.result("open_date_rules");
    test::writeFile(opened["path"].get<std::string>(), "own: quuxday\n");
    EXPECT_EQ(planDate(), "2021-04-05"); // the file was read before and has not changed; the rules have
    test::writeFile(opened["path"].get<std::string>(), "# nothing\n");
    EXPECT_EQ(planDate(), "2021-03-02");
}

} // namespace
} // namespace dw::engine
