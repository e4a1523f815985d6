#include "methods/methods.hpp"

#include "documents/reader.hpp"
#include "documents/reader_pool.hpp"
#include "jobs/rename_slot.hpp"
#include "jobs/walk.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "settings/settings.hpp"
#include "tasks/store.hpp"
#include "verify/verify_slot.hpp"

namespace dw::engine {

namespace {

// The naming of the active task, which gives the names the check proposes and
// the date format it reads in present names.
naming::NamingOptions activeNaming(Context& context)
{
    Json options = Json::object();
    try {
        if (auto task = tasks::taskOptions(context, tasks::activeTaskName(context)); task && task->is_object())
            options = *task;
    } catch (const std::exception&) {
        // Without the library the settings alone name the files.
    }
    auto naming = naming::namingOptions(
        options, settings::value(context, "token_separator"), settings::value(context, "date_format"),
        settings::value(context, "undated_mode"), settings::value(context, "day_first"));
    naming.undatedMode = "keep"; // a file's own times never stand in for its date here
    return naming;
}

} // namespace

void registerVerifyMethods(Registry& registry)
{
    registry.add("verify", [](const Json& params, Context& context) -> Json {
        jobs::ScanSettings s;
        for (const auto& p : requireArray(params, "paths")) {
            if (!p.is_string())
                throw MethodError("Every entry of 'paths' must be a text.");
            if (!p.get<std::string>().empty())
                s.paths.push_back(p.get<std::string>());
        }
        // `config` may carry the API keys of the network features. Dating by
        // content reads none of them, and they are neither kept nor logged.
        (void)optObject(params, "config");
        s.naming = activeNaming(context);
        s.keepOut = jobs::engineFolders(context.settingsDir());
        s.cache = jobs::renameSlot().cache();
        s.pool = documents::ReaderPool::shared();
        documents::setOcrEnabled(settings::value(context, "ocr") != Json(false));
        verify::verifySlot().start(std::move(s));
        return Json::object();
    });

    registry.add("verify_status", [](const Json&, Context&) -> Json { return verify::verifySlot().status(); });

    registry.add("verify_cancel", [](const Json&, Context&) -> Json {
        verify::verifySlot().cancel();
        return Json::object();
    });
}

} // namespace dw::engine
