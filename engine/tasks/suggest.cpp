#include "tasks/suggest.hpp"

namespace dw::engine::tasks {

// Scoring against the task library lands with the task store.
Json suggestionsForBatch(Context&, const Json&)
{
    return Json{{"candidates", Json::array()}};
}

} // namespace dw::engine::tasks
