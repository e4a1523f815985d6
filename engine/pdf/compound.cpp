#include "pdf/pdf.hpp"

#include <poppler-document.h>
#include <poppler-page.h>

#include <cmath>
#include <sstream>

namespace fs = std::filesystem;

namespace dw::engine::pdf {

namespace {

// The numbers of a short line, or none when the line is long or has more
// than a few words.
std::vector<long> shortLineNumbers(const std::string& line)
{
    std::vector<long> numbers;
    if (line.size() > 30)
        return {};
    std::istringstream words(line);
    std::string word;
    int count = 0;
    while (words >> word) {
        if (++count > 4)
            return {};
        // "1/3" holds two numbers in one word.
        long value = -1;
        for (char c : word) {
            if (c >= '0' && c <= '9') {
                value = (value < 0 ? 0 : value * 10) + (c - '0');
                if (value > 100000)
                    return {};
            } else if (value >= 0) {
                numbers.push_back(value);
                value = -1;
            }
        }
        if (value >= 0)
            numbers.push_back(value);
    }
    return numbers;
}

// "n of N" read from the page's first or last three lines: {n, N}, or {0, 0}.
std::pair<long, long> pageNumbering(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r\f") != std::string::npos)
            lines.push_back(line);
    const std::size_t n = lines.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= 3 && i + 3 < n)
            continue;
        const auto numbers = shortLineNumbers(lines[i]);
        if (numbers.size() == 2 && numbers[0] >= 1 && numbers[0] <= numbers[1])
            return {numbers[0], numbers[1]};
    }
    return {0, 0};
}

} // namespace

std::vector<std::pair<int, int>> compoundParts(const fs::path& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string()));
    if (!doc || doc->is_locked())
        throw PdfError("Cannot read " + file.filename().string() + " to split it.");
    const int count = doc->pages();
    std::vector<std::pair<long, long>> numbering;
    std::vector<std::pair<double, double>> sizes;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        if (!page) {
            numbering.emplace_back(0, 0);
            sizes.emplace_back(0, 0);
            continue;
        }
        const auto bytes = page->text().to_utf8();
        numbering.push_back(pageNumbering(std::string(bytes.begin(), bytes.end())));
        sizes.emplace_back(page->page_rect().width(), page->page_rect().height());
    }
    // A "1 of N" starts a document when the page before ended one ("N of N")
    // or the page after goes on with it ("2 of N"), so that a stray "1 of 2"
    // in a text is not taken for a page number.
    const auto starts = [&](int i) {
        if (numbering[i].first != 1)
            return false;
        const bool previousEnded = numbering[i - 1].first > 0 && numbering[i - 1].first == numbering[i - 1].second;
        const bool nextGoesOn = i + 1 < count && numbering[i + 1].first == 2 &&
                                numbering[i + 1].second == numbering[i].second;
        return previousEnded || nextGoesOn;
    };
    std::vector<std::pair<int, int>> parts;
    int start = 0;
    for (int i = 1; i < count; ++i) {
        const bool resized = std::abs(sizes[i].first - sizes[i - 1].first) > 2 ||
                             std::abs(sizes[i].second - sizes[i - 1].second) > 2;
        if (starts(i) || resized) {
            parts.emplace_back(start, i - 1);
            start = i;
        }
    }
    if (count > 0)
        parts.emplace_back(start, count - 1);
    return parts;
}

} // namespace dw::engine::pdf
