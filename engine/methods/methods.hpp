#pragma once

namespace dw::engine {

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
void registerOnboardingMethods(Registry& registry);
void registerAIMethods(Registry& registry);

// Adds every method the engine answers (register_all.cpp lists them).
void registerAllMethods(Registry& registry);

// Adds the schema steps of every feature's tables to schemaSteps(); call it
// before any store is opened. Later calls do nothing.
void registerSchemaSteps();

} // namespace dw::engine
