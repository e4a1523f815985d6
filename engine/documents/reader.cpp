/*
 * Holds the list of readers and runs one file through it. standardReaders builds the list once,
 * after prepareReaders has set up the libraries. readDocument lets the accepting readers add to
 * one shared DocumentReading in list order, so a later reader is handed what earlier ones found.
 */
#include "documents/reader.hpp"

#include <exiv2/exiv2.hpp>
#include <poppler/cpp/poppler-global.h>

#include <mutex>

namespace dw::engine::documents {

namespace {

void quietPoppler(const std::string&, void*) {}

} // namespace

void prepareReaders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The XMP toolkit must be set up before threads use it.
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        poppler::set_debug_error_function(quietPoppler, nullptr);
    });
}

const ReaderList& standardReaders()
{
    static const ReaderList readers = [] {
        prepareReaders();
        return ReaderList{makeImageReader(),  makePdfReader(),   makePdfTextReader(), makeTextReader(),
                          makeOfficeReader(), makeEmailReader(), makeOleReader(),     makeVideoReader(),
                          makeRawReader(),    makeDjvuReader(),  makeOcrReader()};
    }();
    return readers;
}

DocumentReading readDocument(const FileFacts& file, const ReaderList& readers, const std::atomic<bool>& abandon)
{
    DocumentReading out;
    for (const auto& reader : readers) {
        // Checked between readers; what was found so far is returned.
        if (abandon.load(std::memory_order_relaxed))
            break;
        if (!reader->accepts(file))
            continue;
        try {
            reader->read(file, out, abandon);
        } catch (const ReadError& e) {
            // What the reader added before it threw stays in `out`, and the next reader still
            // runs. Other exceptions leave this function.
            out.notes.emplace_back(e.what());
        }
    }
    return out;
}

} // namespace dw::engine::documents
