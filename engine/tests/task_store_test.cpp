/*
 * Tests the task library through its public calls, and the option helpers next to it. Library
 * tests share a fixture: each one changes tasks by name with calls such as create, update, rename,
 * apply or remove, then reads the result back through find, tasks, reply, detail or, in one case,
 * plain SQL on the store. Refused calls are checked by the text of the MethodError they throw. The
 * TaskOptions tests at the end need no store, since defaults() and chipsFor() work on plain JSON.
 */
#include "documents/file_classes.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "store/store.hpp"
#include "support.hpp"
#include "tasks/library.hpp"
#include "tasks/options.hpp"
#include "tasks/store.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace dw::engine {
namespace {

// GoogleTest builds a new fixture object for each test, so a task created, renamed or deleted in
// one test is not there in the next.
struct LibraryFixture : ::testing::Test {
    // Members are initialised in this order and destroyed in reverse. The context takes its
    // settings path from tmp, and the library works on the context's store, so reordering these
    // declarations would use a member before it exists.
    test::TempDir tmp;
    Context context{ContextOptions{tmp.path() / "settings", {}}};
    tasks::Library library{context.store()};

    // Keeps the order in which library.tasks() lists them, so tests can use names().back() to see
    // which task comes last.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const auto& task : library.tasks())
            out.push_back(task.name);
        return out;
    }

    // Fetches a task by its exact name. ASSERT macros return without a value and so cannot be used
    // in a function that returns a record. A missing name is therefore recorded as a failure here,
    // and the test goes on with a default record instead of reading an empty result.
    tasks::TaskRecord task(const std::string& name)
    {
        auto found = library.find(name);
        EXPECT_TRUE(found) << name;
        return found.value_or(tasks::TaskRecord{});
    }

    // Runs a call and turns its refusal into text that EXPECT_EQ can compare. Only MethodError is
    // caught; another exception type leaves the helper and GoogleTest reports it as a failure of
    // the test.
    template <class F> std::string errorOf(F f)
    {
        try {
            f();
        } catch (const MethodError& e) {
            return e.what();
        }
        // A call that succeeds gives this marker, so a test expecting a refusal fails with a
        // readable difference.
        return "(no error)";
    }
};

TEST_F(LibraryFixture, ShipsTheLibraryAsShipped)
{
    const auto stored = library.tasks();
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists. It also fixes the order: task i in the store must be shipped task i.
    ASSERT_EQ(stored.size(), tasks::shippedTasks().size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto& shipped = tasks::shippedTasks()[i];
        EXPECT_EQ(stored[i].name, shipped.name);
        EXPECT_TRUE(stored[i].supplied());
        EXPECT_FALSE(stored[i].edited) << shipped.name;
        EXPECT_FALSE(shipped.description.empty()) << shipped.name;
        EXPECT_FALSE(shipped.category.empty()) << shipped.name;
        const Json& tmpl = shipped.options.at("file_template");
        // The type is tested first because get<std::string>() throws on a value that is not a
        // string.
        EXPECT_TRUE(tmpl.is_string() && tmpl.get<std::string>().find("{date}") != std::string::npos) << shipped.name;
    }
    EXPECT_EQ(stored.front().name, "Auto");
    EXPECT_EQ(library.active(), "Auto");

    std::set<std::string> categories;
    for (const auto& task : tasks::shippedTasks())
        categories.insert(task.category);
    for (const char* wanted : {"General", "Legal", "Finance", "Photos", "Email", "Scans", "Tax", "Medical", "AI"})
        EXPECT_TRUE(categories.count(wanted)) << wanted;

    // Per-class rules are keyed by the file classes the editor lists.
    std::set<std::string> fileClasses;
    for (const auto& c : documents::fileClasses())
        fileClasses.insert(c.key);
    for (const auto& task : tasks::shippedTasks()) {
        // A task without file_rules gives an empty object here, so the loop runs zero times for it
        // instead of failing.
        const Json rules = task.options.value("file_rules", Json::object());
        for (auto it = rules.begin(); it != rules.end(); ++it)
            EXPECT_TRUE(fileClasses.count(it.key())) << task.name << ": " << it.key();
    }

    // A second opening of the store adds nothing.
    tasks::Library again(context.store());
    // The fixture's library has already filled this store, so shipped tasks inserted a second time
    // would show up as a larger count.
    EXPECT_EQ(again.tasks().size(), stored.size());
}

TEST_F(LibraryFixture, ReplyCarriesEveryLibraryKey)
{
    // The checks read keys with at(), which throws when a key is missing. A dropped key therefore
    // fails the test even where only the type of its value is compared.
    const Json reply = library.reply("hello");
    ASSERT_TRUE(reply.at("presets").is_array());
    EXPECT_TRUE(reply.at("recent_tasks").is_array());
    EXPECT_EQ(reply.at("active"), "Auto");
    EXPECT_EQ(reply.at("message"), "hello");
    EXPECT_EQ(reply.at("section_labels"),
              (Json{{"naming", "Naming"}, {"output", "Output"}, {"catalogue", "Catalogue"}}));
    EXPECT_EQ(reply.at("defaults"), tasks::defaults());
    // Only types are checked per entry, so the shipped texts can change freely. The integer check
    // on use_count refuses a floating-point number such as 1.0.
    for (const auto& entry : reply["presets"]) {
        for (const char* key : {"name", "description", "category", "modified"})
            EXPECT_TRUE(entry.at(key).is_string()) << key;
        for (const char* key : {"supplied", "edited", "favorite"})
            EXPECT_TRUE(entry.at(key).is_boolean()) << key;
        EXPECT_TRUE(entry.at("use_count").is_number_integer());
        EXPECT_TRUE(entry.at("chips").is_array());
        EXPECT_TRUE(entry.at("values").at("file_template").is_string());
    }
}

TEST_F(LibraryFixture, NewAndDuplicatedTasksComeLast)
{
    // Free names are found by adding a number from 2 upwards: "New task", then "New task 2".
    // Copies do the same after the word copy: "Invoices copy", then "Invoices copy 2".
    EXPECT_EQ(library.create(), "New task");
    EXPECT_EQ(names().back(), "New task");
    EXPECT_EQ(library.create(), "New task 2");
    EXPECT_EQ(library.duplicate("Invoices"), "Invoices copy");
    EXPECT_EQ(names().back(), "Invoices copy");
    EXPECT_EQ(library.duplicate("Invoices"), "Invoices copy 2");
    EXPECT_EQ(names().back(), "Invoices copy 2");

    // A copy of a name at the length limit is still a name the library accepts.
    const std::string longest = std::string(97, 'x') + "\u00e9\u00e9\u00e9";
    // The name is 97 + 3 = 100 characters but 103 bytes in UTF-8, as each accented letter takes
    // two bytes. It is accepted only if the limit counts characters.
    library.rename("New task", longest);
    const std::string longCopy = library.duplicate(longest);
    // The base is cut to make room for the suffix: 91 letters and the 5 characters of " copy" make
    // 96, inside the limit of 100. The accented letters at the end fall away in the cut.
    EXPECT_EQ(longCopy, std::string(91, 'x') + " copy");
    EXPECT_EQ(tasks::checkedName(longCopy), longCopy);
    // The second copy is cut at the same place, so 91 + 7 = 98 characters still fit with the
    // number added.
    EXPECT_EQ(tasks::checkedName(library.duplicate(longest)), std::string(91, 'x') + " copy 2");

    // A copy takes over the options and category of its source, but it counts as the user's own
    // task and starts with no uses.
    auto copy = task("Invoices copy");
    EXPECT_FALSE(copy.supplied());
    EXPECT_EQ(copy.options, task("Invoices").options);
    EXPECT_EQ(copy.category, "Finance");
    EXPECT_EQ(copy.useCount, 0);
    // regex_match has to cover the whole string, so a stamp with fractions of a second or a time
    // zone suffix would fail.
    std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(copy.modified, stamp)) << copy.modified;
}

TEST_F(LibraryFixture, NameRules)
{
    library.create();
    struct Case {
        std::string to;
        std::string error; // "" when accepted
    };
    // The cases cover blank names, control characters, length and names already in use. The bytes
    // C2 85 are the UTF-8 form of U+0085, a control character outside ASCII, so a check for bytes
    // below 32 alone would let it through. 101 letters are one more than the limit.
    const std::vector<Case> cases = {
        {"", "Type a name for the task."},
        {"    ", "Type a name for the task."},
        {"two\nlines", "A task name cannot hold line breaks, tabs or other control characters."},
        {"tab\there", "A task name cannot hold line breaks, tabs or other control characters."},
        {"bell\x07", "A task name cannot hold line breaks, tabs or other control characters."},
        {"c1\xC2\x85", "A task name cannot hold line breaks, tabs or other control characters."},
        {std::string(101, 'x'), "A task name can be at most 100 characters long."},
        {"Invoices", "There is already a task named \u201cInvoices\u201d. Choose another name."},
        {"Auto", "There is already a task named \u201cAuto\u201d. Choose another name."},
    };
    // The whole reply is kept, not just the name, so a refused rename that altered a date, the
    // order or the active task would be noticed too. The later calls pass the same empty message
    // to keep the replies comparable.
    const auto before = library.reply("");
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { library.rename("New task", c.to); }), c.error) << c.to;
        EXPECT_EQ(library.reply(""), before) << "a refused rename changed the library: " << c.to;
    }
    // Accepted: blanks trimmed, 100 characters (counted as characters, not bytes), other scripts.
    EXPECT_EQ(library.rename("New task", "  Briefe  "), "Briefe");
    // 98 + 2 = 100 characters in 102 bytes, exactly at the limit.
    const std::string hundred = std::string(98, 'a') + "\u00e9\u00e9";
    EXPECT_EQ(library.rename("Briefe", hundred), hundred);
    EXPECT_EQ(library.rename(hundred, "Rechnungen \u2013 2024"), "Rechnungen \u2013 2024");
    // Renaming a task to the name it already has is accepted: the check for names in use must not
    // count the task itself.
    EXPECT_EQ(library.rename("Rechnungen \u2013 2024", "Rechnungen \u2013 2024"), "Rechnungen \u2013 2024");
    EXPECT_EQ(names().back(), "Rechnungen \u2013 2024");

    EXPECT_EQ(errorOf([&] { library.rename("No such task", "Anything"); }),
              "There is no task named \u201cNo such task\u201d.");
    // Names are exact: a name in other letter case is another task.
    EXPECT_EQ(errorOf([&] { library.rename("auto", "Anything"); }), "There is no task named \u201cauto\u201d.");
}

TEST_F(LibraryFixture, WritesNeverTouchAnotherTask)
{
    library.create();
    library.duplicate("Letters");
    // Collects the full reply entries of all tasks but one, in listed order. Comparing two
    // snapshots therefore shows a changed field, a lost or added task and a changed position
    // alike.
    auto snapshot = [&](const std::string& except) {
        Json out = Json::array();
        for (const auto& entry : library.reply("")["presets"])
            if (entry["name"] != except)
                out.push_back(entry);
        return out;
    };
    // Taken before the first write to the new task. The set includes "Letters copy", so the user's
    // own tasks are covered as well as the shipped ones.
    const Json others = snapshot("New task");
    library.update("New task", {{"file_template", "{date}"}});
    library.setFavorite("New task", true);
    library.rename("New task", "Mine");
    EXPECT_EQ(snapshot("Mine"), others);
    library.remove("Mine");
    // Nothing is called "Mine" any more, so the filter drops no entry. Equality now means that the
    // task is gone and that the rest stayed as they were.
    EXPECT_EQ(snapshot("Mine"), others);
}

TEST_F(LibraryFixture, UpdateReplacesTheWholeOptionDictionary)
{
    library.create();
    library.update("New task", {{"file_template", "{date} - {title}"},
                                {"file_rules",
                                 {{"photo", {{"enabled", true}, {"template", "{date} {time}"}}},
                                  {"email", {{"enabled", true}, {"template", "{date} - {subject}"}}}}},
                                {"convert_pdf", true}});
    // The editor sends the whole dictionary; the photo rule was removed.
    Json values = task("New task").options;
    // Reads the stored options, edits that copy and sends it back whole. Were update to merge the
    // dictionaries, the photo rule would survive from the stored version and the check below would
    // fail.
    values["file_rules"].erase("photo");
    library.update("New task", values);

    const Json options = task("New task").options;
    EXPECT_FALSE(options["file_rules"].contains("photo"));
    EXPECT_EQ(options["file_rules"]["email"]["template"], "{date} - {subject}");
    EXPECT_EQ(options["convert_pdf"], true);

    // An option removed in the editor is left out of the dictionary, and does
    // not come back.
    values = task("New task").options;
    values.erase("convert_pdf");
    values.erase("file_rules");
    library.update("New task", values);
    // Compares the whole dictionary, so defaults written back in place of the two erased options
    // would fail here as well.
    EXPECT_EQ(task("New task").options, (Json{{"file_template", "{date} - {title}"}}));
    EXPECT_EQ(library.detail("New task")["values"], (Json{{"file_template", "{date} - {title}"}}));
}

TEST_F(LibraryFixture, SecretsNeverReachTheStore)
{
    library.create();
    // Secrets are placed at the top level and inside nested dictionaries. Each secret value
    // contains the word "secret", which the search through the stored text relies on; a value
    // added here needs it too.
    library.update("New task", {{"file_template", "{date}"},
                                {"ai_key", "sk-top-secret"},
                                {"media_lookup_key", "tmdb-secret"},
                                {"ai", {{"ai_key", "sk-nested-secret"}, {"model", "small"}}},
                                {"pdf_password", {{"enabled", true}, {"user_password", "pdf-secret"}}}});
    const Json options = task("New task").options;
    EXPECT_FALSE(options.contains("ai_key"));
    EXPECT_FALSE(options.contains("media_lookup_key"));
    // Only the secret entry is taken out of a nested dictionary. Its neighbours, such as the model
    // name, must stay.
    EXPECT_EQ(options["ai"], (Json{{"model", "small"}}));
    EXPECT_EQ(options["pdf_password"], (Json{{"enabled", true}}));

    // Reads the column directly, because the library filters on reading too and would hide a
    // secret that had been written. COALESCE turns a NULL into an empty string, so such rows can
    // be searched like the others.
    auto rows = context.store().query("SELECT COALESCE(options, '') FROM tasks");
    while (rows.step())
        EXPECT_EQ(rows.getText(0).find("secret"), std::string::npos) << rows.getText(0);

    // A secret already in the store (an older engine) is not handed out.
    context.store().exec("UPDATE tasks SET options = ? WHERE name = ?",
                         Json{{"file_template", "{date}"}, {"ai_key", "old-secret"}}.dump(), "New task");
    EXPECT_FALSE(task("New task").options.contains("ai_key"));
    EXPECT_FALSE(library.detail("New task")["values"].contains("ai_key"));
}

TEST_F(LibraryFixture, ShippedTaskEditedAndReset)
{
    const Json shipped = task("Letters").options;
    Json edited = shipped;
    edited["file_template"] = "{date} - {sender}";
    library.update("Letters", edited);
    EXPECT_TRUE(task("Letters").edited);
    EXPECT_EQ(task("Letters").options["file_template"], "{date} - {sender}");

    // Reset finds the task by its present name and, as "Letters" is free, gives that name back
    // along with the shipped options. The empty modified value marks it as unchanged again.
    library.rename("Letters", "My letters");
    library.reset("My letters");
    auto restored = task("Letters");
    EXPECT_FALSE(restored.edited);
    EXPECT_EQ(restored.options, shipped);
    EXPECT_EQ(restored.modified, "");

    // Saving the shipped options back is no change.
    library.update("Letters", edited);
    library.update("Letters", shipped);
    EXPECT_FALSE(task("Letters").edited);
    // A shipped option removed in the editor stays removed.
    ASSERT_GT(shipped.size(), 1u);
    library.update("Letters", {{"file_template", shipped["file_template"]}});
    EXPECT_TRUE(task("Letters").edited);
    EXPECT_EQ(task("Letters").options, (Json{{"file_template", shipped["file_template"]}}));

    // The shipped name stays with whoever holds it now.
    library.rename("Letters", "Old letters");
    library.create();
    library.rename("New task", "Letters");
    // A user's task now holds "Letters", and names are unique. Reset therefore restores the
    // options but leaves the name "Old letters" as it is.
    library.reset("Old letters");
    EXPECT_EQ(task("Old letters").options, shipped);
    EXPECT_FALSE(task("Letters").supplied());

    EXPECT_EQ(errorOf([&] { library.reset("Letters"); }),
              "\u201cLetters\u201d is one of your own tasks, so there is no original to restore.");
}

TEST_F(LibraryFixture, DeletingTheActiveTaskHandsOver)
{
    library.create();
    library.apply("New task");
    EXPECT_EQ(library.active(), "New task");
    library.remove("New task");
    EXPECT_EQ(library.active(), "Auto");
    EXPECT_FALSE(library.find("New task"));

    // With "Auto" renamed, the shipped task still takes over under its new name.
    library.rename("Auto", "Automatic");
    // A copy is used because shipped tasks cannot be deleted. The fallback has to find the shipped
    // task itself, since no task is named "Auto" at this point.
    library.duplicate("Letters");
    library.apply("Letters copy");
    library.remove("Letters copy");
    EXPECT_EQ(library.active(), "Automatic");

    // A task that is not active leaves the active one alone.
    library.apply("Invoices");
    library.create();
    library.remove("New task");
    EXPECT_EQ(library.active(), "Invoices");

    EXPECT_EQ(errorOf([&] { library.remove("Invoices"); }),
              "\u201cInvoices\u201d comes with Datewright and cannot be deleted. Restore original brings back its "
              "settings.");
    EXPECT_EQ(errorOf([&] { library.remove("Nothing"); }), "There is no task named \u201cNothing\u201d.");
}

TEST_F(LibraryFixture, FavouritesUseCountsAndRecents)
{
    library.setFavorite("Receipts", true);
    EXPECT_TRUE(task("Receipts").favorite);
    library.setFavorite("Receipts", false);
    EXPECT_FALSE(task("Receipts").favorite);

    // Three applies of two tasks: Letters is counted twice, Invoices once.
    library.apply("Letters");
    library.apply("Invoices");
    library.apply("Letters");
    EXPECT_EQ(task("Letters").useCount, 2);
    EXPECT_EQ(task("Invoices").useCount, 1);
    const Json recent = library.recentTasks();
    // The list holds one entry per task, latest first, so the repeated apply moves Letters to the
    // front instead of adding a third entry. The three calls can fall within one second, so the
    // order cannot rest on stamps of whole seconds.
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0]["name"], "Letters");
    EXPECT_EQ(recent[1]["name"], "Invoices");
    std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(recent[0]["applied"].get<std::string>(), stamp)) << recent[0];

    // A renamed task keeps its history; a deleted one leaves the list.
    library.duplicate("Letters");
    library.apply("Letters copy");
    library.rename("Letters copy", "Post");
    // The entry made under the old name is shown under the new one. Once the task is removed, the
    // next most recent one moves up.
    EXPECT_EQ(library.recentTasks()[0]["name"], "Post");
    library.remove("Post");
    EXPECT_EQ(library.recentTasks()[0]["name"], "Letters");
}

TEST_F(LibraryFixture, DetailForTheEditor)
{
    const Json detail = library.detail("Invoices");
    EXPECT_EQ(detail["name"], "Invoices");
    EXPECT_EQ(detail["supplied"], true);
    EXPECT_TRUE(detail["description"].is_string());
    EXPECT_EQ(detail["values"], task("Invoices").options);
    ASSERT_TRUE(detail["priority_labels"].is_array());
    ASSERT_FALSE(detail["priority_labels"].empty());
    // Gathers the kinds offered by the editor, so the weights of the shipped tasks can be looked
    // up in it below. A weight under an unlisted key could not be seen or changed there.
    std::set<std::string> kinds;
    for (const auto& label : detail["priority_labels"]) {
        EXPECT_FALSE(label["label"].get<std::string>().empty());
        kinds.insert(label["key"].get<std::string>());
    }
    // Every weight a shipped task sets is a kind the editor can show.
    for (const auto& shipped : tasks::shippedTasks()) {
        const Json weights = shipped.options.value("date_priorities", Json::object());
        for (auto it = weights.begin(); it != weights.end(); ++it) {
            EXPECT_TRUE(kinds.count(it.key())) << shipped.name << ": " << it.key();
            EXPECT_TRUE(it.value().is_number_integer()) << shipped.name << ": " << it.key();
        }
    }
}

TEST(TaskOptions, DefaultsReadAsTheEditorShowsAMissingOption)
{
    const Json& d = tasks::defaults();
    // Each path is a JSON pointer, with a slash for each level of nesting. JSON types count in the
    // comparison: false, 0 and "" are all different, so a default of the wrong type fails even if
    // it would also read as off.
    const std::vector<std::pair<std::string, Json>> cases = {
        {"/file_template", ""},
        {"/name_find", ""},
        {"/name_replace", ""},
        {"/file_rules", Json::object()},
        {"/convert_pdf", false},
        {"/pdf_quality", ""},
        {"/metadata_page/enabled", false},
        {"/pdf_metadata/enabled", false},
        {"/ocr_writeback", false},
        {"/convert_types", Json::array()},
        {"/extract_attachments", false},
        {"/save_nested_msg_as_eml/enabled", false},
        {"/att_template", ""},
        {"/split_threads", false},
        {"/review_override", false},
        {"/split_compound", false},
        {"/pdf_flatten_lock/enabled", false},
        {"/pdf_watermark/enabled", false},
        {"/pdf_watermark/text", ""},
        {"/pdf_pdfa/enabled", false},
        {"/pdf_size_limit/enabled", false},
        {"/pdf_size_limit/max_mb", 0},
        {"/pdf_password/enabled", false},
        {"/pdf_password/user_password_saved", false},
        {"/pdf_password/allow_printing", false},
        {"/pdf_merge/enabled", false},
        {"/pdf_merge/number_pages", false},
        {"/pdf_merge/number_pages_start", 0},
        {"/pdf_merge/number_pages_position", "bottom-center"},
        {"/pdf_certify/enabled", false},
        {"/pdf_certify/statement", ""},
        {"/pdf_certify/name", ""},
        {"/pdf_certify/title", ""},
        {"/pdf_certify/position", "every"},
        {"/pdf_certify/metadata_page", false},
        {"/pdf_certify/resize", false},
        {"/review_triggers", Json::object()},
        {"/review_tag_by_confidence", false},
        {"/report/enabled", false},
        {"/report/pdf", true},
        {"/report/csv", false},
        {"/review_in_report", false},
        {"/catalogue_document/enabled", false},
        {"/catalogue_document/matter", ""},
        {"/catalogue_document/format", "csv"},
        {"/date_priorities", Json::object()},
    };
    for (const auto& [path, expected] : cases) {
        const Json::json_pointer pointer(path);
        // Checked before the lookup, because at() throws on a missing path and the message naming
        // the path would be lost.
        ASSERT_TRUE(d.contains(pointer)) << path;
        EXPECT_EQ(d.at(pointer), expected) << path;
    }
    // The catalogue's default columns are the ones switched on with it.
    EXPECT_FALSE(d.at("catalogue_document").at("columns").empty());
}

TEST(TaskOptions, ChipsFollowTheOptions)
{
    // Pairs of options and the exact chips, in order, that they give. Some options count only
    // together with another: ocr_writeback needs convert_pdf, and saving nested messages needs
    // extract_attachments. Values of the wrong type, such as "yes", give nothing. A file rule
    // counts as a bare string, or as a dictionary with a template that is not blank or with
    // subrules.
    const std::vector<std::pair<Json, std::vector<std::string>>> cases = {
        {Json::object(), {}},
        {{{"file_template", "{date}"}}, {}},
        {{{"convert_pdf", true}, {"ocr_writeback", true}}, {"Converts to PDF", "Makes scans searchable"}},
        {{{"ocr_writeback", true}}, {}}, // nothing to write the text into
        {{{"convert_pdf", "yes"}}, {}},
        {{{"extract_attachments", true}, {"save_nested_msg_as_eml", {{"enabled", true}}}},
         {"Extracts attachments", "Saves nested Outlook messages as eml"}},
        {{{"save_nested_msg_as_eml", {{"enabled", true}}}}, {}},
        {{{"pdf_watermark", {{"enabled", true}}}, {"pdf_pdfa", {{"enabled", false}}}}, {"Adds a watermark"}},
        {{{"pdf_merge", true}}, {}}, // a tool is a dictionary with "enabled"
        {{{"name_find", "DRAFT"}}, {"Finds and replaces text in the name"}},
        {{{"name_find", ""}, {"name_replace", "x"}}, {}},
        {{{"file_rules", {{"photo", {{"enabled", false}, {"template", "{date}"}}}}}}, {}},
        {{{"file_rules", {{"photo", {{"enabled", true}, {"template", "  "}}}}}}, {}},
        {{{"file_rules", {{"photo", "{date} {time}"}}}}, {"Has its own rules for some file types"}},
        {{{"file_rules", {{"pdf", {{"template", ""}, {"subrules", Json::array({Json::object()})}}}}}},
         {"Has its own rules for some file types"}},
        {{{"catalogue_document", {{"enabled", true}}}}, {"Produces a document catalogue"}},
    };
    for (const auto& [options, chips] : cases)
        EXPECT_EQ(tasks::chipsFor(options), chips) << options;
}

} // namespace
} // namespace dw::engine
