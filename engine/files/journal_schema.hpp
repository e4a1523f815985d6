#pragma once

namespace dw::engine {
class SchemaSteps;
}

namespace dw::engine::files {

// The step of the run journal's tables.
void addSchemaSteps(SchemaSteps& steps);

} // namespace dw::engine::files
