/*
 * Registers the steps that create the tables for settings, bookmarks and acknowledged warnings,
 * under the numbers 2 and 3.
 */
#include "settings/settings.hpp"

#include "store/schema.hpp"

namespace dw::engine::settings {

void addSchemaSteps(SchemaSteps& steps)
{
    // AUTOINCREMENT never reuses a position, so a new folder sorts after all earlier ones. The
    // UNIQUE path is what the upsert in bookmarks::record() conflicts on.
    steps.add(2, [](Store& store) {
        store.execScript("CREATE TABLE settings ("
                         "  key   TEXT PRIMARY KEY NOT NULL,"
                         "  value TEXT NOT NULL"
                         ");"
                         "CREATE TABLE bookmarks ("
                         "  position INTEGER PRIMARY KEY AUTOINCREMENT,"
                         "  path     TEXT NOT NULL UNIQUE,"
                         "  bookmark TEXT NOT NULL,"
                         "  role     TEXT NOT NULL"
                         ")");
    });
    // The primary key lets an acknowledgement be renewed in place.
    steps.add(3, [](Store& store) {
        store.execScript("CREATE TABLE warning_acknowledgements ("
                         "  key             TEXT PRIMARY KEY NOT NULL,"
                         "  acknowledged_at TEXT NOT NULL"
                         ")");
    });
}

} // namespace dw::engine::settings
