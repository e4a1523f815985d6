#pragma once

#include "jobs/proposal.hpp"

#include <ostream>
#include <vector>

namespace dw::engine::jobs {

// Writes the rows onto `out` as one JSON array, the same text as a compact
// dump of their rowJson array. Blocks of rows are written on several threads
// and sent in order as they are ready, so the whole text is never held at
// once.
void writeRowsJson(std::ostream& out, const std::vector<ScanRow>& rows);

} // namespace dw::engine::jobs
