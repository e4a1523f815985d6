#include "methods/methods.hpp"

#include "onboarding/onboarding.hpp"
#include "protocol/context.hpp"
#include "protocol/registry.hpp"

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

    // Only the walkthrough's group so far; the Settings pages add theirs here.
    registry.add("settings_copy", [](const Json&, Context&) -> Json {
        return {{"groups", Json::array({onboarding::checksGroup()})}};
    });
}

} // namespace dw::engine
