/*
 * Turns planning requests into work for the shared rename slot and proposes a place and name for
 * the output folder. A plan request gathers paths, naming options, review triggers, look-ups and
 * the active task, sets the OCR switch and date rules, drops the last run and then hands the plan
 * over. Status and cancel ask the run side first and fall back to the slot when no run answers.
 * The output defaults come from the given paths, the environment and the file system, without
 * touching the slot.
 */
#include "methods/methods.hpp"

#include "lookups/lookups.hpp"
#include "methods/run.hpp"
#include "protocol/message.hpp"
#include "jobs/review.hpp"

#include "dating/civil_date.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/reader.hpp"
#include "dating/date_rules.hpp"
#include "jobs/rename_slot.hpp"
#include "jobs/walk.hpp"
#include "protocol/context.hpp"
#include "naming/safe_name.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "settings/settings.hpp"
#include "tasks/store.hpp"
#include "tasks/suggest.hpp"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace dw::engine {

namespace {

namespace fs = std::filesystem;

// Empty texts are dropped silently, but an entry of another type fails the request, so the result
// may be an empty list.
std::vector<std::string> pathList(const Json& params)
{
    std::vector<std::string> paths;
    for (const auto& p : requireArray(params, "paths")) {
        if (!p.is_string())
            throw MethodError("Every entry of 'paths' must be a text.");
        if (!p.get<std::string>().empty())
            paths.push_back(p.get<std::string>());
    }
    return paths;
}

// The user's documents folder: XDG_DOCUMENTS_DIR from user-dirs.dirs, else ~/Documents.
fs::path documentsFolder()
{
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME are treated alike, so the paths built from it stay absolute.
    const fs::path homeDir = home && *home ? fs::path(home) : fs::path("/");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path configDir = config && *config ? fs::path(config) : homeDir / ".config";
    std::ifstream in(configDir / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        // The extra character in the size test is the closing quote. A line that is just the key
        // also ends in a quote, and without the test the length below would wrap around.
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With a home of /home/u, "$HOME/Papers" becomes /home/u/Papers. A value that is still not
        // absolute is passed over and the search goes on.
        if (value.starts_with("$HOME"))
            value = homeDir.string() + value.substr(5);
        if (!value.empty() && value.front() == '/')
            return value;
    }
    return homeDir / "Documents";
}

// Follows symbolic links, so a link to a folder counts as one; a path that cannot be read counts
// as no folder.
bool isDirectory(const fs::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only suggests: nothing is created. The parent is chosen outside the given folders, so that
// copies do not land among their own sources.
Json outputDefaults(const std::vector<std::string>& paths)
{
    std::vector<fs::path> inputs, folders;
    for (const auto& p : paths) {
        fs::path clean = fs::path(p).lexically_normal();
        // A trailing slash survives normalising and leaves an empty file name: "/a/b/" becomes
        // "/a/b" here, while the root stays as it is.
        if (clean.has_filename() == false && clean.has_parent_path() && clean != clean.root_path())
            clean = clean.parent_path();
        inputs.push_back(clean);
        if (isDirectory(clean))
            folders.push_back(clean);
    }
    if (inputs.empty())
        return {{"name", ""}, {"parent", documentsFolder().string()}};

    // Beside the first dropped folder, or beside the folder of the first file.
    const fs::path first = inputs.front();
    // For a dropped file /home/u/Scans/x.pdf the base is /home/u/Scans, so the suggestion starts
    // in /home/u and its name starts with "Scans".
    const fs::path base = isDirectory(first) ? first : first.parent_path();
    fs::path parent = base.parent_path();
    bool moved = true;
    // One pass climbs at most one level per folder, so passes repeat until none moves. With
    // /u/a/b/c and /u/a dropped, the start is /u/a/b, which lies in /u/a, and the climb goes on
    // from there. The root ends it.
    while (moved) {
        moved = false;
        for (const auto& f : folders) {
            if (jobs::pathWithin(parent, f) && parent != parent.root_path()) {
                parent = parent.parent_path();
                moved = true;
            }
        }
    }
    bool inside = false;
    for (const auto& f : folders)
        inside = inside || jobs::pathWithin(parent, f);
    // A parent that is missing fails the access test just as one without write permission does.
    if (parent.empty() || parent == parent.root_path() || inside || ::access(parent.c_str(), W_OK) != 0)
        parent = documentsFolder();

    std::string baseName = base.filename().string();
    if (baseName.empty())
        baseName = "Datewright";
    const dating::Stamp today = dating::localStamp(std::time(nullptr));
    std::string name = naming::finishName(baseName + " " + dating::toIso(today.date), "", "Datewright");
    // The name is tested against the final parent, so this must come after the fallback above.
    // lstat makes a dangling link count as taken too.
    name = naming::freeName(name, [&](const std::string& n) {
        struct stat st {};
        return ::lstat((parent / n).c_str(), &st) == 0;
    });
    return {{"name", name}, {"parent", parent.string()}};
}

} // namespace

void registerRenameMethods(Registry& registry)
{
    registry.add("plan", [](const Json& params, Context& context) -> Json {
        jobs::RenameSlot::Plan plan;
        plan.paths = pathList(params);
        plan.keepOut = jobs::engineFolders(context.settingsDir());
        const Json config = optObject(params, "config");
        plan.naming = naming::namingOptions(
            config, settings::value(context, "token_separator"), settings::value(context, "date_format"),
            settings::value(context, "undated_mode"), settings::value(context, "day_first"));
        // Must be set before the outputs are kept and the look-ups planned, since both are given
        // this naming.
        plan.naming.reviewTriggers = jobs::effectiveReviewTriggers(config,
                                                                   settings::value(context, "global_review_triggers"));
        // Anything but an explicit false leaves OCR on.
        documents::setOcrEnabled(settings::value(context, "ocr") != Json(false));
        dating::setDateRules(dating::readDateRules(dating::dateRulesFile(context.settingsDir())));
        try {
            plan.activeTask = tasks::activeTaskName(context);
        } catch (const std::exception&) {
            // Without the library the batch is summarised without a task.
        }
        // The old run goes first: while it is kept, status would answer with it instead of the new
        // plan.
        forgetRun();
        keepRunOutputs(config, plan.naming);
        plan.beforeNaming = lookups::beforeNaming(lookups::planFor(context, config, plan.naming));
        jobs::renameSlot().plan(std::move(plan));
        return Json::object();
    });

    registry.add("status", [](const Json&, Context& context) -> Json {
        // A run, even a finished one, hides the slot's status until it is forgotten.
        if (auto run = runStatus())
            return *run;
        return jobs::renameSlot().statusResult(
            [&context](const Json& batch) { return tasks::suggestionsForBatch(context, batch); });
    });

    registry.add("cancel", [](const Json&, Context&) -> Json {
        // The slot is cancelled only when there was no unfinished run to stop.
        if (!stopRun())
            jobs::renameSlot().cancel();
        return Json::object();
    });

    registry.add("skip", [](const Json&, Context&) -> Json { return {{"skipped", jobs::renameSlot().skip()}}; });

    registry.add("set_manual_date", [](const Json& params, Context&) -> Json {
        return jobs::renameSlot().setManualDate(requireString(params, "key"), optString(params, "iso"));
    });

    registry.add("output_defaults",
                 [](const Json& params, Context&) -> Json { return outputDefaults(pathList(params)); });
}

} // namespace dw::engine
