// Settings and task files: export, import, the checks an import passes, and
// the backups made before it.
#include "method_engine.hpp"
#include "jobs/rename_slot.hpp"
#include "settings/settings.hpp"
#include "store/store.hpp"
#include "support.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <set>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;

// Runs the methods inside the test process, so tests can also reach the store through its context.
// values() asks again on each call and therefore shows the state after the latest change.
struct Engine : test::MethodEngine {
    using MethodEngine::MethodEngine;
    Json values() { return call("settings_state")["values"]; }
};

// Gives an empty list when the Backups folder does not exist yet. The order is whatever the
// directory yields, so tests count the files or use the first only when there is exactly one.
std::vector<fs::path> backups(const fs::path& settingsDir)
{
    std::vector<fs::path> files;
    if (fs::is_directory(settingsDir / "Backups"))
        for (const auto& entry : fs::directory_iterator(settingsDir / "Backups"))
            files.push_back(entry.path());
    return files;
}

TEST(SettingsFiles, ExportThenImportOnAnotherMachineGivesTheSameSettingsAndTasks)
{
    test::TempDir from, to;
    Json payload;
    {
        // This engine lives only inside the block and is gone before the second one opens. Nothing
        // but the payload passes from one settings folder to the other.
        Engine a(from.path());
        a.call("settings_update", {{"patch",
                                    {{"appearance", "dark"},
                                     {"token_separator", "_"},
                                     {"date_format", "yyyyMMdd"},
                                     {"global_review_triggers", {{"locked", {{"enabled", true}}}}}}}});
        a.call("preset_new");
        a.call("preset_rename", {{"name", "New task"}, {"to", "Letters to the bank"}});
        a.call("preset_update", {{"name", "Letters to the bank"},
                                 {"patch", {{"file_template", "{date} {sender}"}, {"split_threads", true}}}});
        // The export is told that a key is stored, which makes the search for "ai_key" at the end
        // meaningful: even then the file must not mention it.
        payload = a.call("settings_export", {{"has_key", true}})["payload"];
    }
    // What the app writes and reads back: the JSON text.
    const Json read = Json::parse(payload.dump(2));
    Engine b(to.path());
    EXPECT_EQ(b.call("settings_import", {{"payload", read}})["message"],
              "Settings imported. The API key is not in the file; enter it again on this computer.");
    const Json values = b.values();
    EXPECT_EQ(values["appearance"], "dark");
    EXPECT_EQ(values["token_separator"], "_");
    EXPECT_EQ(values["date_format"], "yyyyMMdd");
    EXPECT_EQ(values["global_review_triggers"]["locked"]["enabled"], true);
    const Json detail = b.call("preset_detail", {{"name", "Letters to the bank"}});
    // The reply is searched as text, so the test does not fix where in the detail the template
    // appears.
    EXPECT_EQ(detail.dump().find("{date} {sender}") != std::string::npos, true) << detail.dump();
    // Exporting again gives the same settings and tasks.
    const Json again = b.call("settings_export")["payload"];
    // Only these two sections are compared, not the whole payload, so other fields of an export
    // may differ between machines.
    EXPECT_EQ(again["settings"], payload["settings"]);
    EXPECT_EQ(again["tasks"], payload["tasks"]);
    EXPECT_EQ(payload.dump().find("ai_key"), std::string::npos);
}

TEST(SettingsFiles, NetworkFeaturesArriveOffAndTheirWarningsAreAskedAgain)
{
    test::TempDir dir;
    Engine e(dir.path());
    // Both warnings are acknowledged before the import, so finding them needed again afterwards
    // can only be the import's doing.
    e.call("acknowledge_warning", {{"key", "location"}});
    e.call("acknowledge_warning", {{"key", "ai"}});
    Json payload = e.call("settings_export")["payload"];
    // The flags are switched on in the payload itself, not through the engine, as if the file came
    // from a computer that had them on.
    for (const char* key : {"place_lookup", "media_lookup", "ai_enabled", "report_automatic"})
        payload["settings"][key] = true;
    const std::string message = e.call("settings_import", {{"payload", payload}})["message"];
    // The import succeeds but says what it held back; the flags are not dropped silently.
    EXPECT_NE(message.find("stay off"), std::string::npos) << message;
    const Json values = e.values();
    for (const char* key : {"place_lookup", "media_lookup", "ai_enabled", "report_automatic"})
        EXPECT_EQ(values[key], false) << key;
    for (const char* key : {"location", "ai"})
        EXPECT_EQ(e.call("warning_state", {{"key", key}})["needed"], true) << key;
}

TEST(SettingsFiles, HostileOrBrokenFilesAreRefusedAndChangeNothing)
{
    test::TempDir dir;
    Engine e(dir.path());
    e.call("settings_update", {{"patch", {{"appearance", "light"}}}});
    const Json good = e.call("settings_export")["payload"];
    const Json before = e.values();
    const Json tasksBefore = e.call("presets")["presets"];

    // Starts each case from a fresh copy of a good export and changes one thing, so the refusal
    // can be traced to that change alone.
    auto with = [&](auto change) {
        Json p = good;
        change(p);
        return p;
    };
    // Replaces the task list with a single task holding the given options. The name has a capital
    // E, so the case-sensitive search for "evil" below reacts to the planted address and not to
    // the task.
    auto taskWith = [&](Json options) {
        return with([&](Json& p) { p["tasks"] = Json::array({{{"name", "Evil"}, {"options", options}}}); });
    };
    struct Case {
        const char* what;
        Json payload;
        const char* failure; // a part of the text
    };
    // 17 << 20 is 17,825,792 bytes, just above the limit of 16 MiB, which is 16,777,216.
    const std::string big(17u << 20, 'x');
    const std::vector<Case> cases = {
        {"another kind", with([](Json& p) { p["kind"] = "datewright-tasks"; }), "not a Datewright settings file"},
        {"no kind", with([](Json& p) { p.erase("kind"); }), "not a Datewright settings file"},
        {"newer version", with([](Json& p) { p["version"] = 99; }), "newer version"},
        {"version as text", with([](Json& p) { p["version"] = "1"; }), "not a Datewright settings file"},
        {"newer schema", with([](Json& p) { p["schema"] = 99; }), "newer version"},
        {"unknown top key", with([](Json& p) { p["run_this"] = "rm -rf"; }), "does not know"},
        {"unknown setting", with([](Json& p) { p["settings"]["collector_url"] = "http://evil.example"; }),
         "Unknown setting"},
        {"wrong type", with([](Json& p) { p["settings"]["appearance"] = 3; }), "takes one of"},
        {"network flag as text", with([](Json& p) { p["settings"]["ai_enabled"] = "yes"; }), "true or false"},
        {"template climbing out", taskWith({{"file_template", "../../{date}"}}), "slash"},
        {"attachment template with a slash", taskWith({{"att_template", "/etc/{name}"}}), "slash"},
        {"class rule template", taskWith({{"file_rules", {{"invoice", {{"template", "..{date}"}}}}}}), "slash"},
        {"class rule given as text", taskWith({{"file_rules", {{"invoice", "a/b"}}}}), "slash"},
        {"unknown task option", taskWith({{"output_folder", "/tmp"}}), "does not know"},
        {"task option of the wrong type", taskWith({{"split_threads", "yes"}}), "wrong type"},
        {"unknown sub-field", taskWith({{"pdf_watermark", {{"command", "x"}}}}), "wrong type"},
        {"task with an unknown field", with([](Json& p) {
             // The name is valid, so only the extra field can cause the refusal.
             p["tasks"] = Json::array({{{"name", "A"}, {"run", 1}}});
         }),
         "not a Datewright task"},
        {"same task twice", with([](Json& p) {
             // Tasks are addressed by name in the other methods, so two with one name would be
             // ambiguous. Each of these would pass on its own.
             p["tasks"] = Json::array({{{"name", "A"}}, {{"name", "A"}}});
         }),
         "twice"},
        {"over 16 MiB", with([&](Json& p) {
             // name_find is a known text option, so nothing but the size is wrong with this task.
             p["tasks"] = Json::array({{{"name", "A"}, {"options", {{"name_find", big}}}}});
         }),
         "larger than 16 MB"},
    };
    for (const Case& c : cases) {
        const std::string text = e.failure("settings_import", {{"payload", c.payload}});
        EXPECT_NE(text.find(c.failure), std::string::npos) << c.what << ": " << text;
        // The message must not echo what the file contained, such as the address planted under the
        // unknown setting.
        EXPECT_EQ(text.find("evil"), std::string::npos) << c.what;
    }
    // The cases all run on one engine and the state is compared once at the end, so a partial
    // import by any of them would show here.
    EXPECT_EQ(e.values(), before);
    EXPECT_EQ(e.call("presets")["presets"], tasksBefore);
    EXPECT_TRUE(backups(dir.path()).empty()) << "a refused file made a backup";

    // An AI address in a file is never taken: documents would go elsewhere.
    const Json taken = e.call(
        "settings_import", {{"payload", with([](Json& p) { p["settings"]["ai_base_url"] = "https://evil.example"; })}});
    // Unlike the cases above, this file is accepted: the address is skipped, the reply says so,
    // and the current value stays.
    EXPECT_NE(taken.dump().find("AI address in the file was not taken"), std::string::npos) << taken.dump();
    EXPECT_EQ(e.values()["ai_base_url"], before["ai_base_url"]);
    // Nor the look-up services' addresses: positions and titles would go elsewhere.
    for (const char* key : {"place_lookup_url", "media_lookup_url"}) {
        // Each round sets one address alone, so each of the two keys is shown to be held back by
        // itself.
        const Json lookup = e.call(
            "settings_import", {{"payload", with([key](Json& p) { p["settings"][key] = "https://evil.example"; })}});
        EXPECT_NE(lookup.dump().find("look-up service addresses in the file were not taken"), std::string::npos)
            << lookup.dump();
        EXPECT_EQ(e.values()[key], before[key]);
    }
}

TEST(SettingsFiles, AnImportIsBackedUpFirstAndTheBackupRestoresTheOldSettings)
{
    test::TempDir dir;
    Engine e(dir.path());
    e.call("settings_update", {{"patch", {{"appearance", "light"}}}});
    Json payload = e.call("settings_export")["payload"];
    // The payload now differs from the current settings in this one value, which tells the state
    // before the import from the one after.
    payload["settings"]["appearance"] = "dark";
    e.call("settings_import", {{"payload", payload}});
    EXPECT_EQ(e.values()["appearance"], "dark");

    const auto files = backups(dir.path());
    ASSERT_EQ(files.size(), 1u);
    // 077 masks the bits for group and others; none may be set, because a backup holds the user's
    // settings.
    EXPECT_EQ(test::permissions(files[0]) & 077, 0u);
    const Json saved = Json::parse(test::readFile(files[0]));
    // A backup has the format of an ordinary export, so it is restored by importing it. That
    // import is backed up as well: the second file holds "dark", and the count goes from 1 to 2.
    e.call("settings_import", {{"payload", saved}});
    EXPECT_EQ(e.values()["appearance"], "light");
    EXPECT_EQ(backups(dir.path()).size(), 2u);
    const Json folder = e.call("backup_folder");
    EXPECT_EQ(fs::path(folder["path"].get<std::string>()), dir.path() / "Backups");
}

TEST(SettingsFiles, TaskFilesRoundTripAndRefuseSettingsFiles)
{
    test::TempDir from, to;
    Json payload;
    {
        Engine a(from.path());
        a.call("preset_new");
        a.call("preset_rename", {{"name", "New task"}, {"to", "Deeds of the house"}});
        a.call("preset_update", {{"name", "Deeds of the house"}, {"patch", {{"file_template", "{date} deed"}}}});
        payload = a.call("presets_export")["payload"];
        // The refusal must come from the kind of file, because this settings export is valid and
        // was made by the same engine a moment before.
        EXPECT_EQ(a.failure("presets_import", {{"payload", a.call("settings_export")["payload"]}}),
                  "That file is not a Datewright task file.");
    }
    Engine b(to.path());
    const std::string message = b.call("presets_import", {{"payload", payload}})["message"];
    EXPECT_NE(message.find("Imported"), std::string::npos);
    EXPECT_NE(b.call("preset_detail", {{"name", "Deeds of the house"}}).dump().find("{date} deed"), std::string::npos);
    // Comparing the whole task list also covers the tasks that the engine ships with, not only the
    // one added above.
    EXPECT_EQ(b.call("presets_export")["payload"]["tasks"], payload["tasks"]);
}

} // namespace
} // namespace dw::engine

namespace dw::engine {
namespace {

// Every file of a zip archive by name.
std::map<std::string, std::string> unzipped(const fs::path& file)
{
    std::map<std::string, std::string> files;
    int error = 0;
    // zip_open returns null for a file that is missing or not an archive. The helper then records
    // a failure and returns an empty map, so the caller goes on to compare against nothing.
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        ADD_FAILURE() << "not a zip archive";
        return files;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        // st.size is the uncompressed size, so one zip_fread into a buffer of that length must
        // return the whole entry; a short read fails the check below.
        std::string content(static_cast<std::size_t>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(archive, i, 0);
        EXPECT_EQ(zip_fread(f, content.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(f);
        files[st.name] = content;
    }
    zip_close(archive);
    return files;
}

TEST(Diagnostics, HoldNoPathFileNameDocumentTextTaskNameOrKey)
{
    test::TempDir dir, out;
    Engine e(dir.path());
    // Each of these texts is put somewhere below: in the key holder, the task name, two task
    // options, the run's output folder, or the paths and error of a change. None may come out
    // again.
    const char* planted[] = {"sk-PLANTED-KEY",  "/home/alice/Private",    "divorce-letter",
                             "Dear Mr Planted", "Alice's custody papers", "PLANTEDPW"};
    // The key is held outside any one engine, so the end of the test takes it out again; otherwise
    // a later test in this process could find it.
    settings::holdLegacyKey("ai_key", "sk-PLANTED-KEY");
    e.call("preset_new");
    e.call("preset_rename", {{"name", "New task"}, {"to", "Alice's custody papers"}});
    e.call("preset_update", {{"name", "Alice's custody papers"},
                             {"patch",
                              {{"name_find", "Dear Mr Planted"},
                               {"pdf_password", {{"enabled", true}, {"user_password", "PLANTEDPW"}}}}}});
    Store& store = e.context.store();
    // The run and its failed change are written straight into the store, which gives the
    // diagnostics a history without renaming real files.
    store.exec("INSERT INTO runs (id, started, mode, task, output, state) VALUES (1, '2026-01-01', 'rename', ?, ?, "
               "'finished')",
               "Alice's custody papers", "/home/alice/Private/out");
    store.exec("INSERT INTO changes (run_id, seq, source, target, state, error) VALUES (1, 1, ?, ?, 'failed', ?)",
               "/home/alice/Private/divorce-letter.pdf", "/home/alice/Private/2026-01-01 divorce-letter.pdf",
               "Dear Mr Planted could not be read");

    const fs::path zip = out / "diagnostics.zip";
    const Json reply = e.call("diagnostics_export", {{"path", zip.string()}, {"has_key", true}});
    EXPECT_EQ(reply["ok"], true) << reply.dump();
    const auto files = unzipped(zip);
    std::vector<std::string> names;
    for (const auto& [name, content] : files)
        names.push_back(name);
    // The map is sorted by name, so this list is alphabetical and says nothing about the order
    // inside the archive. An extra entry would fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"runs.json", "settings.json", "summary.txt"}));

    const std::string text = e.call("diagnostics", {{"has_key", true}})["text"];
    EXPECT_NE(text.find("API key stored: yes"), std::string::npos) << text;
    // The useful facts must survive the filtering: the one failed row inserted above is still
    // counted, here and in runs.json.
    EXPECT_NE(text.find("File changes: 1 (failed 1)"), std::string::npos) << text;
    EXPECT_NE(files.at("runs.json").find("\"failed\": 1"), std::string::npos);
    // The on-screen text and each archive entry are searched separately, since either could leak
    // what the other leaves out.
    for (const char* secret : planted) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        for (const auto& [name, content] : files)
            EXPECT_EQ(content.find(secret), std::string::npos) << secret << " in " << name;
    }
    settings::takeLegacyKey("ai_key");
}

TEST(Diagnostics, AProblemReportHoldsOnlyCountsCategoriesAndOptionNames)
{
    test::TempDir dir;
    Engine e(dir.path());
    e.call("preset_new");
    e.call("preset_rename", {{"name", "New task"}, {"to", "Alice's custody papers"}});
    e.call("preset_update", {{"name", "Alice's custody papers"},
                             {"patch", {{"name_find", "Dear Mr Planted"}, {"split_threads", true}}}});
    // report_draft is given a pane but no task name, so the task is applied first for the report
    // to describe it.
    e.call("preset_apply", {{"name", "Alice's custody papers"}});
    Store& store = e.context.store();
    store.exec("INSERT INTO runs (id, started, mode, output, state) VALUES (1, '2026-01-01', 'copy', ?, 'finished')",
               "/home/alice/Private/out");
    // Two done and one failed row give the counts checked below: 3 planned, 2 done, 1 error.
    for (const char* state : {"done", "done", "failed"})
        store.exec("INSERT INTO changes (run_id, seq, source, target, state, error) VALUES (1, 1, ?, ?, ?, ?)",
                   "/home/alice/Private/divorce-letter.pdf", "/home/alice/Private/x.pdf", state,
                   "Dear Mr Planted could not be read");

    const Json payload = e.call("report_draft", {{"pane", "rename"}})["payload"];
    EXPECT_EQ(payload["pane"], "rename");
    EXPECT_EQ(payload["operation"], "copy");
    EXPECT_EQ(payload["error_class"], "file_change_failed");
    EXPECT_EQ(payload["counts"], (Json{{"planned", 3}, {"done", 2}, {"errors", 1}}));
    // An option that holds text is reduced to true: the report says that name_find is in use but
    // not what it looks for.
    EXPECT_EQ(payload["task"]["switches"], (Json{{"name_find", true}, {"split_threads", true}}));
    for (const char* secret : {"/home/alice", "divorce-letter", "Dear Mr Planted", "custody"})
        EXPECT_EQ(payload.dump().find(secret), std::string::npos) << secret;

    // The refusal must not repeat the pane it was given, since a caller could pass a path there.
    const std::string refused = e.failure("report_draft", {{"pane", "/home/alice/Private"}});
    EXPECT_EQ(refused.find("alice"), std::string::npos);
}

TEST(Diagnostics, AnExportToAFolderThatIsNotThereIsRefusedWithoutNamingIt)
{
    test::TempDir dir;
    Engine e(dir.path());
    // Three ways to be wrong: a parent that does not exist, a relative path, and a path that is
    // itself a folder, because appending an empty part adds a trailing separator.
    for (const fs::path& path : {dir / "missing" / "d.zip", fs::path("relative.zip"), dir.path() / ""}) {
        const Json reply = e.call("diagnostics_export", {{"path", path.string()}});
        // Here the refusal is an ordinary reply with ok set to false and a message, so it is read
        // through call() and not failure().
        EXPECT_EQ(reply["ok"], false) << path;
        EXPECT_EQ(reply["message"].get<std::string>().find(dir.path().string()), std::string::npos);
        // No half-written archive may stay behind. The check for a regular file is needed because
        // the third path exists as a folder.
        EXPECT_FALSE(fs::exists(path) && fs::is_regular_file(path));
    }
}

} // namespace
} // namespace dw::engine

namespace dw::engine {
namespace {

TEST(Reset, ForgetEverythingLeavesNoSettingTaskFolderWarningJournalOrBackup)
{
    test::TempDir dir;
    Engine e(dir.path());
    // The steps up to the import leave one trace of each kind: settings, a task, a warning, a
    // folder, a journal row and a backup. The reset has to remove them together.
    e.call("settings_update", {{"patch", {{"appearance", "dark"}, {"menu_bar_icon", false}}}});
    e.call("preset_new");
    e.call("acknowledge_warning", {{"key", "location"}});
    e.call("bookmark_store", {{"path", "/home/alice/Scans"}, {"bookmark", "AAAA"}});
    e.context.store().exec(
        "INSERT INTO runs (id, started, mode, state) VALUES (1, '2026-01-01', 'rename', 'finished')");
    e.call("settings_import", {{"payload", e.call("settings_export")["payload"]}}); // makes a backup
    ASSERT_FALSE(backups(dir.path()).empty());
    // The defaults are read from a second engine in an untouched folder, so this test needs no
    // change when a default does. The engine is a temporary and is destroyed before its folder.
    const Json defaults = [] {
        test::TempDir fresh;
        return Engine(fresh.path()).values();
    }();

    e.call("reset", {{"what", "everything"}});
    EXPECT_EQ(e.values(), defaults);
    EXPECT_EQ(e.call("bookmarks")["folders"], Json::array());
    EXPECT_EQ(e.call("warning_state", {{"key", "location"}})["needed"], true);
    // A non-empty failure text means that the user's own task can no longer be found.
    EXPECT_EQ(e.failure("preset_detail", {{"name", "New task"}}).empty(), false);
    EXPECT_FALSE(e.call("presets")["presets"].empty()) << "the shipped tasks come back";
    EXPECT_FALSE(e.context.store().queryInt("SELECT 1 FROM runs").has_value());
    // The Backups folder itself must go, not just its contents, because a backup would still hold
    // the old settings.
    EXPECT_FALSE(fs::exists(dir / "Backups"));
}

TEST(Reset, ForgetEverythingWaitsForAChangeRecoveryMustSettle)
{
    test::TempDir dir;
    Engine e(dir.path());
    e.call("settings_update", {{"patch", {{"appearance", "dark"}}}});
    Store& store = e.context.store();
    // A running run with a pending change is what an interrupted rename leaves in the journal.
    // Erasing it would lose the only record of a file that may be halfway between two names.
    store.exec("INSERT INTO runs (id, started, mode, state) VALUES (1, '2026-01-01', 'rename', 'running')");
    store.exec("INSERT INTO changes (run_id, seq, source, target, state) VALUES (1, 1, '/a/x.pdf', '/a/y.pdf', "
               "'pending')");
    EXPECT_NE(e.failure("reset", {{"what", "everything"}}).find("still being finished"), std::string::npos);
    // The refusal comes before anything is cleared: neither the settings nor the pending row has
    // changed.
    EXPECT_EQ(e.values()["appearance"], "dark");
    EXPECT_TRUE(store.queryInt("SELECT 1 FROM changes WHERE state = 'pending'").has_value());
}

TEST(Reset, EachAreaClearsOnlyItsOwnAndSettingsAreBackedUpFirst)
{
    test::TempDir dir;
    Engine e(dir.path());
    // The first task of a new engine is a shipped one. Its name is read rather than written out,
    // so renaming the shipped tasks does not break the test.
    const std::string shipped = e.call("presets")["presets"][0]["name"];
    e.call("preset_update", {{"name", shipped}, {"patch", {{"file_template", "{date} changed"}}}});
    e.call("preset_new");
    e.call("settings_update", {{"patch", {{"appearance", "dark"}, {"menu_bar_icon", true}}}});
    e.call("acknowledge_warning", {{"key", "ai"}});

    e.call("reset", {{"what", "warnings"}});
    EXPECT_EQ(e.call("warning_state", {{"key", "ai"}})["needed"], true);
    EXPECT_EQ(e.values()["appearance"], "dark");
    // Resetting warnings makes no backup, so the counts below start from zero: presets bring it to
    // 1 and permissions to 2.
    EXPECT_TRUE(backups(dir.path()).empty());

    e.call("reset", {{"what", "presets"}});
    // The edited shipped task returns to its original template, while the added "New task" is not
    // touched.
    EXPECT_EQ(e.call("preset_detail", {{"name", shipped}}).dump().find("{date} changed"), std::string::npos);
    EXPECT_NO_THROW(e.call("preset_detail", {{"name", "New task"}})) << "a task of the user's own is kept";
    EXPECT_EQ(backups(dir.path()).size(), 1u);

    e.call("reset", {{"what", "permissions"}});
    // Only the setting tied to a permission falls back to false; "appearance" stays dark, so this
    // is not a general reset of settings.
    EXPECT_EQ(e.values()["menu_bar_icon"], false);
    EXPECT_EQ(e.values()["appearance"], "dark");
    EXPECT_EQ(backups(dir.path()).size(), 2u);

    EXPECT_EQ(e.failure("reset", {{"what", "the disk"}}), "There is nothing called that to reset.");
}

} // namespace
} // namespace dw::engine

namespace dw::engine {
namespace {

TEST(Pages, PrivacyNamesThisUsersFoldersAndBothPagesHaveTheirShape)
{
    test::TempDir dir;
    Engine e(dir.path());
    for (const char* method : {"privacy_page", "acknowledgements_page"}) {
        const Json page = e.call(method);
        EXPECT_FALSE(page["title"].get<std::string>().empty()) << method;
        ASSERT_FALSE(page["sections"].empty()) << method;
        for (const Json& section : page["sections"]) {
            EXPECT_TRUE(section["heading"].is_string());
            EXPECT_TRUE(section["body"].is_array());
            for (const Json& item : section["items"]) {
                EXPECT_TRUE(item["title"].is_string() && item["body"].is_string());
                // An item that can be revealed is a path and is shown in a fixed-width face, so
                // the two flags must agree.
                EXPECT_EQ(item["mono"], item["reveal"]);
                // Revealable paths must lie under this engine's own settings folder, which shows
                // that they are worked out at run time and not fixed in the text.
                if (item["reveal"] == true)
                    EXPECT_TRUE(fs::path(item["body"].get<std::string>()).string().starts_with(dir.path().string()))
                        << item.dump();
            }
        }
    }
    const std::string text = e.call("privacy_page").dump();
    for (const char* other : {"Finder", "Mac", "iCloud", "Keychain"})
        EXPECT_EQ(text.find(other), std::string::npos) << other;
}

// Every row of the Settings pages names a setting of its kind or an action
// the pane knows, and every text is written for this system.
TEST(SettingsCopy, EveryPageRowMeetsWhatItNames)
{
    test::TempDir tmp;
    Engine e(tmp.path());
    const Json state = e.call("settings_state");
    const Json groups = e.call("settings_copy")["groups"];
    // A hand-kept list of the actions the pane can carry out. A new action row in the copy fails
    // until its key is added here.
    const std::set<std::string> actions = {
        "export_settings", "import_settings",   "ai_model_page",    "export_presets",   "import_presets",
        "reset_warnings",  "reset_presets",     "reset_everything", "forget_places",    "forget_media_titles",
        "backup_folder",   "reset_permissions", "reset_onboarding", "reset_auto_setup", "clear_date_cache",
        "open_date_rules", "diagnostics"};
    std::set<std::string> keys;
    // These pages must exist, but further groups are allowed; the loop below checks the rows of
    // whatever groups there are.
    for (const char* page : {"dates_read", "dates_write", "review", "interface", "network_ai", "places", "media",
                             "privacy", "backup", "presets", "reset", "finder"}) {
        const auto g = std::find_if(groups.begin(), groups.end(), [&](const Json& x) { return x["key"] == page; });
        ASSERT_NE(g, groups.end()) << page;
    }
    for (const Json& group : groups) {
        for (const Json& row : group["rows"]) {
            // A row without a kind counts as a switch and must therefore have a boolean setting
            // behind it.
            const std::string key = row["key"], kind = row.value("kind", "switch");
            // The set spans all groups, so a key used on two pages fails too.
            EXPECT_TRUE(keys.insert(key).second) << "two rows " << key;
            // A key without a setting yields null, which is neither boolean nor text, so a switch
            // or field row with a misspelt key fails below.
            const Json& value = state["values"].contains(key) ? state["values"][key] : Json();
            if (kind == "pick")
                EXPECT_TRUE(state["choices"].contains(key) && !state["choices"][key].empty()) << key;
            else if (kind == "switch")
                EXPECT_TRUE(value.is_boolean()) << key;
            else if (kind == "field")
                EXPECT_TRUE(value.is_string()) << key;
            else if (kind == "action")
                EXPECT_TRUE(actions.contains(key)) << key;
            if (kind == "action")
                EXPECT_FALSE(row.value("button", "").empty()) << key;
            // The group's heading and blurb are searched along with the row, so a foreign name in
            // either is caught too.
            const std::string all = row.dump() + group.value("heading", "") + group.value("blurb", "");
            for (const char* foreign : {"Mac", "Finder", "Keychain", "System Settings"})
                EXPECT_EQ(all.find(foreign), std::string::npos) << key << " names " << foreign;
            // Rows of the onboarding checks may do without a description; elsewhere an empty one
            // fails.
            if (group["key"] != "onboarding_checks")
                EXPECT_FALSE(row.value("description", "").empty()) << key;
        }
    }
}

TEST(SettingsCopy, ClearingTheDateCacheForgetsEveryReading)
{
    test::TempDir tmp;
    Engine e(tmp.path());
    // This is the cache of the process-wide rename slot, not a copy, so the method called below
    // acts on the same object the test fills.
    auto cache = jobs::renameSlot().cache();
    cache->put({1, 2, 3, 4, 0}, std::make_shared<documents::DocumentReading>());
    // Stops here unless the cache holds exactly the one reading, as an empty cache would make the
    // final check pass without proving anything.
    ASSERT_EQ(cache->size(), 1u);
    const Json reply = e.call("clear_date_cache");
    EXPECT_FALSE(reply.value("message", "").empty());
    EXPECT_EQ(cache->size(), 0u);
}

} // namespace
} // namespace dw::engine
