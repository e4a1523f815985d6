/*
 * Answers the insights request from the store for the range asked for, or "all" when none is
 * given, measured against the current time.
 */
#include "methods/methods.hpp"

#include "insights/insights.hpp"
#include "protocol/context.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"

#include <ctime>

namespace dw::engine {

void registerInsightsMethods(Registry& registry)
{
    registry.add("insights", [](const Json& params, Context& context) -> Json {
        return insights::insightsReply(context.store(), optString(params, "range", "all"), std::time(nullptr));
    });
}

} // namespace dw::engine
