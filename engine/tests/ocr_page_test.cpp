#include "documents/ocr_page.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dw::engine::documents {
namespace {

// A white page with black bands over the given row ranges [from, to).
struct Sheet {
    int width = 200;
    int height = 1000;
    std::vector<std::uint8_t> pixels;

    explicit Sheet(const std::vector<std::pair<int, int>>& inked, int w = 200, int h = 1000) : width(w), height(h)
    {
        pixels.assign(static_cast<std::size_t>(width * height), 255);
        for (auto [from, to] : inked)
            for (int y = from; y < to; ++y)
                for (int x = 10; x < width - 10; ++x)
                    pixels[static_cast<std::size_t>(y * width + x)] = 0;
    }
    GreyPage page() const { return GreyPage{pixels.data(), width, height, width}; }
};

TEST(OcrPage, CutFallsBetweenLinesNearTheMark)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> lines;
        int lowest, highest; // the rows the cut may fall on
    };
    const std::vector<Case> cases = {
        {"a gap right at the mark", {{100, 380}, {420, 900}}, 380, 419},
        {"the mark inside a line: the nearer gap", {{100, 395}, {405, 900}}, 395, 404},
        {"text lines with small gaps", {{330, 350}, {356, 376}, {382, 402}, {408, 428}}, 402, 407},
        {"a blank page", {}, 400, 400},
    };
    for (const auto& c : cases) {
        const Sheet sheet(c.lines);
        const int cut = headerCut(sheet.page(), 0.4);
        EXPECT_GE(cut, c.lowest) << c.what;
        EXPECT_LE(cut, c.highest) << c.what;
    }
    // No gap anywhere near the mark: the row with the least ink.
    Sheet solid({{0, 1000}});
    for (int x = 10; x < 100; ++x)
        solid.pixels[static_cast<std::size_t>(450 * 200 + x)] = 255;
    EXPECT_EQ(headerCut(solid.page(), 0.4), 450);
    // Specks do not make a row ink.
    Sheet specks({{100, 395}, {405, 900}});
    specks.pixels[static_cast<std::size_t>(398 * 200 + 50)] = 0;
    const int cut = headerCut(specks.page(), 0.4);
    EXPECT_TRUE(cut >= 395 && cut < 405) << cut;
}

TEST(OcrPage, EveryRowIsReadOnce)
{
    std::vector<std::pair<int, int>> bands;
    const auto recognise = [&](int top, int rows) {
        bands.emplace_back(top, rows);
        return std::string(top == 0 ? "top" : "rest");
    };
    // The top is not enough: top and rest, meeting at the cut.
    EXPECT_EQ(readTopFirst(1000, 380, recognise, [](const std::string&) { return false; }), "top\nrest");
    EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 380}, {380, 620}}));
    // The top is enough: the rest is never read.
    bands.clear();
    EXPECT_EQ(readTopFirst(1000, 380, recognise, [](const std::string&) { return true; }), "top");
    EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 380}}));
    // No cut: the page as one band.
    for (int cut : {0, 1000, 1200}) {
        bands.clear();
        readTopFirst(1000, cut, recognise, [](const std::string&) { return false; });
        EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 1000}})) << cut;
    }
}

} // namespace
} // namespace dw::engine::documents
