#pragma once

#include "protocol/json.hpp"
#include "tasks/store.hpp"

#include <string>
#include <vector>

namespace dw::engine {

class Context;

namespace tasks {

// The `suggestions` dictionary of a finished scan. `batch` summarises it:
// {"total": n, "classes": {doc_class: count}, "kinds": {kind: count},
//  "active": the name of the task the batch was planned with}.
// Reads the task library and the AI setting through the store, so it runs on
// the request thread.
Json suggestionsForBatch(Context& context, const Json& batch);

// The same from a snapshot of the library taken earlier (Library::tasks()),
// for a caller on another thread.
Json suggestionsFor(const std::vector<TaskRecord>& library, const Json& batch, bool aiReady);

// The values a suggestion's `blocked` can take ("ai": no AI provider is set up).
const std::vector<std::string>& blockedReasons();

} // namespace tasks
} // namespace dw::engine
