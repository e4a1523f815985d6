#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Making and changing PDF files: generated pages (cairo and pango), structure,
// overlays, merging and encryption (libqpdf), Office conversion (LibreOffice
// headless) and PDF/A or downsampling (Ghostscript, a separate program). Every
// function writes a new file and never changes its input.
namespace dw::engine::pdf {

// A failure; the text is for the user and never holds a password.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Long work asked to stop; nothing was written under the output's name.
class PdfCancelled : public PdfError {
public:
    PdfCancelled() : PdfError("Stopped.") {}
};

// Asked between steps of long work (a page merged, a program's wait) with
// the pages done so far; false stops the work with PdfCancelled.
using KeepGoing = std::function<bool(int pagesDone)>;

// How a conversion trades size for fidelity: small downsamples images to
// 150 dpi and compresses them as JPEG; balanced keeps the converter's
// defaults; max keeps every image without loss.
enum class Quality { Small, Balanced, Max };
// "small", "max"; anything else (also a missing value) is balanced.
Quality qualityFrom(const std::string& value);

// --- generated pages ------------------------------------------------------

// Plain UTF-8 text typeset on A4 pages.
void typesetText(const std::string& text, const std::filesystem::path& out);
// An HTML page typeset on A4 pages: its headings, paragraphs, lists, tables
// and emphasis, without its scripts, styles and pictures.
void typesetHtml(const std::string& html, const std::filesystem::path& out);
// An e-mail typeset on A4 pages: its header block, its text and the names of
// its attachments.
void typesetEmail(const std::filesystem::path& eml, const std::filesystem::path& out);
// One page per image (every frame of a TIFF, the primary picture of a HEIF
// file), each at the image's own resolution; a JPEG is embedded as it stands.
void imageToPdf(const std::filesystem::path& image, const std::filesystem::path& out);

struct DocumentFacts {
    std::string title;
    std::string date;   // the found date, "yyyy-MM-dd"; may be empty
    std::string source; // where the date was found
    std::string originalName;
    std::vector<std::string> keywords;
};
// A one-page A4 description of a document.
void metadataPage(const DocumentFacts& facts, const std::filesystem::path& out);

// --- structure --------------------------------------------------------------

int pageCount(const std::filesystem::path& file);

// `inputs` one after another.
void merge(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& out,
           const KeepGoing& keepGoing = {});

enum class NumberPosition { BottomCenter, BottomLeft, BottomRight };
// "bottom-left", "bottom-right"; anything else is the centre.
NumberPosition numberPositionFrom(const std::string& value);
// Page numbers from `first` (values below 1 start at 1).
void numberPages(const std::filesystem::path& in, const std::filesystem::path& out, int first, NumberPosition position);

// A diagonal text across every page, under nothing and over the content.
void watermark(const std::filesystem::path& in, const std::filesystem::path& out, const std::string& text);

enum class CertifyPages { Every, Last };
struct Certification {
    std::string statement, name, title;
    CertifyPages pages = CertifyPages::Every;
    bool resize = false; // grow the pages at the bottom to make room instead of covering them
};
void certify(const std::filesystem::path& in, const std::filesystem::path& out, const Certification& cert);

// Form fields and annotations drawn into the page content, the form removed.
void flatten(const std::filesystem::path& in, const std::filesystem::path& out);

// Info dictionary and XMP: title, the document's date, keywords.
void writeMetadata(const std::filesystem::path& in, const std::filesystem::path& out, const DocumentFacts& facts);

// --- text layer ---------------------------------------------------------------

// Recognises every page of a scanned PDF or a picture (each frame of a TIFF)
// with tesseract and writes its invisible text alone, one page per page, of
// the same size.
void recogniseTextLayer(const std::filesystem::path& in, const std::filesystem::path& layerOut);
// `layer`'s pages laid over `in`'s, so that the text can be searched and
// copied while the pages look as they did.
void addTextLayer(const std::filesystem::path& in, const std::filesystem::path& layer,
                  const std::filesystem::path& out);
// Whether any page of the PDF has text of its own.
bool hasText(const std::filesystem::path& pdf);

// The documents a compound PDF holds, as page ranges [first, last] from 0:
// a new one starts where the pages' own numbering starts again (a short
// line at the top or bottom such as "1 of 3", "1/3" or "Seite 1 von 3",
// after a page that ended its numbering or before one that goes on with it)
// or where the page size or orientation changes. One range when none is found.
std::vector<std::pair<int, int>> compoundParts(const std::filesystem::path& pdf);
// Pages [first, last] of `in`.
void extractPages(const std::filesystem::path& in, int first, int last, const std::filesystem::path& out);

struct Protection {
    std::string userPassword; // empty: opens without one
    bool allowPrinting = true;
    bool lock = false; // no changes, copying or form filling
};
// AES-256 with a random owner password made for this file alone.
void encrypt(const std::filesystem::path& in, const std::filesystem::path& out, const Protection& protection);
// Whether the PDF is encrypted (also one that opens without a password).
bool isEncrypted(const std::filesystem::path& file);
// A copy without encryption, opened with `password` (the user's or the
// owner's). A wrong password throws PdfError, whose text never holds it.
void unlock(const std::filesystem::path& in, const std::filesystem::path& out, const std::string& password);

// --- Ghostscript --------------------------------------------------------------

// A PDF/A-2b copy.
void toPdfA(const std::filesystem::path& in, const std::filesystem::path& out);
// Images above `dpi` downsampled to it and compressed as JPEG.
void downsample(const std::filesystem::path& in, const std::filesystem::path& out, int dpi, int jpegQuality,
                const KeepGoing& keepGoing = {});
// Images downsampled step by step until the file is at most `maxBytes`.
// Returns false (and writes the smallest try) when it cannot get there.
bool fitSize(const std::filesystem::path& in, const std::filesystem::path& out, std::uintmax_t maxBytes,
             const KeepGoing& keepGoing = {});

// --- LibreOffice ------------------------------------------------------------

struct OfficeOptions {
    std::filesystem::path program = "/usr/bin/soffice";
    int workers = 2;
    std::chrono::milliseconds timeout{std::chrono::seconds(120)};
    std::filesystem::path profiles; // empty: a private temporary folder
};

// A few LibreOffice workers, each with a profile of its own that is made once
// and kept, so that only the first conversion of a worker pays for it. A
// conversion that crashes or outlives the time-out is killed and costs only
// its own file. Thread-safe.
class OfficePool {
public:
    explicit OfficePool(OfficeOptions options = {});
    ~OfficePool();
    OfficePool(const OfficePool&) = delete;
    OfficePool& operator=(const OfficePool&) = delete;

    void convert(const std::filesystem::path& in, const std::filesystem::path& out,
                 Quality quality = Quality::Balanced);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// --- what converts ------------------------------------------------------------

enum class Route { None, Pdf, Office, Image, Text, Html, Email };
// By extension (case-insensitive).
Route routeFor(const std::filesystem::path& file);

struct TypeGroup {
    std::string label;
    std::vector<std::string> extensions;
};
// Exactly the types routeFor converts, grouped.
const std::vector<TypeGroup>& convertibleTypes();

} // namespace dw::engine::pdf
