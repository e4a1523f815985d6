#include "methods/methods.hpp"

#include "pdftools/pdf_tool.hpp"
#include "protocol/context.hpp"
#include "protocol/registry.hpp"

namespace dw::engine {

void registerPdfToolMethods(Registry& registry)
{
    registry.add("pdf_utilities", [](const Json&, Context&) -> Json { return {{"utilities", pdftools::utilities()}}; });

    // A long job beside the others: started here, followed with
    // pdf_tool_status and stopped with pdf_tool_cancel. The password in
    // `args` goes to the job's memory only.
    registry.add("pdf_tool", [](const Json& params, Context& context) -> Json {
        auto request = pdftools::ToolRequest::parse(params);
        pdftools::toolSlot().start(context.store().connect(), std::move(request));
        return Json::object();
    });

    registry.add("pdf_tool_status", [](const Json&, Context&) -> Json { return pdftools::toolSlot().status(); });

    registry.add("pdf_tool_cancel", [](const Json&, Context&) -> Json {
        pdftools::toolSlot().cancel();
        return Json::object();
    });
}

} // namespace dw::engine
