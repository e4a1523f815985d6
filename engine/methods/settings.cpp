#include "methods/methods.hpp"

#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "settings/settings.hpp"

namespace dw::engine {
namespace {

Json state(Context& context)
{
    return {{"values", settings::values(context)},
            {"choices", settings::choices()},
            {"spelling_map", settings::spellingMap()},
            {"language_spelling", settings::languageSpelling(context)}};
}

// A day-first choice that goes against the desktop's locale.
void dateOrderSignal(const Json& patch, Json& reply)
{
    bool mismatch = false;
    std::string suggestion;
    const auto it = patch.find("day_first");
    if (it != patch.end() && it->is_string() && (*it == "day" || *it == "month")) {
        const std::string order = settings::localeDateOrder();
        if (!order.empty() && order != it->get<std::string>()) {
            mismatch = true;
            suggestion = order;
        }
    }
    reply["date_order_mismatch"] = mismatch;
    reply["date_order_suggestion"] = suggestion;
}

// The engine keeps no API keys; only one brought by a legacy settings import
// is handed over, once.
Handler keyMigration(const char* account)
{
    return [account](const Json&, Context&) -> Json {
        return {{"key", settings::takeLegacyKey(account).value_or("")}};
    };
}

} // namespace

void registerSettingsMethods(Registry& registry)
{
    registry.add("settings_state", [](const Json&, Context& context) -> Json { return state(context); });

    registry.add("settings_update", [](const Json& params, Context& context) -> Json {
        const Json& patch = requireObject(params, "patch");
        settings::update(context, patch);
        Json reply = {{"values", settings::values(context)}, {"choices", settings::choices()}};
        dateOrderSignal(patch, reply);
        return reply;
    });

    registry.add("ai_key_migrate", keyMigration("ai_key"));
    registry.add("media_lookup_key_migrate", keyMigration("media_lookup_key"));
}

} // namespace dw::engine
