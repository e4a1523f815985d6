/*
 * Lets the app list, add, change and remove watched folders, and keeps the service that watches
 * them supplied with naming recipes. The service is made on the first watch request and lives in a
 * function static until exit. Handlers reach it through one function that also rebuilds the
 * recipes, so changed tasks and settings arrive with the next request. Changes that can alter
 * which tasks are in use rebuild them once more afterwards. Runs report the files they write, so
 * that the watcher can ignore them.
 */
#include "methods/methods.hpp"

#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "settings/settings.hpp"
#include "tasks/store.hpp"
#include "watch/watch_service.hpp"

#include <cstdlib>
#include <memory>
#include <set>

namespace dw::engine {

namespace {

// Null until the first watch request and again after exit has begun, so code that does not go
// through watching() must test it.
std::unique_ptr<watch::WatchService>& service()
{
    static std::unique_ptr<watch::WatchService> instance;
    return instance;
}

// Read when the service is made; a later change of the variable has no effect on a service that
// exists.
std::chrono::milliseconds settleTime()
{
    // Tests shorten it; a download or scan is taken once it has been still this long.
    if (const char* value = std::getenv("DATEWRIGHT_WATCH_SETTLE_MS"); value && *value) {
        char* end = nullptr;
        const long ms = std::strtol(value, &end, 10);
        // The whole text must be a number of zero or more: "500" gives 500 ms, while "2s" and "-5"
        // fall back to 2000.
        if (end && *end == '\0' && ms >= 0)
            return std::chrono::milliseconds(ms);
    }
    return std::chrono::milliseconds(2000);
}

// The naming of every task the folders use, and of the active one under "".
void refreshRecipes(Context& context)
{
    // Starts with the empty name so that the active task has a recipe even when no folder exists
    // or each names its own task.
    std::set<std::string> presets{""};
    auto rows = context.store().query("SELECT DISTINCT preset FROM watch_folders");
    while (rows.step())
        presets.insert(rows.getText(0));
    std::map<std::string, watch::Recipe> recipes;
    for (const std::string& preset : presets) {
        auto task = folderTask(context, preset);
        if (!task)
            continue; // a folder whose task is gone falls back to the active one
        recipes[preset] = {std::move(task->naming), task->name};
    }
    // Uses the service without a test, so it must exist before this function is called.
    service()->setRecipes(std::move(recipes));
}

// The way for handlers to reach the service: it makes it if needed and refreshes the recipes on
// each call, even for a plain state request.
watch::WatchService& watching(Context& context)
{
    if (!service())
        service() = std::make_unique<watch::WatchService>(context.store(), context.ensureSettingsDir(), settleTime());
    refreshRecipes(context);
    return *service();
}

} // namespace

// An empty preset means the active task. The result is nullopt only when a named preset has no
// options in the library; an active task without options still gives a naming, made from the
// settings.
std::optional<FolderTask> folderTask(Context& context, const std::string& preset)
{
    std::string active;
    if (preset.empty()) {
        try {
            active = tasks::activeTaskName(context);
        } catch (const std::exception&) {
            // Without the library arrivals are named with the default options.
        }
    }
    FolderTask task;
    task.name = preset.empty() ? active : preset;
    if (!task.name.empty()) {
        if (auto options = tasks::taskOptions(context, task.name))
            task.options = std::move(*options);
        else if (!preset.empty())
            return std::nullopt;
    }
    task.naming = naming::namingOptions(
        task.options, settings::value(context, "token_separator"), settings::value(context, "date_format"),
        settings::value(context, "undated_mode"), settings::value(context, "day_first"));
    return task;
}

void ignoreOwnWrite(const std::filesystem::path& path)
{
    // Called from a run's thread; the service outlives every run (both end at exit, runs first).
    if (auto* list = service().get())
        list->watcher().ignore(path);
}

// Must come after the runs have ended, because their threads read this same pointer in
// ignoreOwnWrite.
void endWatchAtExit()
{
    service().reset();
}

void registerWatchMethods(Registry& registry)
{
    registry.add("watch_state",
                 [](const Json&, Context& context) -> Json { return watching(context).state(context.store()); });

    registry.add("watch_add", [](const Json& params, Context& context) -> Json {
        // The list is checked in full before the service is touched, so one bad entry means that
        // no folder is added.
        std::vector<std::string> paths;
        for (const Json& p : requireArray(params, "paths")) {
            if (!p.is_string())
                throw MethodError("Every entry of 'paths' must be a text.");
            paths.push_back(p.get<std::string>());
        }
        auto& list = watching(context);
        list.add(context.store(), paths);
        // The table of folders has just changed, so the recipes built by watching() above may no
        // longer match it.
        refreshRecipes(context);
        return list.state(context.store());
    });

    registry.add("watch_update", [](const Json& params, Context& context) -> Json {
        const std::string path = requireString(params, "path");
        const Json patch = optObject(params, "patch");
        auto& list = watching(context);
        // One change per request, so a reply never stands for a half-applied pair. {"enabled":
        // false} passes; an empty patch or one with both keys does not.
        if (patch.size() != 1)
            throw MethodError("The patch must hold exactly one of 'enabled' or 'preset'.");
        if (patch.contains("enabled") && patch["enabled"].is_boolean())
            list.setEnabled(context.store(), path, patch["enabled"].get<bool>());
        else if (patch.contains("preset") && patch["preset"].is_string())
            list.setPreset(context.store(), path, patch["preset"].get<std::string>());
        else
            throw MethodError("The patch must hold 'enabled' (true or false) or 'preset' (a task name).");
        // A newly chosen preset may be one no folder used before, which then has no recipe yet.
        refreshRecipes(context);
        return list.state(context.store());
    });

    registry.add("watch_remove", [](const Json& params, Context& context) -> Json {
        auto& list = watching(context);
        // The recipes are not rebuilt here; one that no folder uses any more is left out when the
        // next request builds them.
        list.remove(context.store(), requireString(params, "path"));
        return list.state(context.store());
    });
}

} // namespace dw::engine
