#include "methods/methods.hpp"

namespace dw::engine {

void registerAllMethods(Registry& registry)
{
    registerAppInfoMethods(registry);
    registerSettingsMethods(registry);
    registerBookmarkMethods(registry);
    registerWarningMethods(registry);
    registerTaskMethods(registry);
    registerTextMethods(registry);
    registerRenameMethods(registry);
    registerTokenMethods(registry);
    registerRunMethods(registry);
    registerAutoSetupMethods(registry);
    registerHistoryMethods(registry);
}

} // namespace dw::engine
