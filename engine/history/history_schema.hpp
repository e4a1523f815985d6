#pragma once

namespace dw::engine {
class SchemaSteps;
}

namespace dw::engine::history {

// The history's indexes and each run's counts of changes, on the journal's tables.
void addSchemaSteps(SchemaSteps& steps);

} // namespace dw::engine::history
