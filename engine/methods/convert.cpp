/*
 * Answers with the groups of file types that the pdf namespace can convert, each as a label and
 * its extensions.
 */
#include "methods/methods.hpp"

#include "pdf/pdf.hpp"
#include "protocol/registry.hpp"

namespace dw::engine {

void registerConvertMethods(Registry& registry)
{
    registry.add("convert_file_types", [](const Json&, Context&) -> Json {
        Json groups = Json::array();
        for (const auto& group : pdf::convertibleTypes())
            groups.push_back({{"label", group.label}, {"extensions", group.extensions}});
        return {{"groups", groups}};
    });
}

} // namespace dw::engine
