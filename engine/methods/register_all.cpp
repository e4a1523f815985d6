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
    registerConvertMethods(registry);
    registerRenameMethods(registry);
    registerTokenMethods(registry);
    registerRunMethods(registry);
    registerAutoSetupMethods(registry);
}

} // namespace dw::engine
