#pragma once

#include "dating/civil_date.hpp"
#include "dating/evidence.hpp"
#include "dating/reading.hpp"
#include "naming/namer.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace dw::engine::verify {

// The date a present file name carries, read first in the task's own date
// format, then in the common forms of file names.
struct NameDate {
    dating::CivilDate date;
    // The day and the month the other way round, when that is a date too.
    std::optional<dating::CivilDate> swapped;
};
std::optional<NameDate> dateInName(std::string_view stem, const naming::NamingOptions& options);

// What is wrong or doubtful with a name carrying `inName`, given the date the
// document itself gives (`found`, null when it gives none). Empty: the name
// is right.
std::vector<dating::Concern> nameConcerns(const std::optional<NameDate>& inName,
                                          const std::optional<dating::DateReading>& found);

} // namespace dw::engine::verify
