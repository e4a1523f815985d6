/*
 * Remembers in the store whether onboarding has been completed and describes the checks shown for
 * it. The whole state is whether one row exists in onboarding_done: markDone writes it, reset
 * removes it and needed looks for it. The table comes from the schema step, which has to run
 * before those three are used.
 */
#include "onboarding/onboarding.hpp"

#include "store/schema.hpp"
#include "store/store.hpp"

namespace dw::engine::onboarding {

void addSchemaSteps(SchemaSteps& steps)
{
    // The CHECK on the primary key limits the table to a single row, with id 1.
    steps.add(10, [](Store& store) {
        store.execScript("CREATE TABLE onboarding_done ("
                         "  id      INTEGER PRIMARY KEY CHECK (id = 1),"
                         "  done_at TEXT NOT NULL"
                         ")");
    });
}

bool needed(Store& store)
{
    return !store.queryInt("SELECT 1 FROM onboarding_done WHERE id = 1").has_value();
}

// Calling this again moves the stored UTC time forward instead of failing on the existing row.
void markDone(Store& store)
{
    store.exec("INSERT INTO onboarding_done (id, done_at) VALUES (1, strftime('%Y-%m-%dT%H:%M:%SZ', 'now')) "
               "ON CONFLICT(id) DO UPDATE SET done_at = excluded.done_at");
}

void reset(Store& store)
{
    store.exec("DELETE FROM onboarding_done");
}

// Returns fixed wording and queries nothing. The login row carries a text for each of the states
// on, pending and off, without saying which one holds; the quick action has a single fixed badge.
Json checksGroup()
{
    Json rows = Json::array();
    rows.push_back(
        {{"key", "onboarding_quick_action"},
         {"kind", "check"},
         {"label", "Dateify quick action"},
         {"description", "Select files in your file manager and choose Dateify to open them here with a task "
                         "already picked. It is installed with Datewright; some file managers list it only "
                         "after you switch it on in their settings."},
         {"description_off", ""},
         {"button", "Open Settings"},
         {"badges", {{"fixed", "Installed"}}}});
    rows.push_back({{"key", "onboarding_login_item"},
                    {"kind", "check"},
                    {"label", "Open at login"},
                    {"description", "Datewright starts when you log in, so watched folders are looked after "
                                    "from the start of the session."},
                    {"description_off", "Datewright starts only when you open it. Watched folders are looked "
                                        "after only while it runs."},
                    {"button", "Open Settings"},
                    {"badges", {{"on", "On"}, {"pending", "Waiting for approval"}, {"off", "Off"}}}});
    return {{"key", "onboarding_checks"},
            {"heading", "Before you start"},
            {"blurb", "Two things are worth a look before the first batch: the quick action in your file "
                      "manager, and whether Datewright opens when you log in."},
            {"rows", rows}};
}

} // namespace dw::engine::onboarding
