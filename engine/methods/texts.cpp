/*
 * Answers two requests with fixed groups of help texts, passed on without reading any parameters
 * or the context.
 */
#include "methods/methods.hpp"

#include "protocol/registry.hpp"
#include "texts/texts.hpp"

namespace dw::engine {

void registerTextMethods(Registry& registry)
{
    registry.add("task_copy", [](const Json&, Context&) -> Json { return {{"groups", texts::taskCopyGroups()}}; });
    registry.add("chip_help", [](const Json&, Context&) -> Json { return {{"help", texts::chipHelp()}}; });
}

} // namespace dw::engine
