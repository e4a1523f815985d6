/*
 * Checks the texts shown for tasks against the code that looks them up. The texts come as groups
 * of rows, and most tests index those rows by key through rowsByKey() before checking presence,
 * wording or spelling. The last tests tie the chip phrases from chipsFor() to their help texts and
 * fix the section labels. A new key, blocked reason or chip therefore needs its text added as
 * well.
 */
#include "tasks/options.hpp"
#include "tasks/suggest.hpp"
#include "texts/texts.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace dw::engine {
namespace {

// Flattens the groups into one lookup. emplace() leaves an existing entry alone, which is what
// makes the first row win; assigning through [] would keep the last one.
std::map<std::string, Json> rowsByKey()
{
    std::map<std::string, Json> rows;
    for (const auto& group : texts::taskCopyGroups())
        for (const auto& row : group.at("rows"))
            rows.emplace(row.at("key").get<std::string>(), row); // the first row wins, as in the app
    return rows;
}

TEST(TaskCopy, GroupsAndRowsHaveTheRecordShape)
{
    // The sets live outside the loops, so a row key repeated in a different group is caught too.
    // rowsByKey() would silently hide such a repeat.
    std::set<std::string> groupKeys;
    std::set<std::string> rowKeys;
    for (const auto& group : texts::taskCopyGroups()) {
        for (const char* key : {"key", "heading", "blurb"})
            ASSERT_TRUE(group.at(key).is_string()) << group.at("key") << " " << key;
        // insert() reports false in second when the key is already in the set.
        EXPECT_TRUE(groupKeys.insert(group["key"].get<std::string>()).second) << "group twice: " << group["key"];
        ASSERT_TRUE(group.at("rows").is_array());
        for (const auto& row : group["rows"]) {
            for (const char* key : {"key", "kind", "label", "description", "button", "value"})
                ASSERT_TRUE(row.at(key).is_string()) << row << " " << key;
            EXPECT_TRUE(rowKeys.insert(row["key"].get<std::string>()).second) << "row twice: " << row["key"];
        }
    }
    for (const auto& key : texts::appCopyGroups())
        EXPECT_TRUE(groupKeys.count(key)) << "missing group " << key;
}

TEST(TaskCopy, EveryKeyTheApplicationLooksUpIsThere)
{
    const auto rows = rowsByKey();
    // Checks in one direction only: rows that the application does not look up are allowed.
    for (const auto& key : texts::appCopyKeys())
        EXPECT_TRUE(rows.count(key)) << "missing text " << key;
}

TEST(TaskCopy, ReviewReasonsAndSuggestionTextsAreWritten)
{
    const auto rows = rowsByKey();
    for (const char* reason : {"undated", "locked", "duplicate", "damaged", "non_english", "sensitive"}) {
        // The key is built from the reason, for example "review_locked_enabled".
        const std::string key = std::string("review_") + reason + "_enabled";
        ASSERT_TRUE(rows.count(key)) << key;
        EXPECT_FALSE(rows.at(key)["label"].get<std::string>().empty()) << key;
        EXPECT_FALSE(rows.at(key)["description"].get<std::string>().empty()) << key;
    }
    // The list comes from the code that makes suggestions, so a reason added there fails here
    // until its text is written.
    for (const auto& reason : tasks::blockedReasons()) {
        const std::string key = "suggest_blocked_" + reason;
        ASSERT_TRUE(rows.count(key)) << key;
        EXPECT_FALSE(rows.at(key)["description"].get<std::string>().empty()) << key;
    }
    // The words in braces are placeholders to be filled in, so they have to stay spelled exactly
    // like this. With the photo batch from the suggestion tests, the second text would read "38 of
    // 40 are photos."
    EXPECT_EQ(rows.at("suggest_reason_doctype")["description"], "{matched} of {total} read as {what}.");
    EXPECT_EQ(rows.at("suggest_reason_extension")["description"], "{matched} of {total} are {what}.");
}

TEST(TaskCopy, TextsMatchTheBuiltInDefaultsTheyReplace)
{
    const auto rows = rowsByKey();
    struct Case {
        const char* key;
        const char* field;
        const char* text;
    };
    // Each case names the one field that matters for its row: label, description, button or value.
    // The entries under "value" are codes rather than wording, so translating or respelling one
    // would change the option it stands for.
    const std::vector<Case> cases = {
        {"library_subtitle", "description",
         "A task decides what a file ends up called, and how hard Datewright looks for a date. Change one and every "
         "run that uses it changes with it."},
        {"card_use_count", "description", "Used {count} times."},
        {"card_delete_confirm", "description", "Delete {name}? This cannot be undone."},
        {"library_filter_favorites", "label", "Favourites"},
        {"review_screen_reveal_button", "button", "Show in Folder"},
        {"review_screen_set_date_button", "button", "Set the date\u2026"},
        {"editor_save_as_prompt", "description", "Type a name for the copy."},
        {"output_pdf_quality_best", "value", "max"},
        {"output_pdf_merge_position_center", "value", "bottom-center"},
        {"certify_position_last", "value", "last"},
        {"catalogue_format_docx", "value", "docx"},
        {"review_tag_color_gray", "value", "gray"},
        {"review_tag_color_none", "value", ""},
        {"rules_op_not_contains", "value", "not_contains"},
        {"naming_attachment_label", "label", "Email attachments"},
        {"rules_tokens_heading", "description", "Tokens for {class}"},
    };
    for (const auto& c : cases) {
        // Has to stop on a missing key, because rows.at() in the next line would throw without
        // saying which text was wanted.
        ASSERT_TRUE(rows.count(c.key)) << c.key;
        EXPECT_EQ(rows.at(c.key)[c.field], c.text) << c.key;
    }
    const Json& groups = texts::taskCopyGroups();
    for (const auto& group : groups) {
        if (group["key"] == "library") {
            EXPECT_EQ(group["heading"], "Tasks");
        }
        if (group["key"] == "review_screen") {
            EXPECT_EQ(group["heading"], "Review");
        }
    }
}

TEST(TaskCopy, BritishEnglishAndThisDesktop)
{
    // Matching is by part of a word and by letter case, so "color" also catches "colored" while
    // "colour" passes. That is why some words are listed in both cases.
    const std::vector<std::string> unwanted = {"color",  "Color",    "favorite",  "Favorite",
                                               "center", "Finder",   "this Mac",  "System Settings",
                                               "\u2318", "organize", "recognize", "iCloud"};
    auto check = [&](const std::string& where, const std::string& text) {
        for (const auto& word : unwanted)
            EXPECT_EQ(text.find(word), std::string::npos) << where << ": " << text;
    };
    for (const auto& group : texts::taskCopyGroups()) {
        check(group["key"].get<std::string>(), group["heading"].get<std::string>() + group["blurb"].get<std::string>());
        // Only the fields with wording are checked. The value field is left out because its codes
        // keep their own spelling, such as "bottom-center", which contains an unwanted word. Row
        // keys are passed only to name the place in a failure.
        for (const auto& row : group["rows"])
            for (const char* field : {"label", "description", "button"})
                check(row["key"].get<std::string>(), row[field].get<std::string>());
    }
    for (const auto& [phrase, help] : texts::chipHelp().items())
        check(phrase, help.get<std::string>());
}

TEST(ChipHelp, EveryChipATaskCanEarnIsExplained)
{
    // A task with every feature on earns every chip.
    Json all = tasks::defaults();
    // Switches on plain booleans and dictionaries with an enabled flag. Turning them all on
    // together also meets the options that depend on another, such as ocr_writeback, which gives a
    // chip only with convert_pdf.
    for (auto& [key, value] : all.items()) {
        if (value.is_boolean())
            value = true;
        if (value.is_object() && value.contains("enabled"))
            value["enabled"] = true;
    }
    // These two have no switch to turn on: their defaults are an empty text and an empty
    // dictionary, so they need some content to earn a chip.
    all["name_find"] = "x";
    all["file_rules"] = {{"photo", "{date}"}};
    const auto chips = tasks::chipsFor(all);
    // The phrases the task marks have symbols for.
    const std::set<std::string> marked = {"Converts to PDF",
                                          "Extracts attachments",
                                          "Splits threads",
                                          "Makes scans searchable",
                                          "Separates compound PDFs",
                                          "Finds and replaces text in the name",
                                          "Has its own rules for some file types",
                                          "Adds a document-details cover page",
                                          "Writes the PDF's own properties",
                                          "Saves nested Outlook messages as eml",
                                          "Flattens and locks the PDF",
                                          "Adds a watermark",
                                          "Converts to PDF/A",
                                          "Keeps files under a size limit",
                                          "Password protects the PDF",
                                          "Merges into one PDF",
                                          "Produces a document catalogue"};
    // Compared as sets, so order does not matter here. A new chip has to be added to this list as
    // well as to the help texts.
    EXPECT_EQ(std::set<std::string>(chips.begin(), chips.end()), marked);
    const Json& help = texts::chipHelp();
    for (const auto& chip : chips) {
        ASSERT_TRUE(help.contains(chip)) << chip;
        EXPECT_FALSE(help[chip].get<std::string>().empty()) << chip;
    }
    // Each chip was found in the help above, so equal sizes mean the help has no extra phrase. A
    // chip listed twice would upset the count and fail here too.
    EXPECT_EQ(help.size(), chips.size()) << "help for a phrase no task can show";
}

TEST(SectionLabels, NameEveryEditorTab)
{
    // The same labels are expected under section_labels in the library's reply, so a change here
    // has to be made in that test as well.
    EXPECT_EQ(texts::sectionLabels(), (Json{{"naming", "Naming"}, {"output", "Output"}, {"catalogue", "Catalogue"}}));
}

} // namespace
} // namespace dw::engine
