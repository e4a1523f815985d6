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

// The date the names of the folders holding a file carry ("Photos/2016/05/21",
// "2018-07-14 Wedding"), nearest folder first; `folders` is a path of folder
// names joined by '/'. Weaker than the file's own name and content; a folder
// of a year, or of a year and a month, gives no day and no date.
std::optional<DateReading> dateFromFolders(std::string_view folders, DayOrder order);

} // namespace dw::engine::dating
