/*
 * Extracts the text layer of a PDF page by page and classifies the document from it. A file with
 * no visible characters in the pages read is marked as a scan instead of getting text. Reading
 * goes beyond the first pages only while it is still worthwhile.
 */
#include "dating/evidence.hpp"
#include "documents/reader.hpp"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>

namespace dw::engine::documents {

namespace {

constexpr int kFirstPages = 2;
// Comes on top of the first pages, so at most eight pages are read.
constexpr int kMorePages = 6;
constexpr std::size_t kTextLimit = 128 * 1024;

// A page that cannot be created gives empty text, and the others are still read.
std::string pageText(poppler::document& doc, int index)
{
    std::unique_ptr<poppler::page> page(doc.create_page(index));
    if (!page)
        return {};
    const poppler::byte_array bytes = page->text(page->page_rect(), poppler::page::physical_layout).to_utf8();
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// The text layer of a PDF: the first pages, and further pages only while no
// date has been found.
class PdfTextReader final : public GuardedReader {
public:
    std::string_view name() const override { return "pdf_text"; }

    bool accepts(const FileFacts& file) const override { return file.ext == ".pdf"; }

    std::string_view failureText() const override { return "The PDF text could not be read."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>& abandon) const override
    {
        std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.path.string()));
        if (!doc || doc->is_locked())
            return; // the properties reader says why
        const int pages = doc->pages();
        std::string text;
        int read = 0;
        for (; read < pages && read < kFirstPages; ++read) {
            text += pageText(*doc, read);
            text += '\n';
        }
        // The date search covers all text gathered so far, so a date on page one stops this loop
        // at once. The abandon flag only asks for a stop and guards no other data, so relaxed
        // ordering is enough.
        while (read < pages && read < kFirstPages + kMorePages && text.size() < kTextLimit &&
               !abandon.load(std::memory_order_relaxed) && dating::findDates(text).empty()) {
            text += pageText(*doc, read++);
            text += '\n';
        }
        if (text.size() > kTextLimit)
            text.resize(kTextLimit);
        // The text is never quite empty once a page was read, since a line break follows each one;
        // blankness has to be tested by character.
        bool blank = true;
        for (char c : text) {
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') {
                blank = false;
                break;
            }
        }
        if (blank) {
            out.fields["scan"] = "yes";
            return;
        }
        if (out.docClass.empty())
            out.docClass = dating::documentClassOf(text);
        out.text = std::move(text);
        out.textSource = "PDF text";
    }
};

} // namespace

std::shared_ptr<const Reader> makePdfTextReader()
{
    return std::make_shared<PdfTextReader>();
}

} // namespace dw::engine::documents
