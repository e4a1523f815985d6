/*
 * Gives the app its lists for building names: the tokens, with the reason why some cannot be used
 * now, and the classes of files. The palette passes a callback to the naming code, which asks it
 * about a token's feature. The file classes depend on neither the request nor the settings.
 */
#include "methods/methods.hpp"

#include "ai/provider.hpp"
#include "documents/file_classes.hpp"
#include "naming/tokens.hpp"
#include "protocol/registry.hpp"
#include "settings/settings.hpp"

#include <map>

namespace dw::engine {

void registerTokenMethods(Registry& registry)
{
    registry.add("token_palette", [](const Json& params, Context& context) -> Json {
        const Json model = settings::value(context, "ai_model");
        const auto hasKey = params.find("has_key");
        // The caller says whether a key is stored; anything but a literal true counts as no key.
        const bool keyStored = hasKey != params.end() && *hasKey == Json(true);
        // Each feature is asked once, not once per token.
        std::map<std::string, std::optional<std::string>> why;
        // An empty result means that nothing stands in the way, which is also the answer for a
        // feature not named here. It refers to locals of this handler, so it must not be kept
        // after the call.
        const auto unavailable = [&](const std::string& feature) -> std::optional<std::string> {
            if (const auto it = why.find(feature); it != why.end())
                return it->second;
            std::optional<std::string> reason;
            if (feature == "ai")
                reason = ai::unavailableBecause(context, keyStored);
            else if (feature == "place" && settings::value(context, "place_lookup") != Json(true))
                reason = "Place look-up is off. Switch it on in Settings, Network features.";
            else if (feature == "media" && settings::value(context, "media_lookup") != Json(true))
                reason = "Film and television look-up is off. Switch it on in Settings, Network features.";
            // An empty reason is stored as well, so an available feature is not asked again
            // either.
            return why[feature] = reason;
        };
        return {{"groups", naming::tokenPaletteGroups(unavailable)},
                {"ai_model", model.is_string() ? model : Json("")}};
    });

    registry.add("file_classes", [](const Json&, Context&) -> Json {
        Json classes = Json::array();
        for (const auto& c : documents::fileClasses()) {
            std::string extensions;
            // Joined with single spaces and none in front: "jpg" and "png" give "jpg png".
            for (const auto& e : c.extensions)
                extensions += (extensions.empty() ? "" : " ") + e;
            // A class without extensions is the catch-all, so it gets words instead of an empty
            // text.
            if (c.extensions.empty())
                extensions = "any other file";
            classes.push_back({{"key", c.key}, {"label", c.label}, {"extensions", extensions}, {"group", c.group}});
        }
        return {{"classes", std::move(classes)}};
    });
}

} // namespace dw::engine
