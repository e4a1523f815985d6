/*
 * Answers the dashboard request from the store, the account name and the current local time.
 */
#include "methods/methods.hpp"

#include "dashboard/dashboard.hpp"
#include "protocol/context.hpp"
#include "protocol/registry.hpp"

#include <ctime>

namespace dw::engine {

void registerDashboardMethods(Registry& registry)
{
    registry.add("dashboard", [](const Json&, Context& context) -> Json {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        // The format gives 19 characters, as in 2024-05-01T09:30:00, plus the terminating null, so
        // 32 bytes are enough.
        char now[32];
        std::strftime(now, sizeof now, "%Y-%m-%dT%H:%M:%S", &local);
        return dashboard::dashboardReply(context.store(), now, dashboard::accountName());
    });
}

} // namespace dw::engine
