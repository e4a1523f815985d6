#pragma once

#include "ai/provider.hpp"
#include "jobs/scan_job.hpp"
#include "lookups/cache.hpp"
#include "naming/namer.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace dw::engine {
class Context;
}

namespace dw::engine::lookups {

// The tokens a scan looks up over the network, and how: read on the request
// thread from the plan's config (which carries the keys for this one request)
// and the settings, then used on the scan's threads without the store.
struct Plan {
    naming::NamingOptions naming; // which templates name which tokens

    bool ai = false; // some template names an AI token
    std::optional<std::string> aiUnavailable;
    ai::Connection aiConnection;
    std::string aiKey;

    bool places = false;
    std::optional<std::string> placesUnavailable;
    std::string placesUrl;

    bool media = false;
    std::optional<std::string> mediaUnavailable;
    std::string mediaUrl;
    std::string mediaKey;

    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{30000};
    unsigned threads = 4; // requests in flight at once
    std::shared_ptr<Cache> cache;
};

// The plan for a `plan` or `verify` request; nullopt when no template names
// a network token.
std::optional<Plan> planFor(Context& context, const Json& config, const naming::NamingOptions& naming);

// Fills each row's `lookedUp` tokens from the cache or the network. A
// provider that does not answer costs at most its time-out once: the rows
// still waiting then get a concern and keep their other tokens.
void lookUp(const Plan& plan, std::vector<jobs::ScanRow>& rows, const std::atomic<bool>& cancelled,
            const std::function<void(std::string stage, std::string detail)>& progress);

// The scan's hook for `planFor`'s plan, or an empty one.
jobs::BeforeNaming beforeNaming(std::optional<Plan> plan);

} // namespace dw::engine::lookups
