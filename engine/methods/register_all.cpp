/*
 * Brings the features together at start-up. One function adds the handlers of every feature area
 * to the registry it is given, and does so on each call. The other adds the features' schema steps
 * to a single shared list, once per process.
 */
#include "methods/methods.hpp"

#include "autosetup/auto_setup.hpp"
#include "files/journal_schema.hpp"
#include "history/history_schema.hpp"
#include "lookups/cache.hpp"
#include "onboarding/onboarding.hpp"
#include "settings/settings.hpp"
#include "store/schema.hpp"
#include "tasks/store.hpp"
#include "watch/watch_service.hpp"

#include <mutex>

namespace dw::engine {

// A new feature area needs its call here; declaring it in methods.hpp alone leaves its methods
// unanswered.
void registerAllMethods(Registry& registry)
{
    registerAppInfoMethods(registry);
    registerSettingsMethods(registry);
    registerBookmarkMethods(registry);
    registerWarningMethods(registry);
    registerTaskMethods(registry);
    registerTextMethods(registry);
    registerConvertMethods(registry);
    registerRenameMethods(registry);
    registerTokenMethods(registry);
    registerRunMethods(registry);
    registerAutoSetupMethods(registry);
    registerHistoryMethods(registry);
    registerInsightsMethods(registry);
    registerVerifyMethods(registry);
    registerMaintenanceMethods(registry);
    registerDashboardMethods(registry);
    registerWatchMethods(registry);
    registerMenuMethods(registry);
    registerOnboardingMethods(registry);
    registerAIMethods(registry);
    registerLookupMethods(registry);
    registerPdfToolMethods(registry);
}

void registerSchemaSteps()
{
    static std::once_flag once;
    // Guards the shared list against steps being added twice. Callers on other threads wait until
    // the first has finished, so none returns while the list is half filled.
    std::call_once(once, [] {
        SchemaSteps& steps = schemaSteps();
        settings::addSchemaSteps(steps);
        tasks::addSchemaSteps(steps);
        files::addSchemaSteps(steps);
        history::addSchemaSteps(steps);
        autosetup::addSchemaSteps(steps);
        watch::addSchemaSteps(steps);
        onboarding::addSchemaSteps(steps);
        lookups::addSchemaSteps(steps);
    });
}

} // namespace dw::engine
