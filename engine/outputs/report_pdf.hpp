#pragma once

#include "outputs/tables.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::outputs {

// A titled section of the report: a table, or lines of text when there is
// no header.
struct ReportSection {
    std::string title;
    Row header;
    std::vector<Row> rows;
};

// The report typeset as an A4 PDF (landscape) with pango on cairo: the title,
// the summary lines, then each section; long tables continue on new pages
// with their header repeated. Returns the PDF's bytes.
std::string reportPdf(std::string_view title, const std::vector<std::string>& summary,
                      const std::vector<ReportSection>& sections);

} // namespace dw::engine::outputs
