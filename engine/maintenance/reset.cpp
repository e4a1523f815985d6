/*
 * Carries out one reset chosen by its name and returns the sentence to show. The dispatcher at the
 * end compares the name with each area in turn and either does the work itself or hands it to a
 * helper. The task and permission resets save a backup first and then change the store in one
 * transaction, so a failure on the way leaves it as it was. Forgetting everything takes no backup,
 * since it removes the backups as well.
 */
#include "maintenance/reset.hpp"

#include "maintenance/backups.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "settings/settings.hpp"
#include "store/store.hpp"
#include "tasks/store.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

namespace dw::engine::maintenance {
namespace {

void backUpFirst(Context& context, const char* reason)
{
    // Called before a transaction is opened, so a failed backup stops the reset with nothing
    // changed. Errors of other kinds pass through as they are.
    try {
        backUp(context, reason);
    } catch (const std::system_error&) {
        throw MethodError("Could not save a backup of your settings first, so nothing was reset.");
    }
}

void forgetOnboarding(Store& store)
{
    store.exec("DELETE FROM meta WHERE key LIKE 'onboarding%'");
}

std::string restoreShippedTasks(Context& context)
{
    backUpFirst(context, "reset");
    tasks::Library library(context.store());
    Transaction tx(context.store());
    int restored = 0;
    // Only supplied tasks that were edited are reset, so a count of 0 means there was nothing to
    // undo.
    for (const tasks::TaskRecord& task : library.tasks())
        if (task.supplied() && task.edited) {
            library.reset(task.name);
            ++restored;
        }
    tx.commit();
    return restored == 0 ? "The supplied tasks were already as they shipped."
                         : "The supplied tasks are back as they shipped. Your own tasks are kept.";
}

std::string forgetEverything(Context& context)
{
    Store& store = context.store();
    if (store.queryInt("SELECT 1 FROM changes WHERE state = 'pending' LIMIT 1"))
        throw MethodError("A rename is still being finished. Try again once Datewright has settled it.");
    std::vector<std::string> tables;
    {
        // The names are collected and the statement closed before the first delete. Reading them
        // from the schema means a new table needs no change here.
        Statement s = store.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        while (s.step())
            tables.push_back(s.getText(0));
    }
    Transaction tx(store);
    for (const std::string& table : tables) {
        std::string quoted = "\"";
        // Doubles a quote inside a name, as SQL asks: a"b becomes "a""b".
        for (char ch : table)
            quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        store.exec("DELETE FROM " + quoted + "\"");
    }
    tx.commit();
    std::error_code ec;
    // Removed files cannot be rolled back, so they go only after the commit; a failure lands in
    // `ec` and changes the reply instead of throwing.
    std::filesystem::remove_all(context.settingsDir() / "Backups", ec);
    tasks::Library shipped(store); // the shipped tasks come back as on a first start
    if (ec)
        return "Datewright forgot everything but could not remove its backups.";
    return "Datewright has forgotten everything. Your documents were not touched.";
}

} // namespace

std::string reset(Context& context, const std::string& what, const ForgetWarnings& forgetWarnings)
{
    Store& store = context.store();
    if (what == "presets")
        return restoreShippedTasks(context);
    if (what == "everything")
        return forgetEverything(context);
    if (what == "warnings") {
        forgetWarnings(context);
        return "The privacy warnings will be shown again.";
    }
    if (what == "onboarding") {
        forgetOnboarding(store);
        return "The welcome will be shown again.";
    }
    if (what == "auto_setup") {
        store.exec("DELETE FROM auto_setup");
        return "Automatic set-up will offer its suggestions again.";
    }
    if (what == "permissions") {
        backUpFirst(context, "reset");
        Transaction tx(store);
        settings::update(context, {{"menu_bar_icon", false}});
        forgetWarnings(context);
        forgetOnboarding(store);
        tx.commit();
        return "The file manager action, the tray icon, the welcome and the privacy warnings are back to not set up.";
    }
    throw MethodError("There is nothing called that to reset.");
}

} // namespace dw::engine::maintenance
