/*
 * Builds test pictures and reads text back out of PDFs. Cairo draws a page of text, Leptonica
 * stamps or reloads it, and libheif encodes pixels supplied by a callback, so the HEIF scan is
 * made by passing the PNG scan's pixels through the same encoder as the two-colour picture. The
 * functions assert nothing themselves: the PDF reader answers a failed open with empty text, and
 * HEIF encoding errors are thrown.
 */
#pragma once

#include <cairo.h>
#include <leptonica/allheaders.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

#include <filesystem>
#include <string>
#include <vector>

namespace dw::engine::test {

// The text of every page, one after another; empty when the file does not
// open (with `password` when it needs one).
inline std::string pdfText(const std::filesystem::path& file, const std::string& password = {})
{
    // The one password is tried as both owner and user password, so a test need not know which
    // kind the file has.
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string(), password, password));
    // Poppler can return a document that is still locked when the password is wrong, so a non-null
    // pointer is not enough.
    if (!doc || doc->is_locked())
        return {};
    std::string all;
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        // The result is a byte vector without a terminating zero, so it is appended by range.
        const auto bytes = page->text().to_utf8();
        all.append(bytes.begin(), bytes.end());
        // Keeps the last word of one page from running into the first word of the next.
        all += '\n';
    }
    return all;
}

// A picture of a printed page at 200 dpi, with no text of its own.
inline std::filesystem::path scanPng(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    // At 200 dpi, 1654 pixels are 8.27 inches, the width of A4; 1100 pixels are 5.5 inches.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1654, 1100);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // A new surface starts out black, so it has to be painted white before black text can show.
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 44);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Baselines run 200, 290, 380 and so on. The tenth line sits at 1010 and an eleventh would
        // fall on the bottom edge at 1100, so pass at most ten; long lines are not wrapped.
        cairo_move_to(cr, 150, 200 + 90 * static_cast<double>(i));
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    // Cairo writes no resolution into the PNG, so the file is read back and saved again with 200
    // dpi recorded. Without that, a reader would have to guess the page size.
    PIX* pix = pixRead(file.c_str());
    pixSetResolution(pix, 200, 200);
    pixWrite(file.c_str(), pix, IFF_PNG);
    pixDestroy(&pix);
    return file;
}

// libheif reports errors by return value; this turns one into an exception that names the failed
// step, so a fixture stops there rather than leaving a bad file for the test to trip over.
inline void checkHeif(heif_error e, const char* what)
{
    if (e.code != heif_error_Ok)
        throw std::runtime_error(std::string(what) + ": " + e.message);
}

// A `w` by `h` picture encoded as HEVC by this libheif, each pixel's red,
// green and blue from `colour`.
using Colour = std::function<std::array<std::uint8_t, 3>(int x, int y)>;
inline void writeHeic(const std::filesystem::path& file, int w, int h, const Colour& colour)
{
    heif_init(nullptr);
    std::unique_ptr<heif_context, void (*)(heif_context*)> ctx(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    checkHeif(heif_context_get_encoder_for_format(ctx.get(), heif_compression_HEVC, &rawEncoder), "no encoder");
    // Each raw pointer is checked and then handed to an owner at once. The encoder and image are
    // declared after the context, so they are released before it.
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder, heif_encoder_release);
    // Lossy, so decoded colours come back close to the originals but not equal; compare them with
    // a margin.
    heif_encoder_set_lossy_quality(encoder.get(), 90);
    heif_image* rawImage = nullptr;
    checkHeif(heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage), "image");
    std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, heif_image_release);
    checkHeif(heif_image_add_plane(image.get(), heif_channel_interleaved, w, h, 8), "plane");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto rgb = colour(x, y);
            // Rows may be padded, so the row offset uses the stride the library reports, not 3 *
            // w. For w = 300 a row holds 900 bytes of colour, but the stride may be larger.
            std::copy(rgb.begin(), rgb.end(), plane + y * stride + 3 * x);
        }
    // The null arguments ask for default encoding options and no handle to the encoded image. This
    // has to come before the write, which saves what the context holds.
    checkHeif(heif_context_encode_image(ctx.get(), image.get(), encoder.get(), nullptr, nullptr), "encode");
    checkHeif(heif_context_write_to_file(ctx.get(), file.c_str()), "write");
}

// Its left half red, its right half blue.
inline void writeHeic(const std::filesystem::path& file, int w, int h)
{
    writeHeic(file, w, h, [w](int x, int) {
        // For w = 300, columns 0 to 149 are red and 150 to 299 blue; an odd width gives its spare
        // column to blue.
        return x < w / 2 ? std::array<std::uint8_t, 3>{220, 20, 20} : std::array<std::uint8_t, 3>{20, 20, 220};
    });
}

// A picture of a printed page (scanPng's) as a HEIF file.
inline void scanHeic(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    // The intermediate PNG sits beside the target, so page.heic uses page-scan.png and would
    // overwrite a file of that name.
    const std::filesystem::path png = file.parent_path() / (file.stem().string() + "-scan.png");
    scanPng(png, lines);
    PIX* pix = pixRead(png.c_str());
    // The pixels are already in memory, so the PNG can go and the directory holds just the HEIF.
    std::filesystem::remove(png);
    // The callback borrows `pix`, so it must not be destroyed until encoding has returned. Only
    // pixels are passed on, so the 200 dpi recorded in the PNG does not reach the HEIF file.
    writeHeic(file, pixGetWidth(pix), pixGetHeight(pix), [pix](int x, int y) {
        l_int32 r = 0, g = 0, b = 0;
        pixGetRGBPixel(pix, x, y, &r, &g, &b);
        return std::array<std::uint8_t, 3>{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
    });
    pixDestroy(&pix);
}

} // namespace dw::engine::test
