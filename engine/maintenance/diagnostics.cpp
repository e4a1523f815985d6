/*
 * Gathers facts about the engine, system, settings, tasks and journal for a problem report. There
 * are two outputs: reportDraft returns a small JSON payload about one pane, the last run and the
 * active task, while writeDiagnosticsArchive saves a zip of three files built by diagnosticsFiles.
 * The archive is assembled in memory and then written through writeFileAtomically. The journal is
 * read through grouped counts of states and modes, not through paths or file names.
 */
#include "maintenance/diagnostics.hpp"

#include "maintenance/backups.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "settings/settings.hpp"
#include "store/store.hpp"
#include "tasks/options.hpp"
#include "tasks/store.hpp"

#include <sqlite3.h>
#include <sys/utsname.h>
#include <zip.h>

#include <map>
#include <memory>
#include <system_error>

namespace dw::engine::maintenance {
namespace {

std::string systemLine()
{
    utsname u{};
    if (uname(&u) != 0)
        return "Linux";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

// A setting's value as one line; the trigger dictionary as the triggers that are on.
std::string shown(const Json& value)
{
    // Anything but an object is printed as compact JSON, so texts keep their quotes and line
    // breaks stay escaped.
    if (!value.is_object())
        return value.dump();
    std::string on;
    // With "a" enabled and "b" not, the result is "a"; with nothing enabled it is "none".
    for (const auto& [name, fields] : value.items())
        if (fields.is_object() && fields.value("enabled", false))
            on += (on.empty() ? "" : ", ") + name;
    return on.empty() ? "none" : on;
}

// The query must return a text and then a count, one row per text. The map sorts by that text, so
// the report's order does not depend on the database.
std::map<std::string, std::int64_t> countsBy(Store& store, const char* sql)
{
    std::map<std::string, std::int64_t> counts;
    Statement s = store.query(sql);
    while (s.step())
        counts[s.getText(0)] = s.getInt(1);
    return counts;
}

// Counts of done 5 and failed 2 give "7 (done 5, failed 2)"; an empty map gives "0" without
// brackets.
std::string countsLine(const std::map<std::string, std::int64_t>& counts)
{
    std::int64_t total = 0;
    std::string parts;
    for (const auto& [state, n] : counts) {
        total += n;
        parts += (parts.empty() ? "" : ", ") + state + " " + std::to_string(n);
    }
    return std::to_string(total) + (parts.empty() ? "" : " (" + parts + ")");
}

// Run and change states are the journal's own words; anything else a row
// could hold (paths, names, errors) is left out.
const char* const kRunStates = "SELECT state, COUNT(*) FROM runs GROUP BY state";
const char* const kRunModes = "SELECT mode, COUNT(*) FROM runs GROUP BY mode";
const char* const kChangeStates = "SELECT state, COUNT(*) FROM changes GROUP BY state";

Json runCounts(Store& store)
{
    return {{"runs_by_state", countsBy(store, kRunStates)},
            {"runs_by_mode", countsBy(store, kRunModes)},
            {"changes_by_state", countsBy(store, kChangeStates)}};
}

std::string taskLine(Context& context)
{
    tasks::Library library(context.store());
    int own = 0, changed = 0, all = 0;
    for (const tasks::TaskRecord& task : library.tasks()) {
        // Supplied tasks that were not edited count only in the total: twelve tasks, three own and
        // two edited, read "12 (3 your own, 2 shipped ones changed)".
        ++all;
        own += task.supplied() ? 0 : 1;
        changed += task.supplied() && task.edited ? 1 : 0;
    }
    return std::to_string(all) + " (" + std::to_string(own) + " your own, " + std::to_string(changed) +
           " shipped ones changed)";
}

// Builds the zip in a memory buffer and returns its bytes. The names and contents in files must
// stay alive until zip_close, which is when libzip reads the contents.
std::string archiveBytes(const std::vector<std::pair<std::string, std::string>>& files)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw MethodError("Could not make the diagnostics archive.");
    // The open archive takes over one reference to the buffer and drops it on closing. This extra
    // one, released by keep, lets the finished bytes be read afterwards.
    zip_source_keep(buffer);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> keep(buffer, zip_source_free);
    // ZIP_TRUNCATE starts an empty archive whatever the buffer holds.
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw MethodError("Could not make the diagnostics archive.");
    for (const auto& [name, content] : files) {
        // The last argument, 0, tells libzip not to free the data, which still belongs to files.
        zip_source_t* file = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!file || zip_file_add(archive, name.c_str(), file, ZIP_FL_ENC_UTF_8) < 0) {
            // A successful zip_file_add takes over the source; after a failed one it is still ours
            // to free.
            if (file)
                zip_source_free(file);
            zip_discard(archive);
            throw MethodError("Could not make the diagnostics archive.");
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it has to be discarded separately.
        zip_discard(archive);
        throw MethodError("Could not make the diagnostics archive.");
    }
    zip_stat_t st;
    // The size is known only after zip_close has written the archive, and the source must be
    // opened before it can be read.
    if (zip_source_stat(buffer, &st) != 0 || zip_source_open(buffer) != 0)
        throw MethodError("Could not make the diagnostics archive.");
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t n = zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    // A short read would give a damaged archive, so it is treated as a failure.
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size)
        throw MethodError("Could not make the diagnostics archive.");
    return bytes;
}

std::string systemVersion()
{
    utsname u{};
    return uname(&u) == 0 ? std::string("Linux ") + u.release : "Linux";
}

// Describes the run with the highest id, or returns an empty object when there are none, so that
// merging it into a payload adds nothing.
Json lastRun(Store& store)
{
    Json out = Json::object();
    Statement run = store.query("SELECT id, mode FROM runs ORDER BY id DESC LIMIT 1");
    if (!run.step())
        return out;
    const std::int64_t id = run.getInt(0);
    const std::string mode = run.getText(1);
    // Modes other than "copy" are reported as "rename".
    out["operation"] = mode == "copy" ? "copy" : "rename";
    std::int64_t planned = 0, done = 0, errors = 0;
    Statement changes = store.query("SELECT state, COUNT(*) FROM changes WHERE run_id = ? GROUP BY state", id);
    while (changes.step()) {
        const std::string state = changes.getText(0);
        const std::int64_t n = changes.getInt(1);
        // Changes in whatever state count as planned: done 5, failed 2 and one in another state
        // give planned 8, done 5, errors 2.
        planned += n;
        done += state == "done" ? n : 0;
        errors += state == "failed" ? n : 0;
    }
    out["counts"] = {{"planned", planned}, {"done", done}, {"errors", errors}};
    // The key is present only when a change failed; a run without failures has no error_class.
    if (errors > 0)
        out["error_class"] = "file_change_failed";
    return out;
}

// Returns JSON null when the active task cannot be found, which reportDraft checks before adding
// it.
Json activeTask(Context& context)
{
    tasks::Library library(context.store());
    const auto task = library.find(library.active());
    if (!task)
        return nullptr;
    Json switches = Json::object();
    const Json& defaults = tasks::defaults();
    const Json options = tasks::withoutSecrets(task->options);
    for (const auto& [key, value] : options.items()) {
        // Only options that exist in the defaults and differ from them are listed; a key unknown
        // to the defaults is skipped. With one changed option, switches holds that one name set to
        // true.
        const auto d = defaults.find(key);
        if (d != defaults.end() && *d != value)
            switches[key] = true; // which option, never its value
    }
    return {{"category", task->category.empty() ? "custom" : task->category}, {"switches", switches}};
}

} // namespace

Json reportDraft(Context& context, const DiagnosticsFacts& facts, const std::string& pane)
{
    // The pane text goes into the payload as given, so only these fixed names are accepted.
    static const char* const panes[] = {"rename",    "presets",  "history", "insights",
                                        "dashboard", "ai_model", "privacy", "settings"};
    bool known = false;
    for (const char* p : panes)
        known = known || pane == p;
    if (!known)
        throw MethodError("There is no such pane to report on.");
    // The macos_version key carries systemVersion()'s text here, "Linux" followed by the kernel
    // release.
    Json payload = {{"app_version", facts.version.value("display_version", std::string("?"))},
                    {"macos_version", systemVersion()},
                    {"pane", pane}};
    // Adds operation, counts and perhaps error_class at the top level of the payload, beside the
    // pane.
    payload.update(lastRun(context.store()));
    const Json task = activeTask(context);
    // Without an active task the key is left out rather than sent as null.
    if (!task.is_null())
        payload["task"] = task;
    return payload;
}

std::string diagnosticsText(Context& context, const DiagnosticsFacts& facts)
{
    Store& store = context.store();
    std::string text = "Datewright diagnostics\n\n";
    text += "Engine version: " + facts.version.value("display_version", std::string("unknown"));
    if (facts.version.value("beta", false))
        text += " (beta)";
    text += "\nSystem: " + systemLine() + "\n";
    text += std::string("Libraries: SQLite ") + sqlite3_libversion() + ", libzip " + zip_libzip_version() + "\n";
    // user_version is the number SQLite keeps in the database file for the application; 0 stands
    // in when the query gives no value.
    text += "Database schema: " + std::to_string(store.queryInt("PRAGMA user_version").value_or(0)) + "\n";
    // Says whether a key is stored, taken from facts, and does not print the key.
    text += std::string("API key stored: ") + (facts.hasKey ? "yes" : "no") + "\n\nSettings\n";
    const Json values = settings::values(context);
    for (const auto& [key, value] : values.items())
        text += "  " + key + ": " + shown(value) + "\n";
    text += "\nTasks: " + taskLine(context) + "\n";
    text += "Runs: " + countsLine(countsBy(store, kRunStates)) + "\n";
    text += "File changes: " + countsLine(countsBy(store, kChangeStates)) + "\n";
    return text;
}

std::vector<std::pair<std::string, std::string>> diagnosticsFiles(Context& context, const DiagnosticsFacts& facts)
{
    // The settings pass through withoutSecrets before they are written here, and has_key records
    // only whether there is a key.
    Json settingsFile = {{"settings", tasks::withoutSecrets(settings::values(context))}, {"has_key", facts.hasKey}};
    return {{"summary.txt", diagnosticsText(context, facts)},
            {"settings.json", settingsFile.dump(2)},
            {"runs.json", runCounts(context.store()).dump(2)}};
}

void writeDiagnosticsArchive(Context& context, const std::filesystem::path& path, const DiagnosticsFacts& facts)
{
    std::error_code ec;
    // The error_code form of is_directory returns false instead of throwing. A path ending in a
    // slash has no file name and is refused, and the folder must exist because the temporary file
    // is created in it.
    if (!path.is_absolute() || path.filename().empty() || !std::filesystem::is_directory(path.parent_path(), ec))
        throw MethodError("Choose a folder that exists to save the diagnostics in.");
    // Built completely before the disk is touched, so a failure while collecting leaves a file
    // already at path as it was.
    const std::string bytes = archiveBytes(diagnosticsFiles(context, facts));
    try {
        writeFileAtomically(path, bytes);
    } catch (const std::system_error& e) {
        // Turns the system error into a MethodError with the system's own reason, the same type
        // that the other failures here use.
        throw MethodError("Could not write the diagnostics archive: " + e.code().message() + ".");
    }
}

} // namespace dw::engine::maintenance
