/*
 * Keeps one process-wide list of schema steps, sorted by version as they are added, and hands it
 * out through storeMigrations(). Steps 1 and 5 are put in when the list is first asked for.
 */
#include "store/schema.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace dw::engine {

void SchemaSteps::add(int version, std::function<void(Store&)> apply)
{
    // Finds the first step not below the new version: with 1 and 5 present, 3 goes in before 5.
    // Gaps are accepted here, but migrate() refuses them.
    const auto at = std::lower_bound(steps_.begin(), steps_.end(), version,
                                     [](const Migration& step, int v) { return step.version < v; });
    if (at != steps_.end() && at->version == version)
        throw std::logic_error("schema step " + std::to_string(version) + " is added twice");
    steps_.insert(at, Migration{version, std::move(apply)});
}

SchemaSteps& schemaSteps()
{
    // Built on first use, so static initialisers elsewhere can call it, and never deleted, so it
    // outlives static destructors.
    static SchemaSteps* steps = [] {
        auto* s = new SchemaSteps;
        s->add(1, [](Store& store) {
            store.execScript("CREATE TABLE meta ("
                             "  key   TEXT PRIMARY KEY NOT NULL,"
                             "  value TEXT NOT NULL"
                             ")");
        });
        // Once meant for the reading cache, which keeps no table.
        s->add(5, [](Store&) {});
        return s;
    }();
    return *steps;
}

const std::vector<Migration>& storeMigrations()
{
    return schemaSteps().list();
}

} // namespace dw::engine
