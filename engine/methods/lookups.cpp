/*
 * Forgets stored lookup results on request, places and media titles separately, and reports under
 * "removed" what each call returned.
 */
#include "methods/methods.hpp"

#include "lookups/cache.hpp"
#include "protocol/context.hpp"
#include "protocol/registry.hpp"

namespace dw::engine {

void registerLookupMethods(Registry& registry)
{
    registry.add("forget_places", [](const Json&, Context& context) -> Json {
        return {{"removed", lookups::forgetPlaces(context.store())}};
    });

    registry.add("forget_media_titles", [](const Json&, Context& context) -> Json {
        return {{"removed", lookups::forgetMediaTitles(context.store())}};
    });
}

} // namespace dw::engine
