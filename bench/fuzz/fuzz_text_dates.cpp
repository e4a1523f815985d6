// libFuzzer target: the date finder and the document-date choice on any text.
#include "dating/evidence.hpp"
#include "dating/text_dates.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)dw::engine::dating::findDates(text);
    for (auto order : {dw::engine::dating::DayOrder::DayFirst, dw::engine::dating::DayOrder::MonthFirst})
        (void)dw::engine::dating::chooseDocumentDate({}, text, "document text", order);
    return 0;
}
