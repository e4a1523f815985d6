#pragma once

#include "naming/namer.hpp"
#include "protocol/json.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace dw::engine {

class Context;
class Registry;

// One per file in methods/; each adds its feature area's handlers.
void registerAppInfoMethods(Registry& registry);
void registerSettingsMethods(Registry& registry);
void registerBookmarkMethods(Registry& registry);
void registerWarningMethods(Registry& registry);
void registerTaskMethods(Registry& registry);
void registerTextMethods(Registry& registry);
void registerConvertMethods(Registry& registry);
void registerRenameMethods(Registry& registry);
void registerTokenMethods(Registry& registry);
void registerRunMethods(Registry& registry);
void registerAutoSetupMethods(Registry& registry);
void registerHistoryMethods(Registry& registry);
void registerInsightsMethods(Registry& registry);
void registerVerifyMethods(Registry& registry);
void registerMaintenanceMethods(Registry& registry);
void registerDashboardMethods(Registry& registry);
void registerWatchMethods(Registry& registry);

// At exit: stops the watching before the store goes.
void endWatchAtExit();

// The task a watched folder's files are named with: the folder's own
// (`preset`), else ("") the active one; its options are empty without a task.
// None when the folder's task is gone.
struct FolderTask {
    std::string name;
    Json options = Json::object();
    naming::NamingOptions naming;
};
std::optional<FolderTask> folderTask(Context& context, const std::string& preset);
// A file the engine wrote in a watched folder, never to be taken as an arrival.
void ignoreOwnWrite(const std::filesystem::path& path);

void registerMenuMethods(Registry& registry);
// At exit: stops a drop being filed and waits.
void endMenuAtExit();
void registerOnboardingMethods(Registry& registry);
void registerAIMethods(Registry& registry);
void registerLookupMethods(Registry& registry);
void registerPdfToolMethods(Registry& registry);

// Adds every method the engine answers (register_all.cpp lists them).
void registerAllMethods(Registry& registry);

// Adds the schema steps of every feature's tables to schemaSteps(); call it
// before any store is opened. Later calls do nothing.
void registerSchemaSteps();

} // namespace dw::engine
