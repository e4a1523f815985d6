#include "methods/methods.hpp"

#include "maintenance/backups.hpp"
#include "maintenance/transfer.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "store/store.hpp"
#include "tasks/store.hpp"

#include <system_error>

namespace dw::engine {

void registerMaintenanceMethods(Registry& registry)
{
    registry.add("settings_export", [](const Json& params, Context& context) -> Json {
        const auto hasKey = params.find("has_key");
        const bool key = hasKey != params.end() && hasKey->is_boolean() && hasKey->get<bool>();
        return {{"payload", maintenance::settingsPayload(context, key)}, {"message", "Settings exported."}};
    });

    registry.add("presets_export", [](const Json&, Context& context) -> Json {
        return {{"payload", maintenance::presetsPayload(context)}, {"message", "Tasks exported."}};
    });

    registry.add("settings_import", [](const Json& params, Context& context) -> Json {
        return {{"message", maintenance::importSettings(context, requireObject(params, "payload"))}};
    });

    registry.add("presets_import", [](const Json& params, Context& context) -> Json {
        return {{"message", maintenance::importPresets(context, requireObject(params, "payload"))}};
    });

    // The app wrote a file. Only what and when are kept; the path is not.
    registry.add("note", [](const Json& params, Context& context) -> Json {
        const std::string what = requireString(params, "what");
        requireString(params, "path");
        if (what != "Settings exported." && what != "Tasks exported." && what != "Fault report saved.")
            throw MethodError("Unknown note.");
        context.store().setMeta("note:" + what, tasks::localTimestamp());
        return Json::object();
    });

    registry.add("backup_folder", [](const Json&, Context& context) -> Json {
        try {
            return {{"path", maintenance::backupFolder(context).string()}};
        } catch (const std::system_error&) {
            throw MethodError("The backup folder could not be made.");
        }
    });
}

} // namespace dw::engine
