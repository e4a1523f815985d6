/*
 * Reads text-like files, chosen by extension, into a document reading: the text, its class, a
 * label for its source and, for RTF, title, author and creation date. RTF takes its own path,
 * because its bytes must reach the parser undecoded; everything else is converted to UTF-8 first
 * and, for HTML, stripped of markup. Both paths read only the head of the file up to a fixed
 * limit.
 */
#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/read_support.hpp"
#include "documents/reader.hpp"
#include "documents/rtf_text.hpp"
#include "documents/text_extract.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

namespace dw::engine::documents {

namespace {

constexpr std::size_t kReadLimit = 256 * 1024;
// An RTF document may carry megabytes of pictures (a letterhead's logo) before
// its first word; they are skipped, not decoded, so more of it is read.
constexpr std::size_t kRtfReadLimit = 16 * 1024 * 1024;

constexpr std::array<std::string_view, 11> kPlain = {".txt", ".text", ".md",  ".markdown", ".csv", ".tsv",
                                                     ".log", ".rst",  ".org", ".asc",      ".nfo"};
constexpr std::array<std::string_view, 4> kHtml = {".html", ".htm", ".xhtml", ".mht"};

// The list is a template parameter, so arrays of different lengths fit. The comparison is exact:
// the extension needs its dot and lower case.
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
        return oneOf(file.ext, kPlain) || oneOf(file.ext, kHtml) || file.ext == ".rtf" || file.ext == ".ps" ||
               file.ext == ".eps";
    }

    std::string_view failureText() const override { return "The text could not be read."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        if (file.ext == ".rtf") {
            // No toUtf8 here: an RTF file names its own code pages, and converting it beforehand
            // would spoil the 8-bit bytes.
            readRtfFile(readHead(file.path, kRtfReadLimit), out);
            return;
        }
        const std::string raw = readHead(file.path, kReadLimit);
        std::string text = toUtf8(raw);
        if (oneOf(file.ext, kHtml))
            text = textFromHtml(text);
        // The class is worked out before the text is moved away on the next line.
        out.docClass = dating::documentClassOf(text);
        out.text = std::move(text);
        // PostScript is not interpreted; its text is the program source as stored in the file.
        out.textSource = file.ext == ".ps" || file.ext == ".eps" ? "PostScript text" : "document text";
    }

private:
    // An RTF document's text and its info group: title, author, \creatim.
    static void readRtfFile(const std::string& raw, DocumentReading& out)
    {
        RtfDocument rtf = readRtf(raw);
        // A document without a usable \creatim has an empty string here and adds no date.
        if (const auto stamp = dating::parseIsoStamp(rtf.created); stamp && !rtf.created.empty()) {
            out.dates.push_back(dating::stampReading(*stamp, dating::evidence::kMetadataCreated, "document properties",
                                                     dating::confidence::kMedium, 48, "RTF creatim " + rtf.created));
        }
        // Cuts trailing spaces and semicolons, then leading spaces: " Letter; " becomes "Letter".
        // For an empty string the search returns npos, and std::min turns that into a valid start
        // for substr, which would otherwise throw.
        const auto trimmed = [](std::string s) {
            while (!s.empty() && (s.back() == ' ' || s.back() == ';'))
                s.pop_back();
            return s.substr(std::min(s.find_first_not_of(' '), s.size()));
        };
        // A field that is empty after trimming is left out instead of being stored blank.
        if (auto title = trimmed(rtf.title); !title.empty())
            out.fields["title"] = std::move(title);
        if (auto author = trimmed(rtf.author); !author.empty())
            out.fields["author"] = std::move(author);
        out.docClass = dating::documentClassOf(rtf.text);
        out.text = std::move(rtf.text);
        out.textSource = "document text";
    }
};

} // namespace

std::shared_ptr<const Reader> makeTextReader()
{
    return std::make_shared<TextReader>();
}

} // namespace dw::engine::documents
