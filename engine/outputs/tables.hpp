#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::outputs {

using Row = std::vector<std::string>;

// One CSV cell: a value a spreadsheet would take for a formula (starting
// with "=", "+", "-", "@", a tab or a carriage return) gets a leading
// apostrophe, and the cell is quoted when it holds a comma, a quote or a line
// break.
std::string csvCell(std::string_view value);

// A whole CSV file, lines ended by CRLF, with a byte-order mark so that
// spreadsheets read it as UTF-8.
std::string csvTable(const Row& header, const std::vector<Row>& rows);

// A Word document (OOXML) holding a heading and one table with a header
// row, as bytes of its zip.
std::string docxTable(std::string_view heading, const Row& header, const std::vector<Row>& rows);

} // namespace dw::engine::outputs
