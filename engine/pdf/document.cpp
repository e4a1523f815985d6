// Reads, changes and writes PDF files with qpdf, and draws additions with cairo and pango.
// Operations that alter a document go through rewrite, which opens the input, lets a callback edit
// it in memory and then saves it to another file. Drawn additions are first made as a separate PDF
// with one page per target page, which stampPages then lays over the document as form objects.
// qpdf reads objects lazily, so source documents must stay open, and input files intact, until the
// output is written; input and output therefore have to be different files. Library errors reach
// the caller as PdfError.
#define POINTERHOLDER_TRANSITION 4
#include "pdf/pdf.hpp"

#include "base/xml_text.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <sys/random.h>
#include <unistd.h>

#include <cmath>
#include <functional>

namespace fs = std::filesystem;

namespace dw::engine::pdf {

namespace {

// Runs `work`, turning qpdf's exceptions into PdfError with a plain text.
template <typename F> auto guarded(const fs::path& file, F&& work)
{
    // The file only lends its name to the message. A PdfError already has a text meant for the
    // user, so it passes unchanged; without the first handler the general one would replace it.
    try {
        return work();
    } catch (const PdfError&) {
        throw;
    } catch (const std::exception&) {
        throw PdfError("Cannot process " + file.filename().string() + " as a PDF.");
    }
}

// The file stays open behind the returned object and is read on demand, also during a later save.
// A null password means that none is offered, so a file that needs one throws QPDFExc here.
std::unique_ptr<QPDF> openPdf(const fs::path& file, const char* password = nullptr)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processFile(file.c_str(), password);
    return pdf;
}

// `configure` runs before write because encryption settings have no effect on a file already
// written.
void save(QPDF& pdf, const fs::path& out, const std::function<void(QPDFWriter&)>& configure = {})
{
    QPDFWriter w(pdf, out.c_str());
    w.setStaticID(false);
    if (configure)
        configure(w);
    w.write();
}

// Returns 48 hexadecimal digits made from 24 random bytes, two digits a byte: 0xA7 gives "a7".
std::string randomPassword()
{
    unsigned char bytes[24];
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop goes on behind those it has.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0)
            throw PdfError("Cannot make a random password.");
        got += static_cast<std::size_t>(n);
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

using Draw = std::function<void(int index, int count, double width, double height, cairo_t*)>;

// Open documents whose objects were copied into the one being written.
using Sources = std::vector<std::unique_ptr<QPDF>>;

// Lays page i of `overlayFile` over page i of `pdf`, scaled to fit its page
// box; the overlay stays open in `keep` until `pdf` is written.
void stampPages(QPDF& pdf, const fs::path& overlayFile, Sources& keep)
{
    QPDFPageDocumentHelper doc(pdf);
    // Moves inherited attributes onto the pages themselves. Otherwise the lookup of /Resources
    // below would miss an inherited dictionary, and the new one put in its place would hide the
    // page's fonts and images.
    doc.pushInheritedAttributesToPage();
    auto pages = doc.getAllPages();
    // The copied forms still take their stream data from this document when `pdf` is saved, which
    // is why the caller holds it in `keep`.
    keep.push_back(openPdf(overlayFile));
    auto stamps = QPDFPageDocumentHelper(*keep.back()).getAllPages();
    // Pages are paired by position, and the shorter document ends the loop; callers that need a
    // stamp on every page must supply as many.
    for (std::size_t i = 0; i < pages.size() && i < stamps.size(); ++i) {
        QPDFObjectHandle form = pdf.copyForeignObject(stamps[i].getFormXObjectForPage());
        QPDFPageObjectHelper& page = pages[i];
        QPDFObjectHandle resources = page.getObjectHandle().getKey("/Resources");
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) {
            xobjects = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
        }
        int suffix = 0;
        // Avoids names already in use: where /DwStamp0 exists, the result is /DwStamp1. This
        // matters when a file is stamped twice or when pages share one resource dictionary.
        const std::string name = resources.getUniqueResourceName("/DwStamp", suffix);
        xobjects.replaceKey(name, form);
        const auto box = page.getMediaBox().getArrayAsRectangle();
        // Gives the drawing operators that fit the form into the media box; the last two flags let
        // it shrink and grow.
        const std::string place = page.placeFormXObject(form, name, box, true, true, true);
        // The old content is enclosed in q and Q, so that a matrix, clip or colour it leaves set
        // cannot shift or hide the stamp. The stamp then gets a pair of its own.
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\nq\n" + place + "\nQ\n"), false);
    }
}

// Draws over every page with cairo: one generated page per page of `pdf`, of
// the same size, laid over it.
void overlayPages(QPDF& pdf, const fs::path& scratch, Sources& keep, const Draw& draw)
{
    QPDFPageDocumentHelper doc(pdf);
    doc.pushInheritedAttributesToPage();
    auto pages = doc.getAllPages();
    const int count = static_cast<int>(pages.size());
    {
        cairo_surface_t* surface = cairo_pdf_surface_create(scratch.c_str(), 100, 100);
        cairo_t* cr = cairo_create(surface);
        for (int i = 0; i < count; ++i) {
            const auto box = pages[i].getMediaBox().getArrayAsRectangle();
            // Taken as differences because a box need not start at zero: from -96 to 842 the
            // height is 938.
            const double w = box.urx - box.llx, h = box.ury - box.lly;
            // The size has to be set before anything is drawn on the page.
            cairo_pdf_surface_set_size(surface, w, h);
            // Undoes whatever `draw` does to the matrix or colour, so the next page starts afresh.
            cairo_save(cr);
            draw(i, count, w, h, cr);
            cairo_restore(cr);
            // Emitted even when `draw` drew nothing, which keeps page i of the overlay matched to
            // page i of the document.
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        // Finishing writes the rest of the file, so write errors show in the status only after it;
        // the status in turn must be read before the surface is destroyed.
        cairo_surface_finish(surface);
        const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        if (!ok)
            throw PdfError("Cannot draw the pages.");
    }
    stampPages(pdf, scratch, keep);
}

// `in` changed by `change`, written to `out`, the overlay drawn in a scratch
// file beside `out` that is removed again.
void rewrite(const fs::path& in, const fs::path& out,
             const std::function<void(QPDF&, const fs::path&, Sources&)>& change)
{
    guarded(in, [&] {
        auto pdf = openPdf(in);
        // The process id and the output's name keep simultaneous runs apart: process 4711 writing
        // a.pdf uses .dw-stamp-4711-a.pdf.
        const fs::path scratch = out.parent_path() /
                                 (".dw-stamp-" + std::to_string(::getpid()) + "-" + out.filename().string());
        // Declared outside the try block so that overlays live past the save.
        Sources keep;
        try {
            change(*pdf, scratch, keep);
            save(*pdf, out);
        } catch (...) {
            // The error_code form does not throw, so the first exception is the one that goes on.
            // Operations that draw nothing make no scratch file, and removing a missing file is no
            // error.
            std::error_code ec;
            fs::remove(scratch, ec);
            throw;
        }
        std::error_code ec;
        fs::remove(scratch, ec);
        return 0;
    });
}

// The caller owns the layout and releases it with g_object_unref. Without a positive width the
// text is not wrapped.
PangoLayout* textLayout(cairo_t* cr, const std::string& text, const std::string& font, double width = -1)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (width > 0) {
        // Pango counts in 1/1024 units: a width of 531 is passed as 543744.
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        // Breaks between words, or inside a word that is too long for a line.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

// Keeps the first eight digits and sets the time to midnight UTC: "2024-03-05" becomes
// "D:20240305000000Z". With fewer than eight digits, as in "2024-03", it returns an empty string,
// and the caller leaves the date alone. The digits are not checked to be a real date.
std::string pdfDate(const std::string& isoDate)
{
    std::string digits;
    for (char c : isoDate)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.size() < 8)
        return {};
    return "D:" + digits.substr(0, 8) + "000000Z";
}

} // namespace

int pageCount(const fs::path& file)
{
    return guarded(file, [&] { return static_cast<int>(openPdf(file)->getAllPages().size()); });
}

// Appends the inputs' pages in the order given. `keepGoing` is asked before each page with the
// number added so far, and once more before writing: inputs of 2 and 3 pages give 0, 1, 2, 3, 4,
// then 5. A false answer stops the merge before `out` is touched.
void merge(const std::vector<fs::path>& inputs, const fs::path& out, const KeepGoing& keepGoing)
{
    if (inputs.empty())
        throw PdfError("There is nothing to merge.");
    QPDF result;
    result.emptyPDF();
    QPDFPageDocumentHelper target(result);
    std::vector<std::unique_ptr<QPDF>> sources; // kept open until written
    int pages = 0;
    for (const auto& input : inputs) {
        guarded(input, [&] {
            sources.push_back(openPdf(input));
            for (auto& page : QPDFPageDocumentHelper(*sources.back()).getAllPages()) {
                if (keepGoing && !keepGoing(pages))
                    throw PdfCancelled();
                // False appends at the end; true would put the page first.
                target.addPage(page, false);
                ++pages;
            }
            return 0;
        });
    }
    if (keepGoing && !keepGoing(pages))
        throw PdfCancelled();
    guarded(out, [&] {
        try {
            save(result, out);
        } catch (...) {
            // A half-written result is removed before the error goes on.
            std::error_code ec;
            fs::remove(out, ec);
            throw;
        }
        return 0;
    });
}

// Page numbers count from zero and include both ends: 2 and 4 copy three pages. The error message
// counts from one, as a reader would, and calls them 3 to 5.
void extractPages(const fs::path& in, int first, int last, const fs::path& out)
{
    guarded(in, [&] {
        auto source = openPdf(in);
        auto pages = QPDFPageDocumentHelper(*source).getAllPages();
        if (first < 0 || last < first || last >= static_cast<int>(pages.size()))
            throw PdfError("Pages " + std::to_string(first + 1) + " to " + std::to_string(last + 1) + " are not in " +
                           in.filename().string() + ".");
        QPDF result;
        result.emptyPDF();
        QPDFPageDocumentHelper target(result);
        for (int i = first; i <= last; ++i)
            target.addPage(pages[i], false);
        save(result, out);
        return 0;
    });
}

// Anything but the two corner names, an empty value included, gives the centre.
NumberPosition numberPositionFrom(const std::string& value)
{
    if (value == "bottom-left")
        return NumberPosition::BottomLeft;
    if (value == "bottom-right")
        return NumberPosition::BottomRight;
    return NumberPosition::BottomCenter;
}

void numberPages(const fs::path& in, const fs::path& out, int first, NumberPosition position)
{
    if (first < 1)
        first = 1;
    rewrite(in, out, [&](QPDF& pdf, const fs::path& scratch, Sources& keep) {
        overlayPages(pdf, scratch, keep, [&](int index, int, double w, double h, cairo_t* cr) {
            // Numbering runs on from `first`: starting at 5, the third page shows 7.
            PangoLayout* layout = textLayout(cr, std::to_string(first + index), "DejaVu Sans 9");
            int tw = 0, th = 0;
            pango_layout_get_pixel_size(layout, &tw, &th);
            const double margin = 28;
            // On a page 595 wide, a number 12 wide starts at 291.5 in the centre, at 28 on the
            // left and at 555 on the right.
            double x = (w - tw) / 2;
            if (position == NumberPosition::BottomLeft)
                x = margin;
            else if (position == NumberPosition::BottomRight)
                x = w - margin - tw;
            cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
            // Cairo's y grows downwards from the top edge, and the text hangs below this point, so
            // its middle lies 28 above the bottom edge.
            cairo_move_to(cr, x, h - margin - th / 2.0);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        });
    });
}

void watermark(const fs::path& in, const fs::path& out, const std::string& text)
{
    if (text.empty())
        throw PdfError("The watermark has no text.");
    rewrite(in, out, [&](QPDF& pdf, const fs::path& scratch, Sources& keep) {
        overlayPages(pdf, scratch, keep, [&](int, int, double w, double h, cairo_t* cr) {
            PangoLayout* layout = textLayout(cr, text, "DejaVu Sans Bold 10");
            int tw = 0, th = 0;
            pango_layout_get_pixel_size(layout, &tw, &th);
            const double diagonal = std::hypot(w, h);
            // Stretches the text to 60 percent of the page's diagonal: on 595 by 842 that is about
            // 619, so text 100 wide is scaled by about 6.2. The inner maximum prevents division by
            // zero for text without width; the outer one stops very long text from vanishing.
            const double scale = std::max(0.1, diagonal * 0.6 / std::max(tw, 1));
            // The order matters: the origin moves to the page's centre, the axes turn to follow
            // the rising diagonal (about 55 degrees on that page), and only then is the scale set.
            // Starting half the text's size back then centres it.
            cairo_translate(cr, w / 2, h / 2);
            cairo_rotate(cr, -std::atan2(h, w));
            cairo_scale(cr, scale, scale);
            cairo_move_to(cr, -tw / 2.0, -th / 2.0);
            cairo_set_source_rgba(cr, 0.6, 0.1, 0.1, 0.28);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        });
    });
}

void certify(const fs::path& in, const fs::path& out, const Certification& cert)
{
    // Height of the strip at the foot of a stamped page, used both to enlarge the page and to
    // place the box.
    constexpr double kBand = 96;
    rewrite(in, out, [&](QPDF& pdf, const fs::path& scratch, Sources& keep) {
        QPDFPageDocumentHelper doc(pdf);
        doc.pushInheritedAttributesToPage();
        auto pages = doc.getAllPages();
        const auto stamped = [&](int index, int count) {
            return cert.pages == CertifyPages::Every || index == count - 1;
        };
        // Has to happen before overlayPages, which takes its page sizes from the media boxes.
        // Without resizing, the white box covers whatever lies at the foot of the page.
        if (cert.resize) {
            const int count = static_cast<int>(pages.size());
            for (int i = 0; i < count; ++i) {
                if (!stamped(i, count))
                    continue;
                auto box = pages[i].getMediaBox(true).getArrayAsRectangle();
                // Lowering the bottom edge adds space while the content keeps its coordinates: a
                // box from 0 to 842 becomes -96 to 842.
                box.lly -= kBand;
                pages[i].getObjectHandle().replaceKey("/MediaBox", QPDFObjectHandle::newArray(box));
                // A crop box left at the old size would hide the added strip.
                pages[i].getObjectHandle().removeKey("/CropBox");
            }
        }
        overlayPages(pdf, scratch, keep, [&](int index, int count, double w, double h, cairo_t* cr) {
            if (!stamped(index, count))
                return;
            // The box is 80 high and ends 8 above the page's edge: on a page 938 high it runs from
            // 850 to 930.
            const double margin = 24, boxH = kBand - 16;
            const double top = h - boxH - 8;
            cairo_rectangle(cr, margin, top, w - 2 * margin, boxH);
            cairo_set_source_rgb(cr, 1, 1, 1);
            // Keeps the rectangle's path, which the stroke below needs for the border.
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.35);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            std::string body = cert.statement;
            std::string signer = cert.name;
            // Name and title share a line, joined by a comma, below the statement; an empty part
            // leaves neither a stray comma nor a blank line.
            if (!cert.title.empty())
                signer += (signer.empty() ? "" : ", ") + cert.title;
            if (!signer.empty())
                body += (body.empty() ? "" : "\n") + signer;
            PangoLayout* layout = textLayout(cr, body, "DejaVu Sans 8.5", w - 2 * margin - 16);
            cairo_move_to(cr, margin + 8, top + 6);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        });
    });
}

void flatten(const fs::path& in, const fs::path& out)
{
    rewrite(in, out, [&](QPDF& pdf, const fs::path&, Sources&) {
        QPDFPageDocumentHelper doc(pdf);
        doc.flattenAnnotations(an_print);
        QPDFObjectHandle root = pdf.getRoot();
        // Removed only after flattening, which still consults the form to draw its fields.
        root.removeKey("/AcroForm");
        for (auto& page : doc.getAllPages()) {
            QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
            if (!annots.isArray())
                continue;
            // Links stay; every other annotation was drawn into the page.
            QPDFObjectHandle kept = QPDFObjectHandle::newArray();
            for (auto& a : annots.aitems())
                if (a.isDictionary() && a.getKey("/Subtype").isNameAndEquals("/Link"))
                    kept.appendItem(a);
            if (kept.getArrayNItems() == 0)
                page.getObjectHandle().removeKey("/Annots");
            else
                page.getObjectHandle().replaceKey("/Annots", kept);
        }
    });
}

// Writes the facts twice, to the Info dictionary and to an XMP packet, since programs may read
// either. An empty fact leaves its Info entry as it was, whereas the packet replaces any earlier
// one as a whole.
void writeMetadata(const fs::path& in, const fs::path& out, const DocumentFacts& facts)
{
    rewrite(in, out, [&](QPDF& pdf, const fs::path&, Sources&) {
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            // The trailer's /Info has to refer to an indirect object.
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        std::string keywords;
        for (const auto& k : facts.keywords)
            keywords += (keywords.empty() ? "" : ", ") + k;
        if (!facts.title.empty())
            info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(facts.title));
        if (!keywords.empty())
            info.replaceKey("/Keywords", QPDFObjectHandle::newUnicodeString(keywords));
        const std::string date = pdfDate(facts.date);
        if (!date.empty())
            info.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));

        std::string xmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                          "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                          " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
        if (!facts.title.empty())
            xmp += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlText(facts.title) +
                   "</rdf:li></rdf:Alt></dc:title>\n";
        // XMP takes the date's text as given, so a date too short for pdfDate, such as "2024-03",
        // still appears here.
        if (!facts.date.empty())
            xmp += "<dc:date><rdf:Seq><rdf:li>" + xmlText(facts.date) +
                   "</rdf:li></rdf:Seq></dc:date>\n"
                   "<xmp:CreateDate>" +
                   xmlText(facts.date) + "</xmp:CreateDate>\n";
        if (!facts.keywords.empty()) {
            xmp += "<dc:subject><rdf:Bag>";
            for (const auto& k : facts.keywords)
                xmp += "<rdf:li>" + xmlText(k) + "</rdf:li>";
            xmp += "</rdf:Bag></dc:subject>\n<pdf:Keywords>" + xmlText(keywords) + "</pdf:Keywords>\n";
        }
        xmp += "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, xmp);
        stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        pdf.getRoot().replaceKey("/Metadata", stream);
    });
}

void addTextLayer(const fs::path& in, const fs::path& layer, const fs::path& out)
{
    // Checked first because stampPages would silently leave the surplus pages without a layer.
    if (pageCount(layer) != pageCount(in))
        throw PdfError("The text layer of " + in.filename().string() + " does not match its pages.");
    rewrite(in, out, [&](QPDF& pdf, const fs::path&, Sources& keep) { stampPages(pdf, layer, keep); });
}

void encrypt(const fs::path& in, const fs::path& out, const Protection& protection)
{
    guarded(in, [&] {
        auto pdf = openPdf(in);
        // The owner password is neither returned nor stored here, so the caller cannot use it to
        // lift the restrictions later.
        const std::string owner = randomPassword();
        const bool free = !protection.lock;
        save(*pdf, out, [&](QPDFWriter& w) {
            // With `lock` set, copying, assembling, annotating, form filling and other changes are
            // denied, while access for screen readers stays on. Printing follows its own switch.
            w.setR6EncryptionParameters(protection.userPassword.c_str(), owner.c_str(), true, free, free, free, free,
                                        free, protection.allowPrinting ? qpdf_r3p_full : qpdf_r3p_none, true);
        });
        return 0;
    });
}

// True both for a file that needs a password to open and for one that opens without but carries
// restrictions. Other failures to read it become a PdfError instead of a false.
bool isEncrypted(const fs::path& file)
{
    return guarded(file, [&] {
        auto pdf = std::make_unique<QPDF>();
        pdf->setSuppressWarnings(true);
        try {
            pdf->processFile(file.c_str());
        } catch (const QPDFExc& e) {
            if (e.getErrorCode() == qpdf_e_password)
                return true;
            throw;
        }
        return pdf->isEncrypted();
    });
}

void unlock(const fs::path& in, const fs::path& out, const std::string& password)
{
    guarded(in, [&] {
        std::unique_ptr<QPDF> pdf;
        try {
            pdf = openPdf(in, password.c_str());
        } catch (const QPDFExc& e) {
            // Only a refused password gets this message; damage and other errors go on to
            // `guarded`.
            if (e.getErrorCode() == qpdf_e_password)
                throw PdfError("The password does not open " + in.filename().string() + ".");
            throw;
        }
        if (!pdf->isEncrypted())
            throw PdfError(in.filename().string() + " has no password to remove.");
        // The writer would otherwise carry the input's encryption over to the output.
        save(*pdf, out, [](QPDFWriter& w) { w.setPreserveEncryption(false); });
        return 0;
    });
}

} // namespace dw::engine::pdf
