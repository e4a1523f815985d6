/*
 * Answers the AI requests by passing them to the ai namespace. Whether a key exists is taken from
 * the has_key flag in each request. Update and test both finish by building the state reply, so
 * the caller needs no second request.
 */
#include "methods/methods.hpp"

#include "ai/provider.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/registry.hpp"

namespace dw::engine {
namespace {

bool hasKey(const Json& params)
{
    // A has_key that is missing or not a boolean, such as 1 or "true", counts as no key.
    const auto it = params.find("has_key");
    return it != params.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

void registerAIMethods(Registry& registry)
{
    registry.add("ai_state",
                 [](const Json& params, Context& context) -> Json { return ai::state(context, hasKey(params)); });

    registry.add("ai_copy", [](const Json&, Context&) -> Json { return ai::copy(); });

    registry.add("ai_update", [](const Json& params, Context& context) -> Json {
        const auto patch = params.find("patch");
        // Without a patch nothing is changed, and the reply is simply the present state.
        if (patch != params.end())
            ai::update(context, *patch);
        return ai::state(context, hasKey(params));
    });

    // The key comes with the request and goes no further than the provider.
    registry.add("ai_test", [](const Json& params, Context& context) -> Json {
        const auto key = params.find("key");
        const std::string secret = key != params.end() && key->is_string() ? key->get<std::string>() : "";
        const ai::Outcome outcome = ai::ask(context, secret, "Reply with the single word OK.");
        Json reply = ai::state(context, hasKey(params));
        // A failed test is still an ordinary reply: ok and message are added to the state object.
        reply["ok"] = outcome.ok;
        reply["message"] = outcome.message;
        return reply;
    });
}

} // namespace dw::engine
