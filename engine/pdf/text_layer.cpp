/*
 * Tells whether a PDF has text and makes a text-only PDF from scans by recognising them with
 * tesseract. PDF pages are rendered by poppler and pictures read by leptonica; both end as one
 * list of PIX images, which tesseract's PDF renderer turns into one page each. The resolution
 * stored in each PIX sets the size of its page, so it must be right before recognition starts. The
 * images are freed by hand on each way out.
 */
#include "pdf/pdf.hpp"

#include <leptonica/allheaders.h>
#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <tesseract/baseapi.h>
#include <tesseract/renderer.h>

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace dw::engine::pdf {

namespace {

// Used both for rendering and as the stored resolution, and the two must agree: an A4 width of 595
// points becomes about 2479 pixels, and 2479 / 300 * 72 gives 595 points again.
constexpr int kRenderDpi = 300;

std::unique_ptr<poppler::document> openDocument(const fs::path& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string()));
    if (!doc || doc->is_locked())
        throw PdfError("Cannot read " + file.filename().string() + " for its text layer.");
    return doc;
}

// A page rendered in grey at kRenderDpi.
PIX* renderPage(poppler::document& doc, int index)
{
    // The caller owns the returned PIX and frees it with pixDestroy; null means that the page
    // could not be loaded or drawn.
    std::unique_ptr<poppler::page> page(doc.create_page(index));
    if (!page)
        return nullptr;
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    const poppler::image img = renderer.render_page(page.get(), kRenderDpi, kRenderDpi);
    if (!img.is_valid())
        return nullptr;
    PIX* pix = pixCreate(img.width(), img.height(), 8);
    for (int y = 0; y < img.height(); ++y) {
        // Rows may be padded, so the step from one to the next is bytes_per_row and not the width.
        const auto* row = reinterpret_cast<const unsigned char*>(img.const_data()) + y * img.bytes_per_row();
        for (int x = 0; x < img.width(); ++x)
            pixSetPixel(pix, x, y, row[x]);
    }
    pixSetResolution(pix, kRenderDpi, kRenderDpi);
    return pix;
}

} // namespace

bool hasText(const fs::path& pdf)
{
    auto doc = openDocument(pdf);
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        if (!page)
            continue;
        // Pages holding only spaces and line breaks count as having no text. The first other
        // character settles the answer, so later pages are not read.
        for (char c : page->text().to_utf8())
            if (!std::isspace(static_cast<unsigned char>(c)))
                return true;
    }
    return false;
}

void recogniseTextLayer(const fs::path& in, const fs::path& layerOut)
{
    // The pages, each with the resolution its PDF page is built from.
    std::vector<PIX*> pages;
    // PIX images are not freed by the vector, so each throw after they are loaded has to call this
    // first.
    const auto release = [&] {
        for (PIX*& p : pages)
            pixDestroy(&p);
    };
    if (routeFor(in) == Route::Pdf) {
        auto doc = openDocument(in);
        for (int i = 0; i < doc->pages(); ++i) {
            PIX* pix = renderPage(*doc, i);
            if (!pix) {
                release();
                throw PdfError("Cannot render " + in.filename().string() + " for its text layer.");
            }
            pages.push_back(pix);
        }
    } else {
        // Anything but a TIFF gives null here and is then read as a single picture.
        PIXA* frames = pixaReadMultipageTiff(in.c_str());
        if (frames) {
            // L_CLONE adds a reference to each frame, which keeps it alive when pixaDestroy drops
            // the array.
            for (int i = 0; i < pixaGetCount(frames); ++i)
                pages.push_back(pixaGetPix(frames, i, L_CLONE));
            pixaDestroy(&frames);
        } else if (PIX* one = pixRead(in.c_str())) {
            pages.push_back(one);
        }
        // Without a resolution the page size would be undefined. At 150 dpi a picture 1240 pixels
        // wide gives a page of about 595 points, the width of A4.
        for (PIX* p : pages)
            if (pixGetXRes(p) <= 0) // as imageToPdf reads it
                pixSetResolution(p, 150, 150);
    }
    if (pages.empty())
        throw PdfError("Cannot read " + in.filename().string() + " for its text layer.");

    // One thread, as in the reader workers: tesseract's OpenMP threads only
    // contend with the other work of a busy machine. The OpenMP runtime comes
    // with tesseract, so it is looked up rather than linked.
    using SetThreads = void (*)(int);
    if (auto setThreads = reinterpret_cast<SetThreads>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        setThreads(1);
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        release();
        throw PdfError("Text recognition is not available.");
    }
    api.SetVariable("debug_file", "/dev/null");
    // The renderer adds ".pdf" to the base it is given.
    fs::path base = layerOut;
    // For layer.pdf the renderer gets "layer" and writes layer.pdf, so no rename is needed; for
    // layer.tmp it also writes layer.pdf, which is renamed below.
    base.replace_extension();
    bool ok = true;
    {
        // The last argument asks for text only, without the page images. The block ends the
        // renderer's life, which closes its file before it is renamed.
        tesseract::TessPDFRenderer renderer(base.c_str(), api.GetDatapath(), true);
        ok = renderer.BeginDocument("");
        for (std::size_t i = 0; ok && i < pages.size(); ++i)
            ok = api.ProcessPage(pages[i], static_cast<int>(i), in.c_str(), nullptr, 0, &renderer);
        // EndDocument stands on the left so that it runs even after a page has failed.
        ok = renderer.EndDocument() && ok;
    }
    release();
    const fs::path made = base.string() + ".pdf";
    std::error_code ec;
    if (ok && made != layerOut)
        fs::rename(made, layerOut, ec);
    if (!ok || ec) {
        fs::remove(made, ec);
        throw PdfError("Text recognition failed on " + in.filename().string() + ".");
    }
}

} // namespace dw::engine::pdf
