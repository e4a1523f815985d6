#pragma once

#include "dating/reading.hpp"

#include <optional>
#include <string_view>

namespace dw::engine::dating {

enum class DayOrder { Auto, DayFirst, MonthFirst };
DayOrder dayOrderFromSetting(std::string_view value); // "day", "month", anything else: Auto

// The date a file name carries: camera, phone, scanner and messaging names
// (IMG_20230405_101112, PXL_…, Screenshot 2023-04-05 at 10.11.12,
// IMG-20230405-WA0001, signal-2023-04-05-101112, Scan_20230405), ISO forms
// (2023-04-05, 2023_04_05, 2023.04.05, 20230405) and day-month-year forms
// (05.04.2023, 5 April 2023, April 5 2023). `stem` is the name without its
// extension.
std::optional<DateReading> dateFromFileName(std::string_view stem, DayOrder order);

} // namespace dw::engine::dating
