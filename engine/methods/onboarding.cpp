/*
 * Tells the app whether the walkthrough is still needed, records in the store that it is done, and
 * serves the texts of the Settings pages. The walkthrough's checks are sent with those texts in
 * one list.
 */
#include "methods/methods.hpp"

#include "onboarding/onboarding.hpp"
#include "protocol/context.hpp"
#include "protocol/registry.hpp"
#include "texts/texts.hpp"

namespace dw::engine {

void registerOnboardingMethods(Registry& registry)
{
    registry.add("onboarding", [](const Json&, Context& context) -> Json {
        return {{"needed", onboarding::needed(context.store())}};
    });

    registry.add("onboarding_done", [](const Json&, Context& context) -> Json {
        onboarding::markDone(context.store());
        return Json::object();
    });

    // The Settings pages' groups, then the walkthrough's.
    registry.add("settings_copy", [](const Json&, Context&) -> Json {
        Json groups = texts::settingsCopyGroups();
        // Appended last, so the Settings groups keep their positions.
        groups.push_back(onboarding::checksGroup());
        return {{"groups", groups}};
    });
}

} // namespace dw::engine
