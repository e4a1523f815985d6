/*
 * Registers the step that creates the journal's two tables, runs and changes, with their indexes.
 * The caller passes in the collection of steps; the lambda does its work only when it is run with
 * a Store. A change points at its run by run_id, so a run's row has to exist before its changes
 * are written.
 */
#include "files/journal_schema.hpp"

#include "store/schema.hpp"

namespace dw::engine::files {

void addSchemaSteps(SchemaSteps& steps)
{
    // Text columns default to an empty string, but content_hash and the src_ columns have no
    // default and stay NULL until a value is written, so an unrecorded identity differs from a
    // recorded zero. The index on (run_id, seq) serves reading one run's changes in order. The
    // partial index holds just the pending rows, so finding unsettled changes stays cheap however
    // many settled ones pile up.
    steps.add(6, [](Store& store) {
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
    });
}

} // namespace dw::engine::files
