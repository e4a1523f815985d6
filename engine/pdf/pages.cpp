/*
 * Writes PDFs through cairo: typeset text, a page of document facts, and pictures at their
 * physical size. Text, HTML and e-mail share one route, in which the input becomes plain text or
 * Pango markup and is then laid out line by line on A4 pages. Pictures are decoded by leptonica or
 * libheif into frames, and each frame becomes a page of its own size. Each writer draws first and
 * calls finishSurface() last, because write errors are checked only there.
 */
#include "pdf/pdf.hpp"

#include "pdf/markup.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <leptonica/allheaders.h>
#include <libheif/heif.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace dw::engine::pdf {

namespace {

constexpr double kA4Width = 595.276, kA4Height = 841.89, kMargin = 56.7;

struct Surface {
    cairo_surface_t* s;
    explicit Surface(cairo_surface_t* surface) : s(surface) {}
    ~Surface() { cairo_surface_destroy(s); }
};
struct Context {
    cairo_t* c;
    explicit Context(cairo_surface_t* s) : c(cairo_create(s)) {}
    ~Context() { cairo_destroy(c); }
};

// Cairo completes the file during finish, so the status is read after it. The callers end their
// drawing context first and keep the surface alive until this returns.
void finishSurface(cairo_surface_t* surface, const fs::path& out)
{
    cairo_surface_finish(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        throw PdfError("Cannot write " + out.filename().string() + ": " +
                       cairo_status_to_string(cairo_surface_status(surface)) + ".");
}

// Lays `text` (pango markup when `isMarkup`) out line by line over as many
// pages as it needs.
void flowText(cairo_surface_t* surface, cairo_t* cr, const std::string& text, const char* font, bool isMarkup = false)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_width(layout, static_cast<int>((kA4Width - 2 * kMargin) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (isMarkup)
        pango_layout_set_markup(layout, text.data(), static_cast<int>(text.size()));
    else
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

    const double bottom = kA4Height - kMargin;
    double offset = 0; // layout y of the current page's top
    bool first = true;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        const double top = logical.y / double(PANGO_SCALE);
        const double height = logical.height / double(PANGO_SCALE);
        // The layout is one tall column cut into pages at 785.19. A line with top 720 and height
        // 14 would end at 56.7 + 720 + 14 = 790.7, so it opens a new page and offset becomes 720.
        // The test on first keeps an overly tall first line from leaving a blank page before it.
        if (!first && kMargin + top - offset + height > bottom) {
            cairo_show_page(cr);
            offset = top;
        }
        first = false;
        const double baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
        // Pango draws a line from its baseline, not its top. In the example, a baseline of 731
        // lands at 56.7 + 11 = 67.7 on the new page.
        cairo_move_to(cr, kMargin + logical.x / double(PANGO_SCALE), kMargin + baseline - offset);
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(it));
    } while (pango_layout_iter_next_line(it));
    // The last page is still open here; typeset() emits it with its own cairo_show_page().
    pango_layout_iter_free(it);
    g_object_unref(layout);
    (void)surface;
}

// The primary picture of a HEIF file (as a phone's camera writes it), turned
// the way its file says; nullptr when it cannot be decoded.
PIX* heifPicture(const fs::path& file)
{
    // Runs once per process and the outcome is kept, so after a failed start every later call
    // returns nullptr.
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    if (!initialised)
        return nullptr;
    std::unique_ptr<heif_context, void (*)(heif_context*)> ctx(heif_context_alloc(), heif_context_free);
    if (heif_context_read_from_file(ctx.get(), file.c_str(), nullptr).code != heif_error_Ok)
        return nullptr;
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(ctx.get(), &rawHandle).code != heif_error_Ok)
        return nullptr;
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(rawHandle, heif_image_handle_release);
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code !=
        heif_error_Ok)
        return nullptr;
    std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, heif_image_release);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* data = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!data || w <= 0 || h <= 0)
        return nullptr;
    PIX* pix = pixCreate(w, h, 32);
    l_uint32* dst = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < h; ++y) {
        // stride counts bytes and may exceed 3 * w because of padding, while wpl counts 32-bit
        // words. Leptonica keeps red in the top byte, so pure red becomes 0xff0000ff.
        const std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x)
            dst[y * wpl + x] = (l_uint32(row[3 * x]) << 24) | (l_uint32(row[3 * x + 1]) << 16) |
                               (l_uint32(row[3 * x + 2]) << 8) | 0xff;
    }
    return pix;
}

// A file that cannot be opened gives an empty string, which makes imageToPdf() attach no JPEG
// data.
std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

// The match is exact: an empty or unknown value, or "Small" with a capital, gives Balanced.
Quality qualityFrom(const std::string& value)
{
    if (value == "small")
        return Quality::Small;
    if (value == "max")
        return Quality::Max;
    return Quality::Balanced;
}

namespace {

void typeset(const std::string& text, const fs::path& out, bool isMarkup)
{
    Surface surface(cairo_pdf_surface_create(out.c_str(), kA4Width, kA4Height));
    {
        Context cr(surface.s);
        cairo_set_source_rgb(cr.c, 0, 0, 0);
        // An empty text is laid out as one space and yields a single blank page.
        flowText(surface.s, cr.c, text.empty() ? std::string(" ") : text, "DejaVu Sans 10.5", isMarkup);
        cairo_show_page(cr.c);
    }
    finishSurface(surface.s, out);
}

} // namespace

void typesetText(const std::string& text, const fs::path& out)
{
    typeset(text, out, false);
}

void typesetHtml(const std::string& html, const fs::path& out)
{
    typeset(markup::fromHtml(html), out, true);
}

void typesetEmail(const fs::path& eml, const fs::path& out)
{
    typeset(markup::fromEmail(eml), out, true);
}

void metadataPage(const DocumentFacts& facts, const fs::path& out)
{
    Surface surface(cairo_pdf_surface_create(out.c_str(), kA4Width, kA4Height));
    {
        Context cr(surface.s);
        cairo_set_source_rgb(cr.c, 0, 0, 0);
        std::string markup = "<span size='16pt' weight='bold'>" +
                             std::string(g_markup_escape_text(facts.title.c_str(), -1)) + "</span>\n\n";
        // An empty value leaves out its line, label included. Values are escaped because the page
        // is set as markup, where a bare & or < would break the parse.
        const auto row = [&](const char* label, const std::string& value) {
            if (value.empty())
                return;
            gchar* escaped = g_markup_escape_text(value.c_str(), -1);
            markup += std::string("<b>") + label + "</b>  " + escaped + "\n";
            g_free(escaped);
        };
        row("Date", facts.date);
        row("Found in", facts.source);
        row("Original name", facts.originalName);
        std::string keywords;
        for (const auto& k : facts.keywords)
            keywords += (keywords.empty() ? "" : ", ") + k;
        row("Keywords", keywords);

        PangoLayout* layout = pango_cairo_create_layout(cr.c);
        PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 11");
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        pango_layout_set_width(layout, static_cast<int>((kA4Width - 2 * kMargin) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_markup(layout, markup.c_str(), -1);
        cairo_move_to(cr.c, kMargin, kMargin);
        pango_cairo_show_layout(cr.c, layout);
        g_object_unref(layout);
        cairo_show_page(cr.c);
    }
    finishSurface(surface.s, out);
}

void imageToPdf(const fs::path& image, const fs::path& out)
{
    PIXA* frames = nullptr;
    const std::string ext = [&] {
        std::string e = image.extension().string();
        for (auto& ch : e)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return e;
    }();
    const bool jpeg = ext == ".jpg" || ext == ".jpeg";
    if (ext == ".tif" || ext == ".tiff")
        frames = pixaReadMultipageTiff(image.c_str());
    if (ext == ".heic" || ext == ".heif" || ext == ".hif") {
        PIX* one = heifPicture(image);
        if (!one)
            throw PdfError("Cannot read the image " + image.filename().string() + ".");
        frames = pixaCreate(1);
        pixaAddPix(frames, one, L_INSERT);
    }
    // Reached by every format not handled above, and by a TIFF that the multipage reader could not
    // read; a HEIF failure has already thrown. L_INSERT hands the picture over to frames, which
    // then frees it.
    if (!frames) {
        PIX* one = pixRead(image.c_str());
        if (!one)
            throw PdfError("Cannot read the image " + image.filename().string() + ".");
        frames = pixaCreate(1);
        pixaAddPix(frames, one, L_INSERT);
    }
    const std::string jpegBytes = jpeg ? readAll(image) : std::string();

    Surface surface(cairo_pdf_surface_create(out.c_str(), kA4Width, kA4Height));
    const int n = pixaGetCount(frames);
    for (int i = 0; i < n; ++i) {
        // L_CLONE adds a reference, so pix and frames each release their own.
        PIX* pix = pixaGetPix(frames, i, L_CLONE);
        PIX* rgb = pixConvertTo32(pix);
        const int w = pixGetWidth(rgb), h = pixGetHeight(rgb);
        int xres = pixGetXRes(pix), yres = pixGetYRes(pix);
        // Without a stated resolution 150 dpi is assumed: 1500 pixels then make 1500 * 72 / 150 =
        // 720 points. Pictures from heifPicture() take this path, as it sets none.
        if (xres <= 0)
            xres = 150;
        if (yres <= 0)
            yres = xres;
        const double pageW = w * 72.0 / xres, pageH = h * 72.0 / yres;
        // The size applies to the page about to be drawn, so it has to be set before anything is
        // painted on it.
        cairo_pdf_surface_set_size(surface.s, pageW, pageH);

        Surface img(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
        cairo_surface_flush(img.s);
        unsigned char* data = cairo_image_surface_get_data(img.s);
        const int stride = cairo_image_surface_get_stride(img.s);
        const l_uint32* src = pixGetData(rgb);
        const int wpl = pixGetWpl(rgb);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < w; ++x) {
                const l_uint32 p = src[y * wpl + x]; // RRGGBBAA
                // Cairo's RGB24 wants 0x00RRGGBB: 0x112233ff shifted right by 8 becomes
                // 0x00112233.
                row[x] = (p >> 8) & 0xffffff;
            }
        }
        cairo_surface_mark_dirty(img.s);
        // With the file's JPEG bytes attached, cairo can put them into the PDF as they are instead
        // of compressing the pixels again. Cairo takes over the copy and frees it through g_free
        // when it is done with it.
        if (!jpegBytes.empty() && n == 1) {
            auto* copy = static_cast<unsigned char*>(g_memdup2(jpegBytes.data(), jpegBytes.size()));
            cairo_surface_set_mime_data(img.s, CAIRO_MIME_TYPE_JPEG, copy, jpegBytes.size(), g_free, copy);
        }
        {
            Context cr(surface.s);
            // Scales pixels to points so that the picture fills the page: for 1500 pixels on 720
            // points the factor is 0.48.
            cairo_scale(cr.c, pageW / w, pageH / h);
            cairo_set_source_surface(cr.c, img.s, 0, 0);
            cairo_paint(cr.c);
            cairo_show_page(cr.c);
        }
        pixDestroy(&rgb);
        pixDestroy(&pix);
    }
    pixaDestroy(&frames);
    finishSurface(surface.s, out);
}

} // namespace dw::engine::pdf
