#pragma once

#include "dating/reading.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::documents {

// What the walk learnt of a file before anything reads it.
struct FileFacts {
    std::filesystem::path path;
    std::string name; // file name with extension
    std::string ext;  // lower-case extension with its dot (".jpg"), or empty
    std::uint64_t size = 0;
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t btimeNs = 0; // birth time; 0 when the file system does not keep it
};

// What the content of a file says.
struct DocumentReading {
    std::vector<dating::DateReading> dates;
    // Token values the document supplies: "title", "author", "camera", "pages"…
    std::map<std::string, std::string> fields;
    // Set by a reader that recognises the document beyond its extension.
    std::string docClass;
    // Why part of the content could not be read; the file is still named.
    std::vector<std::string> notes;
    // The document's text as far as it was read, for the date finder, and
    // what it is ("PDF text", "document text"…).
    std::string text;
    std::string textSource;
};

// A reader that cannot make sense of a file. The text is for the user.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One reader per kind of document. Readers are shared by the worker threads, so
// `read` must be safe to call concurrently for different files. A long reader
// checks `abandon` where it can and returns early once it is set.
class Reader {
public:
    virtual ~Reader() = default;
    virtual std::string_view name() const = 0;
    virtual bool accepts(const FileFacts& file) const = 0;
    // Adds what it finds to `out`; throws ReadError for content it cannot read.
    virtual void read(const FileFacts& file, DocumentReading& out, const std::atomic<bool>& abandon) const = 0;
};

// A reader whose unexpected failures (anything but ReadError) become a
// ReadError with its own text for the user.
class GuardedReader : public Reader {
public:
    void read(const FileFacts& file, DocumentReading& out, const std::atomic<bool>& abandon) const final
    {
        try {
            readFile(file, out, abandon);
        } catch (const ReadError&) {
            throw;
        } catch (const std::exception&) {
            throw ReadError(std::string(failureText()));
        }
    }

protected:
    virtual std::string_view failureText() const = 0;
    virtual void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>& abandon) const = 0;
};

using ReaderList = std::vector<std::shared_ptr<const Reader>>;

// Photos and images through libexiv2.
std::shared_ptr<const Reader> makeImageReader();
// PDF documents through poppler-cpp: the Info dictionary and the XMP packet.
std::shared_ptr<const Reader> makePdfReader();
// The text layer of a PDF's first pages through poppler-cpp.
std::shared_ptr<const Reader> makePdfTextReader();
// Plain text, Markdown, CSV, HTML and RTF.
std::shared_ptr<const Reader> makeTextReader();
// OOXML, OpenDocument (zipped and flat), EPUB, FictionBook and Krita files
// through libzip and expat.
std::shared_ptr<const Reader> makeOfficeReader();
// E-mail messages (.eml) through GMime.
std::shared_ptr<const Reader> makeEmailReader();
// Outlook messages (.msg) and binary Word, Excel and PowerPoint files through libgsf.
std::shared_ptr<const Reader> makeOleReader();
// Video containers through libavformat: their creation or recording time.
std::shared_ptr<const Reader> makeVideoReader();
// Camera raw files libexiv2 does not read (CR3, IIQ, X3F…) through LibRaw.
std::shared_ptr<const Reader> makeRawReader();
// DjVu documents through djvulibre: metadata and hidden text.
std::shared_ptr<const Reader> makeDjvuReader();
// Scanned PDFs and pictures of documents through tesseract; runs after the
// readers above, on files they found no text in.
std::shared_ptr<const Reader> makeOcrReader();
// The folder of the OCR cache (entries named by content hash); empty when
// there is no home or cache folder.
std::filesystem::path ocrCacheFolder();
// The OCR setting; on until told otherwise.
void setOcrEnabled(bool on);
bool ocrEnabled();

// The readers a scan uses, in the order they are tried. Every reader that
// accepts a file reads it.
const ReaderList& standardReaders();

// Once per process, before readers run on several threads.
void prepareReaders();

// Runs every accepting reader; ReadError becomes a note.
DocumentReading readDocument(const FileFacts& file, const ReaderList& readers, const std::atomic<bool>& abandon);

} // namespace dw::engine::documents
