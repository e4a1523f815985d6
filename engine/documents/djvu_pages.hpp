#pragma once

#include "documents/ocr_page.hpp"

#include <atomic>
#include <filesystem>
#include <functional>

namespace dw::engine::documents {

// Renders the first `pages` pages of a DjVu document at about `dpi` (the
// longest side kept within `longestSide`) and hands each to `use`, which
// returns false to stop. Throws ReadError when the document cannot be opened.
void renderDjvuPages(const std::filesystem::path& file, int pages, int dpi, int longestSide,
                     const std::atomic<bool>& abandon, const std::function<bool(const GreyPage&)>& use);

} // namespace dw::engine::documents
