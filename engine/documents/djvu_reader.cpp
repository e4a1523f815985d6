/*
 * Loads djvulibre at run time and uses it for two jobs: reading a document's metadata and hidden
 * text into a DocumentReading, and rendering its pages as grey pixels for a caller's callback.
 * Both begin with open, which waits until the document is decoded. The library works in the
 * background, so a result that is not ready is asked for again after pump has waited for a
 * message. A document whose first pages give no text is marked as a scan instead. The functions in
 * the macro list are reached through lib(), which throws ReadError when the library cannot be
 * loaded.
 */
#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/djvu_pages.hpp"
#include "documents/lazy_library.hpp"
#include "documents/reader.hpp"

#include <libdjvu/ddjvuapi.h>
#include <libdjvu/miniexp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dw::engine::documents {

namespace {

// Bounds the hidden text only; rendering takes its page count from the caller.
constexpr int kPageLimit = 5;
// Tested before a page or an expression is begun, not while a string is added, so the text can end
// somewhat above it.
constexpr std::size_t kTextLimit = 128 * 1024;

// djvulibre, loaded on the first DjVu document: it and what it brings would
// add to every engine and worker start. The functions this reader calls:
#define DW_DJVU_FUNCTIONS(X)                                                                                           \
    X(ddjvu_context_create)                                                                                            \
    X(ddjvu_context_release)                                                                                           \
    X(ddjvu_document_create_by_filename_utf8)                                                                          \
    X(ddjvu_document_job)                                                                                              \
    X(ddjvu_page_job)                                                                                                  \
    X(ddjvu_job_status)                                                                                                \
    X(ddjvu_job_release)                                                                                               \
    X(ddjvu_document_get_anno)                                                                                         \
    X(ddjvu_document_get_pageanno)                                                                                     \
    X(ddjvu_document_get_pagenum)                                                                                      \
    X(ddjvu_document_get_pagetext)                                                                                     \
    X(ddjvu_anno_get_metadata)                                                                                         \
    X(ddjvu_format_create)                                                                                             \
    X(ddjvu_format_release)                                                                                            \
    X(ddjvu_format_set_row_order)                                                                                      \
    X(ddjvu_format_set_y_direction)                                                                                    \
    X(ddjvu_message_peek)                                                                                              \
    X(ddjvu_message_pop)                                                                                               \
    X(ddjvu_message_wait)                                                                                              \
    X(ddjvu_miniexp_release)                                                                                           \
    X(ddjvu_page_create_by_pageno)                                                                                     \
    X(ddjvu_page_get_height)                                                                                           \
    X(ddjvu_page_get_resolution)                                                                                       \
    X(ddjvu_page_get_width)                                                                                            \
    X(ddjvu_page_render)                                                                                               \
    X(miniexp_stringp)                                                                                                 \
    X(miniexp_symbol)                                                                                                  \
    X(miniexp_to_name)                                                                                                 \
    X(miniexp_to_str)

// One pointer per listed function, typed from the header's declaration. decltype does not evaluate
// its operand, so naming a function here creates no link-time need for the library. A function
// added to the list gets its member here and its lookup in lib() together.
struct DjvuLibrary {
#define DW_DJVU_MEMBER(f) decltype(&::f) f = nullptr;
    DW_DJVU_FUNCTIONS(DW_DJVU_MEMBER)
#undef DW_DJVU_MEMBER
};

// Loads the library on the first call and returns the same table afterwards. The statics are set
// up once even when several threads arrive first. A failed load is remembered as null, so later
// calls throw again without another try.
const DjvuLibrary& lib()
{
    static const DjvuLibrary* loaded = []() -> const DjvuLibrary* {
        // Static, so that the library stays loaded for as long as the pointers in api may be
        // called.
        static const LazyLibrary so(DATEWRIGHT_DJVULIBRE_SONAME);
        static DjvuLibrary api;
        bool ok = true;
// resolve stands before && ok, so the remaining names are still looked up after one is missing; a
// single missing name fails the load.
#define DW_DJVU_RESOLVE(f) ok = so.resolve(#f, api.f) && ok;
        DW_DJVU_FUNCTIONS(DW_DJVU_RESOLVE)
#undef DW_DJVU_RESOLVE
        return ok ? &api : nullptr;
    }();
    if (!loaded)
        throw ReadError("DjVu documents cannot be read: the DjVu library is missing.");
    return *loaded;
}

// The initialiser calls lib(), so a missing library throws before any document is touched. ctx can
// still be null, which open checks.
struct Context {
    ddjvu_context_t* ctx = lib().ddjvu_context_create("datewright");
    ~Context()
    {
        if (ctx)
            lib().ddjvu_context_release(ctx);
    }
};

// Declare it after its Context: destructors run in reverse order, so the document is released
// before the context it was made from. The release goes through the document's job because
// djvulibre's ddjvu_document_release is a macro over the bare functions, which would bypass the
// table.
struct Document {
    ddjvu_document_t* doc = nullptr;
    ~Document()
    {
        if (doc)
            lib().ddjvu_job_release(lib().ddjvu_document_job(doc));
    }
};

// Waits for the library's next message and drops what has queued up.
void pump(ddjvu_context_t* ctx)
{
    // The messages serve only as a wake-up. Callers ask for the status or the expression again
    // after each pump, so what a message says is not needed.
    lib().ddjvu_message_wait(ctx);
    while (lib().ddjvu_message_peek(ctx))
        lib().ddjvu_message_pop(ctx);
}

// Opens a document and waits until its structure is decoded.
void open(Context& context, Document& document, const std::filesystem::path& file)
{
    if (!context.ctx)
        throw ReadError("The DjVu document could not be read.");
    document.doc = lib().ddjvu_document_create_by_filename_utf8(context.ctx, file.c_str(), 1);
    if (!document.doc)
        throw ReadError("The DjVu document could not be opened.");
    // Job states are ordered with OK as the first finished one, so >= DDJVU_JOB_OK ends the wait
    // on success, failure and stop alike; the test after the loop picks out the last two.
    while (!(lib().ddjvu_job_status(lib().ddjvu_document_job(document.doc)) >= DDJVU_JOB_OK))
        pump(context.ctx);
    if ((lib().ddjvu_job_status(lib().ddjvu_document_job(document.doc)) >= DDJVU_JOB_FAILED))
        throw ReadError("The DjVu document could not be read; it may be damaged.");
}

// miniexp symbols are unique, so comparing pointers is enough. A page without text gives an empty
// list, not one of these symbols.
bool failed(miniexp_t expr)
{
    return miniexp_symbolp(expr) && (expr == lib().miniexp_symbol("failed") || expr == lib().miniexp_symbol("stopped"));
}

// The strings of a hidden-text expression, a line break after each line and
// paragraph: (line x0 y0 x1 y1 (word … "text") …).
void collectText(miniexp_t expr, std::string& out)
{
    if (!miniexp_consp(expr) || out.size() > kTextLimit)
        return;
    const miniexp_t head = miniexp_car(expr);
    // Skip the element's name and its four coordinates.
    miniexp_t rest = miniexp_cdr(expr);
    for (int i = 0; i < 4 && miniexp_consp(rest); ++i)
        rest = miniexp_cdr(rest);
    for (; miniexp_consp(rest); rest = miniexp_cdr(rest)) {
        const miniexp_t item = miniexp_car(rest);
        if (lib().miniexp_stringp(item)) {
            if (!out.empty() && out.back() != '\n' && out.back() != ' ')
                out += ' ';
            out += lib().miniexp_to_str(item);
        } else {
            collectText(item, out);
        }
    }
    if (miniexp_symbolp(head)) {
        const std::string_view name = lib().miniexp_to_name(head);
        // When a line and the paragraph around it end together, only one break is added, because
        // an existing one is not doubled.
        if (name != "word" && name != "char" && !out.empty() && out.back() != '\n')
            out += '\n';
    }
}

void addCreated(const std::string& text, DocumentReading& out)
{
    // A leading "D:" marks the PDF form of a stamp; other text is tried as ISO.
    auto stamp = text.rfind("D:", 0) == 0 ? dating::parsePdfStamp(text) : dating::parseIsoStamp(text);
    // Eight characters is the length of a bare 19870512, so "1987" or "1987-05" adds no date here
    // even if it parses.
    if (!stamp || text.size() < 8)
        return;
    out.dates.push_back(dating::stampReading(*stamp, dating::evidence::kMetadataCreated, "document properties",
                                             dating::confidence::kMedium, 48, "DjVu CreationDate " + text));
}

// DjVu documents through djvulibre: the document's metadata and the hidden
// text of its first pages.
class DjvuReader final : public GuardedReader {
public:
    std::string_view name() const override { return "djvu"; }

    bool accepts(const FileFacts& file) const override { return file.ext == ".djvu" || file.ext == ".djv"; }

    std::string_view failureText() const override { return "The DjVu document could not be read."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>& abandon) const override
    {
        Context context;
        Document document;
        open(context, document, file.path);
        ddjvu_context_t* ctx = context.ctx;
        ddjvu_document_t* doc = document.doc;

        const int pages = lib().ddjvu_document_get_pagenum(doc);
        if (pages > 0)
            out.fields["pages"] = std::to_string(pages);

        // The document's shared annotations, then the first page's, which is
        // where a single-page document keeps its metadata.
        std::map<std::string, std::string> meta;
        for (int source = 0; source < 2 && pages > 0; ++source) {
            miniexp_t anno;
            // miniexp_dummy means the data has not arrived yet, so the same call is repeated after
            // each pump.
            while ((anno = source == 0 ? lib().ddjvu_document_get_anno(doc, 1)
                                       : lib().ddjvu_document_get_pageanno(doc, 0)) == miniexp_dummy)
                pump(ctx);
            // Missing annotations come back as an empty list and a failure as a symbol. Neither is
            // a pair, so both are passed over without a note.
            if (!miniexp_consp(anno))
                continue;
            for (const char* key : {"CreationDate", "Title", "Author"}) {
                const char* v = lib().ddjvu_anno_get_metadata(anno, lib().miniexp_symbol(key));
                // The shared annotations are read first and keep their values; the page's fill in
                // only what is still lacking. Each string is copied into meta because anno is
                // released below.
                if (v && *v && !meta.count(key))
                    meta[key] = v;
            }
            lib().ddjvu_miniexp_release(doc, anno);
        }
        if (auto it = meta.find("CreationDate"); it != meta.end())
            addCreated(it->second, out);
        if (auto it = meta.find("Title"); it != meta.end())
            out.fields["title"] = it->second;
        if (auto it = meta.find("Author"); it != meta.end())
            out.fields["author"] = it->second;

        std::string text;
        for (int page = 0; page < std::min(pages, kPageLimit) && text.size() < kTextLimit; ++page) {
            // Leaves the loop but keeps the text gathered so far. A relaxed load is enough, since
            // no other data is passed along with the flag.
            if (abandon.load(std::memory_order_relaxed))
                break;
            miniexp_t layer;
            while ((layer = lib().ddjvu_document_get_pagetext(doc, page, "word")) == miniexp_dummy)
                pump(ctx);
            // Tested before collectText, which would take the symbol for an empty page. Text from
            // earlier pages is kept.
            if (failed(layer)) {
                out.notes.emplace_back("Part of the DjVu document's text could not be read.");
                break;
            }
            collectText(layer, text);
            lib().ddjvu_miniexp_release(doc, layer);
        }
        // Without a hidden text layer it is a scan, for the OCR reader.
        if (text.find_first_not_of(" \n") == std::string::npos) {
            // Also reached when the document reports no pages. The class and the text stay unset,
            // while pages, title, author and date are already in place.
            out.fields["scan"] = "yes";
            return;
        }
        // Must come before the move below, which leaves text in an unspecified state.
        out.docClass = dating::documentClassOf(text);
        out.text = std::move(text);
        out.textSource = "DjVu text";
    }
};

} // namespace

// Calls use on the calling thread, one page at a time and in page order. A page that fails to
// decode or has no size is skipped, so use may see fewer pages than were asked for.
void renderDjvuPages(const std::filesystem::path& file, int pages, int dpi, int longestSide,
                     const std::atomic<bool>& abandon, const std::function<bool(const GreyPage&)>& use)
{
    Context context;
    Document document;
    open(context, document, file);
    const int count = std::min(lib().ddjvu_document_get_pagenum(document.doc), pages);
    std::unique_ptr<ddjvu_format_t, void (*)(ddjvu_format_t*)> format(
        lib().ddjvu_format_create(DDJVU_FORMAT_GREY8, 0, nullptr), lib().ddjvu_format_release);
    if (!format)
        return;
    // By default djvulibre stores rows and counts y from the bottom; these two calls make the
    // first row of the buffer the top of the page.
    lib().ddjvu_format_set_row_order(format.get(), 1);
    lib().ddjvu_format_set_y_direction(format.get(), 1);
    for (int i = 0; i < count && !abandon.load(std::memory_order_relaxed); ++i) {
        // As the deleter, this releases the page's job at the end of each round, including the
        // early continues and the return.
        const auto release = [](ddjvu_page_t* p) { lib().ddjvu_job_release(lib().ddjvu_page_job(p)); };
        std::unique_ptr<ddjvu_page_t, decltype(release)> page(lib().ddjvu_page_create_by_pageno(document.doc, i),
                                                              release);
        if (!page)
            continue;
        while (!(lib().ddjvu_job_status(lib().ddjvu_page_job(page.get())) >= DDJVU_JOB_OK))
            pump(context.ctx);
        if ((lib().ddjvu_job_status(lib().ddjvu_page_job(page.get())) >= DDJVU_JOB_FAILED))
            continue;
        const int width = lib().ddjvu_page_get_width(page.get()), height = lib().ddjvu_page_get_height(page.get());
        // Kept at 1 or more because dpi is divided by it below.
        const int resolution = std::max(1, lib().ddjvu_page_get_resolution(page.get()));
        if (width <= 0 || height <= 0)
            continue;
        // For a page of 5000 by 7000 at 600 dpi, a wanted dpi of 300 gives 0.5, but a longestSide
        // of 1750 lowers it to 0.25. The result is 1250 by 1750 pixels, reported as 150 dpi.
        double scale = static_cast<double>(dpi) / resolution;
        scale = std::min(scale, static_cast<double>(longestSide) / std::max(width, height));
        ddjvu_rect_t rect{0, 0, static_cast<unsigned>(std::max(1.0, width * scale)),
                          static_cast<unsigned>(std::max(1.0, height * scale))};
        GreyPage grey;
        grey.width = static_cast<int>(rect.w);
        grey.height = static_cast<int>(rect.h);
        // GREY8 takes one byte per pixel, so rows follow each other without padding.
        grey.stride = grey.width;
        grey.dpi = static_cast<int>(resolution * scale);
        // The cast comes before the product, so a large page is not multiplied in int.
        std::vector<unsigned char> pixels(static_cast<std::size_t>(grey.stride) * grey.height, 0xFF);
        // Nothing drawn (a blank page) leaves it white.
        lib().ddjvu_page_render(page.get(), DDJVU_RENDER_COLOR, &rect, &rect, format.get(),
                                static_cast<unsigned long>(grey.stride), reinterpret_cast<char*>(pixels.data()));
        // Points into pixels, which lives for this round only: use must copy what it wants to
        // keep.
        grey.pixels = pixels.data();
        if (!use(grey))
            return;
    }
}

std::shared_ptr<const Reader> makeDjvuReader()
{
    return std::make_shared<DjvuReader>();
}

} // namespace dw::engine::documents
