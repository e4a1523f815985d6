#include "dating/evidence.hpp"
#include "documents/reader.hpp"
#include "documents/text_extract.hpp"

#include <array>
#include <fstream>
#include <string>

namespace dw::engine::documents {

namespace {

constexpr std::size_t kReadLimit = 256 * 1024;

constexpr std::array<std::string_view, 11> kPlain = {".txt", ".text", ".md", ".markdown", ".csv", ".tsv",
                                                     ".log", ".rst", ".org", ".asc", ".nfo"};
constexpr std::array<std::string_view, 4> kHtml = {".html", ".htm", ".xhtml", ".mht"};

bool oneOf(std::string_view ext, const auto& list)
{
    for (auto e : list) {
        if (ext == e)
            return true;
    }
    return false;
}

class TextReader final : public GuardedReader {
public:
    std::string_view name() const override { return "text"; }

    bool accepts(const FileFacts& file) const override
    {
        return oneOf(file.ext, kPlain) || oneOf(file.ext, kHtml) || file.ext == ".rtf" || file.ext == ".ps"
            || file.ext == ".eps";
    }

    std::string_view failureText() const override { return "The text could not be read."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        std::ifstream in(file.path, std::ios::binary);
        if (!in)
            throw ReadError("The file could not be opened.");
        std::string raw(kReadLimit, '\0');
        in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
        raw.resize(static_cast<std::size_t>(in.gcount()));
        std::string text = toUtf8(raw);
        if (file.ext == ".rtf")
            text = textFromRtf(text);
        else if (oneOf(file.ext, kHtml))
            text = textFromHtml(text);
        out.docClass = dating::documentClassOf(text);
        out.text = std::move(text);
        out.textSource = file.ext == ".ps" || file.ext == ".eps" ? "PostScript text" : "document text";
    }
};

} // namespace

std::shared_ptr<const Reader> makeTextReader()
{
    return std::make_shared<TextReader>();
}

} // namespace dw::engine::documents
