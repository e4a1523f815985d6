#include "history/history_schema.hpp"

#include "store/schema.hpp"

namespace dw::engine::history {

void addSchemaSteps(SchemaSteps& steps)
{
    steps.add(8, [](Store& store) {
        // History lists runs by when they started; an undo cut short is
        // found by its changes left "undoing".
        // Each run keeps its counts of changes (handled: done or undone;
        // live: done; dated: handled with a date), kept by triggers so
        // the history never counts the changes themselves.
        store.execScript("CREATE INDEX runs_by_started ON runs(started);"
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
    });
    steps.add(12, [](Store& store) {
        // Undo finds the records of other runs that know a file it puts
        // back by the name it leaves. Insights keeps a summary of each
        // run's counts, dropped whenever a change of the run changes.
        store.execScript("CREATE INDEX changes_by_target ON changes(target) WHERE state = 'done';"
                         "CREATE TABLE insight_runs (run_id INTEGER PRIMARY KEY, summary TEXT NOT NULL);"
                         "CREATE TRIGGER insight_runs_stale_in AFTER INSERT ON changes BEGIN"
                         " DELETE FROM insight_runs WHERE run_id = NEW.run_id; END;"
                         "CREATE TRIGGER insight_runs_stale_again AFTER UPDATE ON changes BEGIN"
                         " DELETE FROM insight_runs WHERE run_id IN (OLD.run_id, NEW.run_id); END;"
                         "CREATE TRIGGER insight_runs_stale_out AFTER DELETE ON changes BEGIN"
                         " DELETE FROM insight_runs WHERE run_id = OLD.run_id; END;"
                         "CREATE TRIGGER insight_runs_gone AFTER DELETE ON runs BEGIN"
                         " DELETE FROM insight_runs WHERE run_id = OLD.id; END;");
    });
}

} // namespace dw::engine::history
