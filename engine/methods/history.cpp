#include "methods/methods.hpp"

#include "history/history.hpp"
#include "history/undo.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"

namespace dw::engine {

namespace {

std::int64_t requireRun(const Json& params)
{
    const std::int64_t id = history::runIdOf(requireString(params, "run"));
    if (id == 0)
        throw MethodError("There is no such run in the journal.");
    return id;
}

} // namespace

void registerHistoryMethods(Registry& registry)
{
    registry.add("history", [](const Json& params, Context& context) -> Json {
        return history::historyReply(context.store(), optString(params, "period", "week"));
    });
    registry.add("run_detail", [](const Json& params, Context& context) -> Json {
        const std::int64_t id = history::runIdOf(optString(params, "run"));
        if (id == 0)
            return Json{{"changes", Json::array()}, {"message", "This run is no longer in the journal."}};
        return history::runDetail(context.store(), id);
    });
    registry.add("changes", [](const Json& params, Context& context) -> Json {
        return Json{{"rows", history::changeRows(context.store(), optString(params, "period", "week"))}};
    });
    registry.add("rerun_paths", [](const Json& params, Context& context) -> Json {
        return Json{{"paths", history::rerunPaths(context.store(), optString(params, "period", "week"))}};
    });
    registry.add("clear_history", [](const Json&, Context& context) -> Json {
        return Json{{"forgotten", history::clearHistory(context.store())}};
    });
    registry.add("undo", [](const Json& params, Context& context) -> Json {
        const std::int64_t id = requireRun(params);
        const auto result = history::undoRun(context.store(), id, optBool(params, "allow_delete", false));
        return Json{
            {"undone", result.undone}, {"skipped", result.skipped}, {"kept", result.kept}, {"errors", result.errors}};
    });
}

} // namespace dw::engine
