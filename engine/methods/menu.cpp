/*
 * Files what is dropped on the tray item. A plan request checks the drop, gathers the folder's
 * task and settings and starts the reading; status requests follow it, and an execute request
 * starts the copying. All of them work on the one shared drop slot, and the job number from the
 * plan ties the later requests to the same drop.
 */
#include "methods/methods.hpp"

#include "documents/reader_pool.hpp"
#include "jobs/rename_slot.hpp"
#include "jobs/review.hpp"
#include "jobs/walk.hpp"
#include "menu/drop_slot.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "settings/settings.hpp"
#include "store/store.hpp"
#include "watch/watch_service.hpp"

namespace dw::engine {

namespace fs = std::filesystem;

void endMenuAtExit()
{
    menu::dropSlot().stop();
}

void registerMenuMethods(Registry& registry)
{
    // Files dropped on the tray item are read with the receiving folder's
    // task, one drop at a time; the reply carries the drop's job number.
    registry.add("menu_plan", [](const Json& params, Context& context) -> Json {
        std::vector<std::string> paths;
        for (const Json& p : requireArray(params, "paths")) {
            if (!p.is_string())
                throw MethodError("Every entry of 'paths' must be a text.");
            if (!p.get<std::string>().empty())
                paths.push_back(p.get<std::string>());
        }
        // Tested after empty texts are dropped, so [""] is refused like an empty list.
        if (paths.empty())
            throw MethodError("Drop at least one file.");
        const std::string folderPath = requireString(params, "folder_path");
        // The slot refuses a second drop by itself; asking first gives the user a clear message
        // and saves the preparation below.
        if (menu::dropSlot().busy())
            throw MethodError(
                "Files dropped on the tray icon are still being filed. Drop these once that has finished.");
        // The lookup uses the path as it was sent. The resolved path comes later, since it can
        // differ when the folder is reached through a symbolic link.
        const auto preset = watch::folderPreset(context.store(), folderPath);
        if (!preset)
            throw MethodError("\"" + folderPath + "\" is not a watched folder.");
        std::error_code error;
        // canonical() resolves links and reports an error for a missing folder, which ends in the
        // message below instead of an exception.
        const fs::path folder = fs::canonical(folderPath, error);
        if (error || !fs::is_directory(folder, error))
            throw MethodError("The folder \"" + fs::path(folderPath).filename().string() + "\" cannot be found.");

        auto task = folderTask(context, *preset);
        // The lines below use the task without another check, so they rely on the call with ""
        // giving a value.
        if (!task)
            task = folderTask(context, ""); // its task is gone: the active one, as for arrivals
        menu::DropSlot::Plan plan;
        plan.paths = std::move(paths);
        plan.folder = folder;
        plan.task = task->name;
        naming::NamingOptions naming = task->naming;
        // Set before the output options are built, because those take the triggers from naming.
        naming.reviewTriggers = jobs::effectiveReviewTriggers(task->options,
                                                              settings::value(context, "global_review_triggers"));
        // An empty name means no task is in use, so the task options keep their default.
        if (!task->name.empty())
            plan.outputs.taskOptions = task->options;
        plan.outputs.outputs = outputs::OutputOptions::from(task->options, naming.reviewTriggers, naming.separator,
                                                            naming.dateFormat);
        // Moved only now, since the output options above still read its fields.
        plan.scan.naming = std::move(naming);
        plan.scan.keepOut = jobs::engineFolders(context.settingsDir());
        plan.scan.cache = jobs::renameSlot().cache();
        plan.scan.pool = documents::ReaderPool::shared();
        // Only a stored false turns OCR off; any other value leaves it on. This has to come before
        // plan(), which starts the reading.
        documents::setOcrEnabled(settings::value(context, "ocr") != Json(false));
        return {{"job", menu::dropSlot().plan(std::move(plan))}};
    });

    registry.add("menu_status", [](const Json& params, Context&) -> Json {
        // A request without a job asks for 0, the drop now in the slot.
        return menu::dropSlot().status(optInt(params, "job", 0, 0));
    });

    registry.add("menu_execute", [](const Json& params, Context& context) -> Json {
        if (requireString(params, "mode") != "copy")
            throw MethodError("Dropped files are filed as renamed copies; the mode must be \"copy\".");
        const std::string output = requireString(params, "output");
        // The run is given a store connection of its own because it goes on in another thread
        // after this reply. The callback captures nothing, so it holds no reference to this
        // request. It marks each written file as the engine's own; otherwise the copies, placed in
        // a watched folder, could be taken as new arrivals.
        menu::dropSlot().execute(optInt(params, "job", 0, 0), output, context.store().connect(),
                                 [](const fs::path& written) { ignoreOwnWrite(written); });
        return Json::object();
    });
}

} // namespace dw::engine
