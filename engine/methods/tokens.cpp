#include "methods/methods.hpp"

#include "documents/file_classes.hpp"
#include "naming/tokens.hpp"
#include "protocol/registry.hpp"
#include "settings/settings.hpp"

namespace dw::engine {

void registerTokenMethods(Registry& registry)
{
    registry.add("token_palette", [](const Json&, Context& context) -> Json {
        const Json model = settings::value(context, "ai_model");
        return {{"groups", naming::tokenPaletteGroups()}, {"ai_model", model.is_string() ? model : Json("")}};
    });

    registry.add("file_classes", [](const Json&, Context&) -> Json {
        Json classes = Json::array();
        for (const auto& c : documents::fileClasses()) {
            std::string extensions;
            for (const auto& e : c.extensions)
                extensions += (extensions.empty() ? "" : " ") + e;
            if (c.extensions.empty())
                extensions = "any other file";
            classes.push_back({{"key", c.key}, {"label", c.label}, {"extensions", extensions}, {"group", c.group}});
        }
        return {{"classes", std::move(classes)}};
    });
}

} // namespace dw::engine
