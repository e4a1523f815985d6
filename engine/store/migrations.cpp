/*
 * Builds the settings database in eight numbered steps, from the meta table to the run journal and
 * its counters. The list only holds functions; nothing touches a database until a caller such as
 * migrate() applies them in turn. Some steps run their SQL here through Store::execScript, others
 * call the createSchema of the feature that owns the tables. Later steps may lean on earlier ones:
 * step 8 alters the runs and changes tables that step 6 made.
 */
#include "store/store.hpp"

#include "autosetup/auto_setup.hpp"
#include "methods/warnings.hpp"
#include "tasks/store.hpp"

namespace dw::engine {

// Returns a reference to one list that is built on the first call and lives until the process
// exits, so a caller may keep its address, as StoreOptions::migrations does with a list of its
// own. A new step goes at the end with the next number. A database already past a step does not
// run it again, so an edit to an old body reaches only databases that have yet to get there.
const std::vector<Migration>& storeMigrations()
{
    // Versions must run 1, 2, 3 without a gap, or migrate() refuses the whole list; that is why
    // step 5 stays although it does nothing. In step 8 the columns come first, then the UPDATE
    // counts the rows already there, and the triggers carry on from those totals. They add 0 or 1
    // per comparison: a dated change going from 'pending' to 'done' raises handled, live and dated
    // by 1 each. When it moves on to 'undoing', handled and dated lose 1 and gain 1, while live
    // drops by 1.
    static const std::vector<Migration> steps = {
        {1,
         [](Store& store) {
             // The primary key on key is also what Store::setMeta relies on: its ON CONFLICT (key)
             // clause needs a unique constraint on that column.
             store.execScript("CREATE TABLE meta ("
                              "  key   TEXT PRIMARY KEY NOT NULL,"
                              "  value TEXT NOT NULL"
                              ")");
         }},
        // Each feature area owns one step; replace the body of yours.
        {2,
         [](Store& store) {
             // AUTOINCREMENT keeps positions rising and never gives one out twice: after 1, 2 and
             // 3, deleting 3 makes the next row 4, not 3 again. UNIQUE on path allows one bookmark
             // per path. Both tables go through one execScript call, as Statement takes a single
             // SQL statement.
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
         }},
        {3, [](Store& store) { warnings::createSchema(store); }},
        {4, [](Store& store) { tasks::createSchema(store); }},
        {5, [](Store&) { /* reading cache */ }},
        {6,
         [](Store& store) {
             // The run journal: one row per run, one per file change, written
             // before the file is touched.
             store.execScript("CREATE TABLE runs ("
                              "  id INTEGER PRIMARY KEY,"
                              "  started TEXT NOT NULL,"
                              "  finished TEXT NOT NULL DEFAULT '',"
                              "  mode TEXT NOT NULL,"
                              "  task TEXT NOT NULL DEFAULT '',"
                              "  output TEXT NOT NULL DEFAULT '',"
                              "  state TEXT NOT NULL,"
                              "  undone INTEGER NOT NULL DEFAULT 0,"
                              "  created_output INTEGER NOT NULL DEFAULT 0"
                              ");"
                              "CREATE TABLE changes ("
                              "  id INTEGER PRIMARY KEY,"
                              "  run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,"
                              "  seq INTEGER NOT NULL,"
                              "  source TEXT NOT NULL,"
                              "  target TEXT NOT NULL,"
                              "  state TEXT NOT NULL,"
                              "  error TEXT NOT NULL DEFAULT '',"
                              "  date TEXT NOT NULL DEFAULT '',"
                              "  date_source TEXT NOT NULL DEFAULT '',"
                              "  confidence TEXT NOT NULL DEFAULT '',"
                              "  doc_class TEXT NOT NULL DEFAULT '',"
                              "  ts TEXT NOT NULL DEFAULT '',"
                              "  kind TEXT NOT NULL DEFAULT '',"
                              "  ai_model TEXT NOT NULL DEFAULT '',"
                              "  content_hash TEXT,"
                              "  src_dev INTEGER, src_ino INTEGER, src_size INTEGER, src_mtime_ns INTEGER"
                              ");"
                              "CREATE INDEX changes_by_run ON changes(run_id, seq);"
                              "CREATE INDEX changes_pending ON changes(state) WHERE state = 'pending';");
         }},
        {7, [](Store& store) { autosetup::createSchema(store); }},
        {8,
         [](Store& store) {
             // History lists runs by when they started; an undo cut short is
             // found by its changes left "undoing".
             // Each run keeps its counts of changes (handled: done or undone;
             // live: done; dated: handled with a date), kept by triggers so
             // the history never counts the changes themselves.
             store.execScript(
                 "CREATE INDEX runs_by_started ON runs(started);"
                 "CREATE INDEX changes_undoing ON changes(state) WHERE state = 'undoing';"
                 "ALTER TABLE runs ADD COLUMN handled INTEGER NOT NULL DEFAULT 0;"
                 "ALTER TABLE runs ADD COLUMN live INTEGER NOT NULL DEFAULT 0;"
                 "ALTER TABLE runs ADD COLUMN dated INTEGER NOT NULL DEFAULT 0;"
                 "UPDATE runs SET"
                 " handled = (SELECT COUNT(*) FROM changes c WHERE c.run_id = runs.id"
                 "            AND c.state IN ('done', 'undone', 'undoing')),"
                 " live = (SELECT COUNT(*) FROM changes c WHERE c.run_id = runs.id AND c.state = 'done'),"
                 " dated = (SELECT COUNT(*) FROM changes c WHERE c.run_id = runs.id"
                 "          AND c.state IN ('done', 'undone', 'undoing') AND c.date <> '');"
                 "CREATE TRIGGER changes_counted_in AFTER INSERT ON changes BEGIN"
                 " UPDATE runs SET handled = handled + (NEW.state IN ('done', 'undone', 'undoing')),"
                 "  live = live + (NEW.state = 'done'),"
                 "  dated = dated + (NEW.state IN ('done', 'undone', 'undoing') AND NEW.date <> '')"
                 " WHERE id = NEW.run_id; END;"
                 "CREATE TRIGGER changes_counted_again AFTER UPDATE OF state, date ON changes BEGIN"
                 " UPDATE runs SET handled = handled - (OLD.state IN ('done', 'undone', 'undoing'))"
                 "   + (NEW.state IN ('done', 'undone', 'undoing')),"
                 "  live = live - (OLD.state = 'done') + (NEW.state = 'done'),"
                 "  dated = dated - (OLD.state IN ('done', 'undone', 'undoing') AND OLD.date <> '')"
                 "   + (NEW.state IN ('done', 'undone', 'undoing') AND NEW.date <> '')"
                 " WHERE id = NEW.run_id; END;"
                 "CREATE TRIGGER changes_counted_out AFTER DELETE ON changes BEGIN"
                 " UPDATE runs SET handled = handled - (OLD.state IN ('done', 'undone', 'undoing')),"
                 "  live = live - (OLD.state = 'done'),"
                 "  dated = dated - (OLD.state IN ('done', 'undone', 'undoing') AND OLD.date <> '')"
                 " WHERE id = OLD.run_id; END;");
         }},
    };
    return steps;
}

} // namespace dw::engine
