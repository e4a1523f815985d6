#include "methods/methods.hpp"

#include "network/http_client.hpp"
#include "protocol/method_error.hpp"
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
// is handed over. It is let go only when the app says it stored it
// ({"stored": true}), so a failed save on the app's side does not lose it.
Handler keyMigration(const char* account)
{
    return [account](const Json& params, Context&) -> Json {
        std::optional<std::string> key = settings::takeLegacyKey(account);
        const auto stored = params.find("stored");
        if (stored != params.end() && stored->is_boolean() && stored->get<bool>())
            return {{"key", ""}};
        if (key)
            settings::holdLegacyKey(account, *key);
        return {{"key", key.value_or("")}};
    };
}

} // namespace

void registerSettingsMethods(Registry& registry)
{
    registry.add("settings_state", [](const Json&, Context& context) -> Json { return state(context); });

    registry.add("settings_update", [](const Json& params, Context& context) -> Json {
        const Json& patch = requireObject(params, "patch");
        // A look-up service's address takes https, or plain http to this computer only.
        for (const char* key : {"place_lookup_url", "media_lookup_url"})
            if (const auto it = patch.find(key);
                it != patch.end() && it->is_string() && !it->get<std::string>().empty())
                if (const auto why = network::refusal(it->get<std::string>()))
                    throw MethodError(*why);
        settings::update(context, patch);
        Json reply = {{"values", settings::values(context)}, {"choices", settings::choices()}};
        dateOrderSignal(patch, reply);
        reply["replan"] = settings::changesPlans(patch);
        return reply;
    });

    registry.add("ai_key_migrate", keyMigration("ai_key"));
    registry.add("media_lookup_key_migrate", keyMigration("media_lookup_key"));
}

} // namespace dw::engine
