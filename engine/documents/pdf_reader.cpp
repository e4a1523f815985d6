/*
 * Takes dates, title, author and page count from a PDF's properties through poppler, without
 * touching the page text. XMP metadata and the document information are read separately, so a file
 * can yield one date from each. A file that cannot be opened or is locked ends in a ReadError.
 */
#include "dating/metadata_dates.hpp"
#include "documents/reader.hpp"

#include <poppler/cpp/poppler-document.h>

#include <memory>

namespace dw::engine::documents {

namespace {

using namespace dating;

// Trailing zero bytes and spaces are removed, so a title of only blanks counts as empty and sets
// no field.
std::string utf8(const poppler::ustring& text)
{
    const poppler::byte_array bytes = text.to_utf8();
    std::string out(bytes.begin(), bytes.end());
    while (!out.empty() && (out.back() == '\0' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The value of an XMP property written either as an attribute
// (xmp:CreateDate="…") or as an element (<xmp:CreateDate>…</xmp:CreateDate>).
std::string xmpValue(const std::string& xmp, const std::string& name)
{
    // For xmp:CreateDate="2020-01-02" the search ends just behind the opening quote and returns
    // 2020-01-02. Without a closing quote the element form is tried next.
    const std::string attr = name + "=\"";
    if (auto at = xmp.find(attr); at != std::string::npos) {
        at += attr.size();
        const auto end = xmp.find('"', at);
        if (end != std::string::npos)
            return xmp.substr(at, end - at);
    }
    const std::string open = "<" + name + ">";
    if (auto at = xmp.find(open); at != std::string::npos) {
        at += open.size();
        // The value runs to the next tag, whichever it is; a tag with attributes would not match
        // the search above.
        const auto end = xmp.find('<', at);
        if (end != std::string::npos)
            return xmp.substr(at, end - at);
    }
    return {};
}

class PdfReader final : public Reader {
public:
    std::string_view name() const override { return "pdf"; }

    bool accepts(const FileFacts& file) const override { return file.ext == ".pdf"; }

    void read(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.path.string()));
        if (!doc)
            throw ReadError("The PDF could not be opened.");
        if (doc->is_locked()) {
            // Set before the throw, so the reading already carries the mark when the error leaves
            // this function.
            out.fields["locked"] = "yes";
            throw ReadError("The PDF is protected by a password.");
        }

        const std::string xmp = utf8(doc->metadata());
        for (const char* key : {"xmp:CreateDate", "photoshop:DateCreated"}) {
            const std::string raw = xmpValue(xmp, key);
            if (const auto stamp = parseIsoStamp(raw)) {
                out.dates.push_back(stampReading(*stamp, evidence::kPdfMetadata, "PDF properties (XMP)",
                                                 confidence::kMedium, 55, std::string("XMP ") + key + " " + raw));
                // The first key whose value parses wins; an unreadable creation date still lets
                // the second key be tried.
                break;
            }
        }
        const std::string created = utf8(doc->info_key("CreationDate"));
        if (const auto stamp = parsePdfStamp(created)) {
            out.dates.push_back(stampReading(*stamp, evidence::kPdfMetadata, "PDF properties", confidence::kMedium, 50,
                                             "PDF CreationDate " + created));
        }
        if (std::string title = utf8(doc->info_key("Title")); !title.empty())
            out.fields["title"] = std::move(title);
        if (std::string author = utf8(doc->info_key("Author")); !author.empty())
            out.fields["author"] = std::move(author);
        out.fields["pages"] = std::to_string(doc->pages());
    }
};

} // namespace

std::shared_ptr<const Reader> makePdfReader()
{
    return std::make_shared<PdfReader>();
}

} // namespace dw::engine::documents
