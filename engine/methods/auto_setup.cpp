/*
 * Connects the automatic set-up requests to the autosetup namespace. The handlers check the shape
 * of the parameters, pass them on and wrap the result. Apply and skip change things and reply with
 * an empty object, while state and plan return what autosetup hands back.
 */
#include "methods/methods.hpp"

#include "autosetup/auto_setup.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"

namespace dw::engine {

namespace {

// An entry that is not text refuses the whole request, but an empty text is just dropped, so
// ["/a", ""] gives only "/a".
std::vector<std::string> pathList(const Json& params)
{
    std::vector<std::string> paths;
    for (const auto& p : optArray(params, "paths")) {
        if (!p.is_string())
            throw MethodError("Every entry of 'paths' must be a text.");
        if (!p.get<std::string>().empty())
            paths.push_back(p.get<std::string>());
    }
    return paths;
}

} // namespace

void registerAutoSetupMethods(Registry& registry)
{
    // Every call names the task it is about; the engine refuses any other than
    // the task the set-up belongs to.
    registry.add("auto_setup_state", [](const Json& params, Context& context) -> Json {
        // The brief form can be asked for without a task and ignores the paths; the full form
        // requires the task.
        if (optBool(params, "brief", false))
            return autosetup::briefState(context, optString(params, "task"));
        return autosetup::fullState(context, requireString(params, "task"), pathList(params));
    });

    registry.add("auto_setup_plan", [](const Json& params, Context& context) -> Json {
        return autosetup::plan(context, requireString(params, "task"), optObject(params, "answers"),
                               optObject(params, "templates"));
    });

    registry.add("auto_setup_apply", [](const Json& params, Context& context) -> Json {
        // Takes the same parameters as the plan request, so sending them again applies what was
        // planned.
        autosetup::apply(context, requireString(params, "task"), optObject(params, "answers"),
                         optObject(params, "templates"));
        return Json::object();
    });

    registry.add("auto_setup_skip", [](const Json& params, Context& context) -> Json {
        autosetup::skip(context, requireString(params, "task"));
        return Json::object();
    });
}

} // namespace dw::engine
