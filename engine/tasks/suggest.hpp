#pragma once

#include "protocol/json.hpp"

namespace dw::engine {

class Context;

namespace tasks {

// The `suggestions` dictionary of a finished scan. `batch` summarises it:
// {"total": n, "classes": {doc_class: count}, "kinds": {kind: count},
//  "active": the name of the task the batch was planned with}.
Json suggestionsForBatch(Context& context, const Json& batch);

} // namespace tasks
} // namespace dw::engine
