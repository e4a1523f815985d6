#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dw::engine::documents {

// An 8-bit grey page image, top row first; rows `stride` bytes apart. `dpi`
// 0: not known.
struct GreyPage {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int dpi = 0;
};

// The row at which a page is cut in two for reading its top first: the blank
// row nearest `share` of the height within a band around it, else the row with
// the least ink there, so that no line of text is cut.
int headerCut(const GreyPage& page, double share);

// Reads rows [0, cut) with `recognise`, and rows [cut, height) only when
// `enough` is false for the top's text: every row is recognised at most once.
// `recognise(top, rows)` answers the text of that band of the page.
std::string readTopFirst(int height, int cut, const std::function<std::string(int top, int rows)>& recognise,
                         const std::function<bool(const std::string&)>& enough);

} // namespace dw::engine::documents
