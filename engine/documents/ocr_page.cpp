#include "documents/ocr_page.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace dw::engine::documents {

namespace {

constexpr std::uint8_t kInk = 128; // darker than this is ink
constexpr double kBand = 0.12;     // the cut is looked for this share of the height either side

} // namespace

int headerCut(const GreyPage& page, double share)
{
    if (page.height <= 2 || page.width <= 0 || !page.pixels)
        return page.height;
    const int target = std::clamp(static_cast<int>(page.height * share), 1, page.height - 1);
    const int reach = std::max(1, static_cast<int>(page.height * kBand));
    const int from = std::max(1, target - reach);
    const int to = std::min(page.height - 1, target + reach);
    // Ink per row, counted on every other pixel: enough to tell text from a gap.
    std::vector<int> ink(static_cast<std::size_t>(to - from + 1), 0);
    for (int y = from; y <= to; ++y) {
        const std::uint8_t* row = page.pixels + static_cast<std::ptrdiff_t>(y) * page.stride;
        int n = 0;
        for (int x = 0; x < page.width; x += 2)
            n += row[x] < kInk;
        ink[static_cast<std::size_t>(y - from)] = n;
    }
    // Specks and rules do not make a row a line of text.
    const int quiet = std::max(1, page.width / 400);
    int best = target;
    int bestInk = -1;
    int bestDistance = 0;
    for (int y = from; y <= to; ++y) {
        const int n = ink[static_cast<std::size_t>(y - from)];
        const int level = n <= quiet ? 0 : n;
        const int distance = std::abs(y - target);
        if (bestInk < 0 || level < bestInk || (level == bestInk && distance < bestDistance)) {
            best = y;
            bestInk = level;
            bestDistance = distance;
        }
    }
    return best;
}

std::string readTopFirst(int height, int cut, const std::function<std::string(int top, int rows)>& recognise,
                         const std::function<bool(const std::string&)>& enough)
{
    if (cut <= 0 || cut >= height)
        return recognise(0, height);
    std::string text = recognise(0, cut);
    if (enough(text))
        return text;
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += recognise(cut, height - cut);
    return text;
}

} // namespace dw::engine::documents
