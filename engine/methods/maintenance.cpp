/*
 * Answers the upkeep requests: moving settings and tasks out and in, diagnostics, reset, the date
 * rules file and the backup folder. Most handlers check their parameters, call the maintenance
 * namespace and wrap the result as a payload, text, path or message. The diagnostics and report
 * handlers share facts(), which calls the registry's own version handler. They hold the registry
 * by reference, so it must stay in place for as long as they can be called.
 */
#include "methods/methods.hpp"
#include "methods/warnings.hpp"

#include "dating/date_rules.hpp"
#include "jobs/rename_slot.hpp"
#include "maintenance/backups.hpp"
#include "maintenance/diagnostics.hpp"
#include "maintenance/pages.hpp"
#include "maintenance/reset.hpp"
#include "maintenance/transfer.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "store/store.hpp"
#include "tasks/store.hpp"

#include <system_error>

namespace dw::engine {
namespace {

// Only a real boolean true counts; an absent flag or one of another type reads as false.
bool hasKey(const Json& params)
{
    const auto it = params.find("has_key");
    return it != params.end() && it->is_boolean() && it->get<bool>();
}

// Gathers what diagnostics need from outside the maintenance code: the version reply and the
// caller's word on whether a key exists.
maintenance::DiagnosticsFacts facts(const Registry& registry, const Json& params, Context& context)
{
    maintenance::DiagnosticsFacts f;
    // The handler is looked up when a request comes in, not at registration, so the order in which
    // features register does not matter. Without one the version keeps its default.
    if (const Handler* version = registry.find("version"))
        f.version = (*version)(Json::object(), context);
    f.hasKey = hasKey(params);
    return f;
}

} // namespace

void registerMaintenanceMethods(Registry& registry)
{
    registry.add("settings_export", [](const Json& params, Context& context) -> Json {
        return {{"payload", maintenance::settingsPayload(context, hasKey(params))}, {"message", "Settings exported."}};
    });

    registry.add("presets_export", [](const Json&, Context& context) -> Json {
        return {{"payload", maintenance::presetsPayload(context)}, {"message", "Tasks exported."}};
    });

    registry.add("settings_import", [](const Json& params, Context& context) -> Json {
        // The function that resets the warning acknowledgements is passed in as an argument, as it
        // is for reset below.
        return {{"message", maintenance::importSettings(context, requireObject(params, "payload"),
                                                        warnings::resetAcknowledgements)}};
    });

    registry.add("presets_import", [](const Json& params, Context& context) -> Json {
        return {{"message", maintenance::importPresets(context, requireObject(params, "payload"))}};
    });

    // The app wrote a file. Only what and when are kept; the path is not.
    registry.add("note", [](const Json& params, Context& context) -> Json {
        const std::string what = requireString(params, "what");
        // Called for its check alone: a note without a path is refused, and the returned text is
        // dropped.
        requireString(params, "path");
        // The text becomes part of the key, as in "note:Tasks exported.", so this list limits the
        // handler to three keys. A new kind of note has to be added here, spelled exactly as the
        // caller sends it.
        if (what != "Settings exported." && what != "Tasks exported." && what != "Fault report saved.")
            throw MethodError("Unknown note.");
        context.store().setMeta("note:" + what, tasks::localTimestamp());
        return Json::object();
    });

    registry.add("diagnostics", [&registry](const Json& params, Context& context) -> Json {
        return {{"text", maintenance::diagnosticsText(context, facts(registry, params, context))}};
    });

    registry.add("diagnostics_export", [&registry](const Json& params, Context& context) -> Json {
        const std::string path = requireString(params, "path");
        // The path is read before the try, so a missing one is a request error. A MethodError
        // raised while the facts are gathered or the archive is written becomes a reply with ok
        // false; other exceptions pass through.
        try {
            maintenance::writeDiagnosticsArchive(context, path, facts(registry, params, context));
        } catch (const MethodError& e) {
            return {{"ok", false}, {"message", e.what()}};
        }
        return {{"ok", true}, {"message", "Diagnostics exported."}};
    });

    registry.add("reset", [](const Json& params, Context& context) -> Json {
        return {
            {"message", maintenance::reset(context, requireString(params, "what"), warnings::resetAcknowledgements)}};
    });

    registry.add("report_draft", [&registry](const Json& params, Context& context) -> Json {
        return {{"payload",
                 maintenance::reportDraft(context, facts(registry, params, context), requireString(params, "pane"))}};
    });

    registry.add("privacy_page",
                 [](const Json&, Context& context) -> Json { return maintenance::privacyPage(context); });

    registry.add("acknowledgements_page",
                 [](const Json&, Context&) -> Json { return maintenance::acknowledgementsPage(); });

    // The next plan reads every file again.
    registry.add("clear_date_cache", [](const Json&, Context&) -> Json {
        // Files dropped on the tray item are scanned with this same cache, so they are read afresh
        // too.
        jobs::renameSlot().cache()->clear();
        return {{"message", "Remembered readings cleared. Files are read again the next time they are planned."}};
    });

    // The user's date words: made from a template the first time, checked
    // line by line; the next plan reads it.
    registry.add("open_date_rules", [](const Json&, Context& context) -> Json {
        const std::filesystem::path file = dating::dateRulesFile(context.settingsDir());
        // With an error code the check returns false instead of throwing.
        std::error_code ec;
        // A file that is found is not written again, which keeps the user's own rules.
        if (!std::filesystem::exists(file, ec)) {
            try {
                maintenance::writeFileAtomically(file, dating::dateRulesTemplate());
            } catch (const std::system_error&) {
                throw MethodError("The date rules file could not be made.");
            }
        }
        // Read back from disk even when just made, so the problems reported are those of the file
        // at the returned path. Problems in the rules do not fail the request.
        const dating::DateRules rules = dating::readDateRules(file);
        return {{"path", file.string()}, {"problems", rules.problems}};
    });

    registry.add("backup_folder", [](const Json&, Context& context) -> Json {
        // The call may have to make the folder, so a failure on disk is turned into a message for
        // the caller.
        try {
            return {{"path", maintenance::backupFolder(context).string()}};
        } catch (const std::system_error&) {
            throw MethodError("The backup folder could not be made.");
        }
    });
}

} // namespace dw::engine
