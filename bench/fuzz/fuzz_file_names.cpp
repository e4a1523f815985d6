// libFuzzer target: dates in file names.
#include "dating/file_name_dates.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes have no terminating null, so the view carries the size; empty input gives an empty
    // stem.
    const std::string_view stem(reinterpret_cast<const char*>(data), size);
    // Every input runs under all three orders; results are dropped, since only crashes, hangs and
    // sanitizer reports count.
    for (auto order : {dw::engine::dating::DayOrder::Auto, dw::engine::dating::DayOrder::DayFirst,
                       dw::engine::dating::DayOrder::MonthFirst})
        (void)dw::engine::dating::dateFromFileName(stem, order);
    return 0;
}
