/*
 * Answers the requests about the journal: listing it, showing one run, undoing a run, clearing it,
 * and moving rename sheets out and in. Runs arrive as text and become numbers through runIdOf,
 * where 0 stands for no run. Requests that take a period fall back to "week".
 */
#include "methods/methods.hpp"

#include "history/history.hpp"
#include "history/rename_sheet.hpp"
#include "history/undo.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"

namespace dw::engine {

namespace {

// For handlers that cannot go on without a run: the id returned is never 0, since that case
// throws.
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
        // Unlike requireRun, an unknown or absent run is no error here; the caller gets an empty
        // list and a message it can show.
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
    registry.add("rename_sheet_export", [](const Json& params, Context& context) -> Json {
        const std::int64_t id = requireRun(params);
        const std::string path = requireString(params, "path");
        const auto outcome = history::exportRenameSheet(context.store(), id, path);
        return Json{{"ok", outcome.ok}, {"message", outcome.message}};
    });
    registry.add("rename_sheet_import", [](const Json& params, Context& context) -> Json {
        // The run the sheet was dropped on, when the caller says: a sheet of
        // another run is refused.
        const std::string run = optString(params, "run");
        // An expected run of 0 tells the import that the caller named none. A named run that
        // resolves to 0 therefore has to be refused next, or it would pass as no expectation and a
        // sheet of any run could be accepted.
        const std::int64_t expected = run.empty() ? 0 : history::runIdOf(run);
        if (!run.empty() && expected == 0)
            throw MethodError("There is no such run in the journal.");
        const auto outcome = history::importRenameSheet(context.store(), requireString(params, "path"), expected);
        Json reply{{"ok", outcome.ok}, {"message", outcome.message}};
        // The run goes back as text, the form in which requests name it, and is left out when the
        // import reports none.
        if (outcome.run != 0)
            reply["run"] = std::to_string(outcome.run);
        return reply;
    });
    registry.add("undo", [](const Json& params, Context& context) -> Json {
        const std::int64_t id = requireRun(params);
        // Deleting has to be asked for: without allow_delete the undo is told false.
        const auto result = history::undoRun(context.store(), id, optBool(params, "allow_delete", false));
        return Json{{"undone", result.undone}, {"skipped", result.skipped}, {"kept", result.kept},
                    {"errors", result.errors}, {"made", result.made},       {"untagged", result.untagged}};
    });
}

} // namespace dw::engine
