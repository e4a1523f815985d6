#pragma once

#include <cairo.h>
#include <leptonica/allheaders.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dw::engine::test {

// A picture of a printed page at 200 dpi, with no text of its own.
inline std::filesystem::path scanPng(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1654, 1100);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 44);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cairo_move_to(cr, 150, 200 + 90 * static_cast<double>(i));
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    PIX* pix = pixRead(file.c_str());
    pixSetResolution(pix, 200, 200);
    pixWrite(file.c_str(), pix, IFF_PNG);
    pixDestroy(&pix);
    return file;
}

} // namespace dw::engine::test
