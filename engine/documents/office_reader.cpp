#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/reader.hpp"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dw::engine::documents {

namespace {

// No single part is read past this many bytes, whatever its header claims.
constexpr zip_uint64_t kPartLimit = 8 * 1024 * 1024;
constexpr std::size_t kTextLimit = 128 * 1024;
constexpr int kSlideLimit = 20;

constexpr std::array<std::string_view, 12> kExtensions = {".docx", ".docm", ".dotx", ".xlsx", ".xlsm", ".pptx",
                                                          ".pptm", ".odt",  ".ods",  ".odp",  ".ott", ".epub"};

struct Archive {
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

std::optional<std::string> readPart(zip_t* zip, const char* name)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name, 0, &st) != 0)
        return std::nullopt;
    zip_file_t* f = zip_fopen(zip, name, 0);
    if (!f)
        return std::nullopt;
    std::string data;
    char buf[16384];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) {
        data.append(buf, static_cast<std::size_t>(n));
        if (data.size() >= kPartLimit)
            break;
    }
    zip_fclose(f);
    return data;
}

// The text of an XML part: character data of the elements that hold text,
// with a line break at the end of each paragraph-like element.
struct TextCollector {
    std::string text;
    int inText = 0;
    bool full = false;

    static std::string_view local(const char* name)
    {
        const char* colon = std::strrchr(name, ':');
        return colon ? colon + 1 : name;
    }
    static bool textElement(std::string_view n) { return n == "t" || n == "p" || n == "h" || n == "span" || n == "s" || n == "v"; }
    static bool breakElement(std::string_view n)
    {
        return n == "p" || n == "h" || n == "tr" || n == "row" || n == "br" || n == "tab" || n == "line-break"
            || n == "div" || n == "li" || n == "title" || n == "h1" || n == "h2" || n == "h3" || n == "si";
    }
};

void XMLCALL startElement(void* data, const char* name, const char**)
{
    auto* c = static_cast<TextCollector*>(data);
    const auto n = TextCollector::local(name);
    if (n == "t" || n == "p" || n == "h" || n == "span" || n == "v" || n == "a" || n == "td")
        ++c->inText;
    if (n == "tab" || n == "s")
        c->text += ' ';
}

void XMLCALL endElement(void* data, const char* name)
{
    auto* c = static_cast<TextCollector*>(data);
    const auto n = TextCollector::local(name);
    if (n == "t" || n == "p" || n == "h" || n == "span" || n == "v" || n == "a" || n == "td")
        c->inText = std::max(0, c->inText - 1);
    if (TextCollector::breakElement(n))
        c->text += '\n';
    else if (n == "c" || n == "tc" || n == "table-cell")
        c->text += ' ';
}

void XMLCALL characters(void* data, const char* s, int len)
{
    auto* c = static_cast<TextCollector*>(data);
    if (c->inText > 0 && !c->full) {
        c->text.append(s, static_cast<std::size_t>(len));
        if (c->text.size() > kTextLimit)
            c->full = true;
    }
}

// `whole` tells whether the part parsed to its end; a part cut at the size
// limit or a broken one does not.
std::string xmlText(const std::string& xml, bool* whole = nullptr)
{
    TextCollector collector;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &collector);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetCharacterDataHandler(parser, characters);
    const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (whole)
        *whole = parsed || collector.full;
    return collector.text;
}

// Simple element values of a metadata part, by local name.
struct FieldCollector {
    std::map<std::string, std::string> values;
    std::string current;
    std::string text;
};

void XMLCALL fieldStart(void* data, const char* name, const char**)
{
    auto* c = static_cast<FieldCollector*>(data);
    c->current = std::string(TextCollector::local(name));
    c->text.clear();
}

void XMLCALL fieldEnd(void* data, const char* name)
{
    auto* c = static_cast<FieldCollector*>(data);
    const std::string n(TextCollector::local(name));
    if (n == c->current && !c->text.empty() && !c->values.count(n))
        c->values[n] = c->text;
    c->current.clear();
    c->text.clear();
}

void XMLCALL fieldChars(void* data, const char* s, int len)
{
    auto* c = static_cast<FieldCollector*>(data);
    if (!c->current.empty() && c->text.size() < 4096)
        c->text.append(s, static_cast<std::size_t>(len));
}

std::map<std::string, std::string> xmlFields(const std::string& xml)
{
    FieldCollector collector;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &collector);
    XML_SetElementHandler(parser, fieldStart, fieldEnd);
    XML_SetCharacterDataHandler(parser, fieldChars);
    XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    XML_ParserFree(parser);
    return std::move(collector.values);
}

void addCreated(const std::string& raw, const char* label, DocumentReading& out)
{
    const auto stamp = dating::parseIsoStamp(raw);
    if (!stamp)
        return;
    out.dates.push_back(dating::stampReading(*stamp, dating::evidence::kMetadataCreated, "document properties",
                                             dating::confidence::kMedium, 48, std::string(label) + " " + raw));
}

// Word, Excel and PowerPoint files, OpenDocument files and EPUB books: the
// created date of their properties and their body text.
class OfficeReader final : public GuardedReader {
public:
    std::string_view name() const override { return "office"; }

    bool accepts(const FileFacts& file) const override
    {
        return std::find(kExtensions.begin(), kExtensions.end(), file.ext) != kExtensions.end();
    }

    std::string_view failureText() const override { return "The document could not be read; it may be damaged."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        int error = 0;
        Archive archive;
        archive.zip = zip_open(file.path.c_str(), ZIP_RDONLY, &error);
        if (!archive.zip)
            throw ReadError("The document could not be opened; it may be damaged.");
        zip_t* zip = archive.zip;
        if (file.ext == ".epub") {
            readBook(zip, out);
            return;
        }
        std::string text;
        if (const auto core = readPart(zip, "docProps/core.xml")) {
            const auto fields = xmlFields(*core);
            if (auto it = fields.find("created"); it != fields.end())
                addCreated(it->second, "dcterms:created", out);
            if (auto it = fields.find("title"); it != fields.end())
                out.fields["title"] = it->second;
            if (auto it = fields.find("creator"); it != fields.end())
                out.fields["author"] = it->second;
        } else if (const auto meta = readPart(zip, "meta.xml")) {
            const auto fields = xmlFields(*meta);
            if (auto it = fields.find("creation-date"); it != fields.end())
                addCreated(it->second, "meta:creation-date", out);
            if (auto it = fields.find("title"); it != fields.end())
                out.fields["title"] = it->second;
            if (auto it = fields.find("initial-creator"); it != fields.end())
                out.fields["author"] = it->second;
        }
        bool whole = true;
        if (const auto body = readPart(zip, "word/document.xml")) {
            text = xmlText(*body, &whole);
        } else if (const auto content = readPart(zip, "content.xml")) {
            text = xmlText(*content, &whole);
        } else if (const auto strings = readPart(zip, "xl/sharedStrings.xml")) {
            text = xmlText(*strings);
            out.docClass = "spreadsheet";
        } else {
            for (int i = 1; i <= kSlideLimit && text.size() < kTextLimit; ++i) {
                const std::string part = "ppt/slides/slide" + std::to_string(i) + ".xml";
                const auto slide = readPart(zip, part.c_str());
                if (!slide)
                    break;
                text += xmlText(*slide);
                text += '\n';
                out.docClass = "presentation";
            }
        }
        if (out.docClass.empty())
            out.docClass = dating::documentClassOf(text);
        if (file.ext == ".ods")
            out.docClass = "spreadsheet";
        else if (file.ext == ".odp")
            out.docClass = "presentation";
        if (!whole)
            out.notes.push_back("The document's text could not be read in full; it may be damaged or too large.");
        if (text.size() > kTextLimit)
            text.resize(kTextLimit);
        out.text = std::move(text);
        out.textSource = "document text";
    }

private:
    // An EPUB book: the package document's dc:date, title and creator.
    static void readBook(zip_t* zip, DocumentReading& out)
    {
        out.docClass = "book";
        const auto container = readPart(zip, "META-INF/container.xml");
        if (!container)
            throw ReadError("The book's table of contents could not be found.");
        const auto at = container->find("full-path=\"");
        if (at == std::string::npos)
            throw ReadError("The book's table of contents could not be found.");
        const auto end = container->find('"', at + 11);
        const std::string opfName = container->substr(at + 11, end == std::string::npos ? 0 : end - at - 11);
        const auto opf = readPart(zip, opfName.c_str());
        if (!opf)
            throw ReadError("The book's package document is missing.");
        const auto fields = xmlFields(*opf);
        if (auto it = fields.find("date"); it != fields.end()) {
            if (const auto stamp = dating::parseIsoStamp(it->second)) {
                out.dates.push_back(dating::stampReading(*stamp, dating::evidence::kMetadataCreated,
                                                         "book properties", dating::confidence::kMedium, 48,
                                                         "dc:date " + it->second));
            }
        }
        if (auto it = fields.find("title"); it != fields.end())
            out.fields["title"] = it->second;
        if (auto it = fields.find("creator"); it != fields.end())
            out.fields["author"] = it->second;
    }
};

} // namespace

std::shared_ptr<const Reader> makeOfficeReader()
{
    return std::make_shared<OfficeReader>();
}

} // namespace dw::engine::documents
