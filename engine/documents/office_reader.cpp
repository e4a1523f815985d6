#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/read_support.hpp"
#include "documents/reader.hpp"

#include <expat.h>
#include <iconv.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

constexpr std::array<std::string_view, 15> kExtensions = {".docx", ".docm", ".dotx", ".xlsx", ".xlsm",
                                                          ".pptx", ".pptm", ".odt",  ".ods",  ".odp",
                                                          ".ott",  ".odg",  ".otg",  ".epub", ".kra"};
// Single-file XML documents: flat OpenDocument and FictionBook.
constexpr std::array<std::string_view, 5> kFlatExtensions = {".fodt", ".fods", ".fodp", ".fodg", ".fb2"};
// A flat document is read this far; its text and metadata come first.
constexpr std::size_t kFlatLimit = 8 * 1024 * 1024;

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

// Single-byte encodings expat does not know itself (windows-1251 in older
// books, KOI8-R…), mapped through iconv.
int XMLCALL legacyEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return XML_STATUS_ERROR;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char32_t cp = 0;
        char* src = &in;
        char* dst = reinterpret_cast<char*>(&cp);
        std::size_t inLeft = 1, outLeft = sizeof cp;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok = iconv(cd, &src, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0;
        info->map[b] = ok ? static_cast<int>(cp) : -1;
    }
    iconv_close(cd);
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Parses `xml` (its first `length` bytes, `complete` when that is all of it)
// with the given handlers; true when it parsed without an error.
bool parseXml(std::string_view xml, void* data, XML_StartElementHandler start, XML_EndElementHandler end,
              XML_CharacterDataHandler chars, bool complete = true)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUnknownEncodingHandler(parser, legacyEncoding, nullptr);
    XML_SetUserData(parser, data);
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, chars);
    const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), complete ? XML_TRUE : XML_FALSE) ==
                        XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed;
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
    static bool textElement(std::string_view n)
    {
        return n == "t" || n == "p" || n == "h" || n == "span" || n == "s" || n == "v";
    }
    static bool breakElement(std::string_view n)
    {
        return n == "p" || n == "h" || n == "tr" || n == "row" || n == "br" || n == "tab" || n == "line-break" ||
               n == "div" || n == "li" || n == "title" || n == "h1" || n == "h2" || n == "h3" || n == "si";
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
    const bool parsed = parseXml(xml, &collector, startElement, endElement, characters);
    if (whole)
        *whole = parsed || collector.full;
    return collector.text;
}

// How a workbook writes dates: which cell styles (indices into cellXfs) show
// their number as a date, and whether its day numbers count from 1904.
struct DateStyles {
    std::vector<bool> isDate; // by style index
    bool from1904 = false;
};

// Whether a number format shows a date: a built-in date format, or a format
// code with a day or year field outside its quoted and bracketed parts.
bool isDateFormat(int id, std::string_view code)
{
    if (code.empty())
        return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const auto close = code.find('"', i + 1);
            i = close == std::string_view::npos ? code.size() : close;
        } else if (c == '[') {
            const auto close = code.find(']', i + 1);
            i = close == std::string_view::npos ? code.size() : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // the next character is shown as it stands
        } else if (c == 'd' || c == 'D' || c == 'y' || c == 'Y') {
            return true;
        }
    }
    return false;
}

const char* attribute(const char** attrs, std::string_view name)
{
    for (int i = 0; attrs && attrs[i]; i += 2) {
        if (TextCollector::local(attrs[i]) == name)
            return attrs[i + 1];
    }
    return nullptr;
}

struct StyleCollector {
    std::map<int, std::string> codes; // custom number formats
    std::vector<int> formats;         // cellXfs' number formats, in order
    int inCellFormats = 0;
};

void XMLCALL styleStart(void* data, const char* name, const char** attrs)
{
    auto* c = static_cast<StyleCollector*>(data);
    const auto n = TextCollector::local(name);
    const char* id = attribute(attrs, "numFmtId");
    if (n == "numFmt" && id) {
        const char* code = attribute(attrs, "formatCode");
        c->codes[std::atoi(id)] = code ? code : "";
    } else if (n == "cellXfs") {
        ++c->inCellFormats;
    } else if (n == "xf" && c->inCellFormats > 0) {
        c->formats.push_back(id ? std::atoi(id) : 0);
    }
}

void XMLCALL styleEnd(void* data, const char* name)
{
    auto* c = static_cast<StyleCollector*>(data);
    if (TextCollector::local(name) == "cellXfs")
        c->inCellFormats = std::max(0, c->inCellFormats - 1);
}

void XMLCALL noChars(void*, const char*, int) {}

DateStyles dateStyles(zip_t* zip, const std::string& workbook)
{
    DateStyles out;
    StyleCollector styles;
    if (const auto part = readPart(zip, "xl/styles.xml"))
        parseXml(*part, &styles, styleStart, styleEnd, noChars);
    for (int id : styles.formats) {
        const auto custom = styles.codes.find(id);
        out.isDate.push_back(isDateFormat(id, custom == styles.codes.end() ? std::string_view() : custom->second));
    }
    const auto pr = workbook.find("date1904=\"");
    out.from1904 = pr != std::string::npos &&
                   (workbook.compare(pr + 10, 1, "1") == 0 || workbook.compare(pr + 10, 4, "true") == 0);
    return out;
}

// The day a cell's day number stands for, as ISO text, or "" when it stands for none.
std::string serialDate(std::string_view value, bool from1904)
{
    char* end = nullptr;
    const std::string v(value);
    const double serial = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || serial < 1 || serial > 2958465)
        return {};
    const long long day = static_cast<long long>(serial);
    if (!from1904 && day == 60)
        return {}; // 29 February 1900, a day the format counts that never was
    // Day 1 is 1 January 1900 (the format counts 1900 as a leap year) or 2 January 1904.
    const dating::CivilDate base = from1904   ? dating::CivilDate{1904, 1, 1}
                                   : day < 60 ? dating::CivilDate{1899, 12, 31}
                                              : dating::CivilDate{1899, 12, 30};
    return dating::toIso(dating::fromDays(dating::toDays(base) + day));
}

// The inline strings of a worksheet (<c t="inlineStr"><is><t>…</t></is></c>),
// which writers that keep no shared-string table use, and the cells whose
// style shows their number as a date, written as ISO dates: a space after
// each cell, a line break after each row. Other cell values, shared-string
// indices among them, are left out.
struct InlineCollector {
    const DateStyles* styles = nullptr;
    std::string text;
    int inString = 0;
    int inText = 0;
    bool dateCell = false;
    int inValue = 0;
    std::string value;
};

void XMLCALL inlineStart(void* data, const char* name, const char** attrs)
{
    auto* c = static_cast<InlineCollector*>(data);
    const auto n = TextCollector::local(name);
    if (n == "is") {
        ++c->inString;
    } else if (n == "t" && c->inString > 0) {
        ++c->inText;
    } else if (n == "c") {
        const char* type = attribute(attrs, "t");
        const char* style = attribute(attrs, "s");
        const int index = style ? std::atoi(style) : 0;
        c->dateCell = (!type || std::string_view(type) == "n") && c->styles && index >= 0 &&
                      static_cast<std::size_t>(index) < c->styles->isDate.size() &&
                      c->styles->isDate[static_cast<std::size_t>(index)];
        c->value.clear();
    } else if (n == "v" && c->dateCell) {
        ++c->inValue;
    }
}

void XMLCALL inlineEnd(void* data, const char* name)
{
    auto* c = static_cast<InlineCollector*>(data);
    const auto n = TextCollector::local(name);
    if (n == "is")
        c->inString = std::max(0, c->inString - 1);
    else if (n == "t")
        c->inText = std::max(0, c->inText - 1);
    else if (n == "v")
        c->inValue = std::max(0, c->inValue - 1);
    else if (n == "c") {
        if (c->dateCell && c->text.size() < kTextLimit)
            c->text += serialDate(c->value, c->styles->from1904);
        c->dateCell = false;
        if (!c->text.empty() && c->text.back() != ' ' && c->text.back() != '\n')
            c->text += ' ';
    } else if (n == "row" && !c->text.empty() && c->text.back() != '\n') {
        if (c->text.back() == ' ')
            c->text.pop_back();
        c->text += '\n';
    }
}

void XMLCALL inlineChars(void* data, const char* s, int len)
{
    auto* c = static_cast<InlineCollector*>(data);
    if (c->inText > 0 && c->text.size() < kTextLimit)
        c->text.append(s, static_cast<std::size_t>(len));
    else if (c->inValue > 0 && c->value.size() < 64)
        c->value.append(s, static_cast<std::size_t>(len));
}

std::string inlineStrings(const std::string& xml, const DateStyles& styles)
{
    InlineCollector collector;
    collector.styles = &styles;
    parseXml(xml, &collector, inlineStart, inlineEnd, inlineChars);
    return std::move(collector.text);
}

// The names of the parts whose names start with `prefix` and end with
// `suffix`, in name order ("word/header1.xml", "word/header2.xml"…).
std::vector<std::string> partsNamed(zip_t* zip, std::string_view prefix, std::string_view suffix)
{
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (!name)
            continue;
        const std::string_view n(name);
        if (n.size() > prefix.size() + suffix.size() && n.starts_with(prefix) && n.ends_with(suffix))
            names.emplace_back(n);
    }
    // Numbered parts in their numbers' order: "sheet2" before "sheet10".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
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
    parseXml(xml, &collector, fieldStart, fieldEnd, fieldChars);
    return std::move(collector.values);
}

// What a FictionBook's description says: the title and author of the work
// (title-info) and the date of the document itself (document-info).
struct BookInfo {
    std::vector<std::string> path;
    std::string title;
    std::string authorParts;
    bool authorDone = false;
    std::string date;
    std::string dateText;
    std::string text;

    bool under(std::string_view a, std::string_view b) const
    {
        return path.size() >= 3 && path[path.size() - 3] == a && path[path.size() - 2] == b;
    }
};

void XMLCALL bookStart(void* data, const char* name, const char** attrs)
{
    auto* b = static_cast<BookInfo*>(data);
    b->path.emplace_back(TextCollector::local(name));
    b->text.clear();
    if (b->path.back() == "date" && b->path.size() >= 2 && b->path[b->path.size() - 2] == "document-info") {
        for (int i = 0; attrs[i]; i += 2) {
            if (TextCollector::local(attrs[i]) == "value")
                b->date = attrs[i + 1];
        }
    }
}

void XMLCALL bookEnd(void* data, const char*)
{
    auto* b = static_cast<BookInfo*>(data);
    if (b->path.empty())
        return;
    const std::string& n = b->path.back();
    if (n == "book-title" && b->path.size() >= 2 && b->path[b->path.size() - 2] == "title-info" && b->title.empty())
        b->title = b->text;
    else if ((n == "first-name" || n == "middle-name" || n == "last-name") && b->under("title-info", "author") &&
             !b->authorDone && !b->text.empty())
        b->authorParts += (b->authorParts.empty() ? "" : " ") + b->text;
    else if (n == "author" && b->path.size() >= 2 && b->path[b->path.size() - 2] == "title-info")
        b->authorDone = !b->authorParts.empty();
    else if (n == "date" && b->path.size() >= 2 && b->path[b->path.size() - 2] == "document-info")
        b->dateText = b->text;
    b->path.pop_back();
    b->text.clear();
}

void XMLCALL bookChars(void* data, const char* s, int len)
{
    auto* b = static_cast<BookInfo*>(data);
    if (b->text.size() < 4096)
        b->text.append(s, static_cast<std::size_t>(len));
}

BookInfo bookInfo(const std::string& xml)
{
    BookInfo info;
    // The description comes first; the body is read by xmlText.
    const auto body = xml.find("<body");
    parseXml(std::string_view(xml).substr(0, body), &info, bookStart, bookEnd, bookChars, body == std::string::npos);
    return info;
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
        return std::find(kExtensions.begin(), kExtensions.end(), file.ext) != kExtensions.end() ||
               std::find(kFlatExtensions.begin(), kFlatExtensions.end(), file.ext) != kFlatExtensions.end();
    }

    std::string_view failureText() const override { return "The document could not be read; it may be damaged."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        if (std::find(kFlatExtensions.begin(), kFlatExtensions.end(), file.ext) != kFlatExtensions.end()) {
            readFlat(file, out);
            return;
        }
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
        if (file.ext == ".kra") {
            readPainting(zip, out);
            return;
        }
        std::string text;
        if (const auto core = readPart(zip, "docProps/core.xml")) {
            addProperties(*core, "created", "dcterms:created", "creator", out);
        } else if (const auto meta = readPart(zip, "meta.xml")) {
            addOpenDocumentMeta(*meta, out);
        }
        bool whole = true;
        if (const auto body = readPart(zip, "word/document.xml")) {
            // The page headers come before the body, as on the page, and the
            // footers after it: a report's or a letter's date is often there.
            for (const auto& name : partsNamed(zip, "word/header", ".xml")) {
                if (const auto header = readPart(zip, name.c_str()))
                    text += xmlText(*header) + '\n';
            }
            text += xmlText(*body, &whole);
            for (const auto& name : partsNamed(zip, "word/footer", ".xml")) {
                if (const auto footer = readPart(zip, name.c_str()))
                    text += '\n' + xmlText(*footer);
            }
        } else if (const auto content = readPart(zip, "content.xml")) {
            text = xmlText(*content, &whole);
        } else if (const auto workbook = readPart(zip, "xl/workbook.xml")) {
            if (const auto strings = readPart(zip, "xl/sharedStrings.xml"))
                text = xmlText(*strings);
            const DateStyles styles = dateStyles(zip, *workbook);
            for (const auto& name : partsNamed(zip, "xl/worksheets/sheet", ".xml")) {
                if (text.size() >= kTextLimit)
                    break;
                if (const auto sheet = readPart(zip, name.c_str()))
                    text += inlineStrings(*sheet, styles);
            }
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
        finish(file, std::move(text), whole, out);
    }

private:
    // The created date, title and author of a metadata part, by the names of
    // their elements; `label` quotes the created date's element.
    static void addProperties(const std::string& xml, const char* created, const char* label, const char* author,
                              DocumentReading& out)
    {
        const auto fields = xmlFields(xml);
        if (auto it = fields.find(created); it != fields.end())
            addCreated(it->second, label, out);
        if (auto it = fields.find("title"); it != fields.end())
            out.fields["title"] = it->second;
        if (auto it = fields.find(author); it != fields.end())
            out.fields["author"] = it->second;
    }

    static void addOpenDocumentMeta(const std::string& meta, DocumentReading& out)
    {
        addProperties(meta, "creation-date", "meta:creation-date", "initial-creator", out);
    }

    static void finish(const FileFacts& file, std::string text, bool whole, DocumentReading& out)
    {
        if (out.docClass.empty())
            out.docClass = dating::documentClassOf(text);
        if (file.ext == ".ods" || file.ext == ".fods")
            out.docClass = "spreadsheet";
        else if (file.ext == ".odp" || file.ext == ".fodp")
            out.docClass = "presentation";
        if (!whole)
            out.notes.push_back("The document's text could not be read in full; it may be damaged or too large.");
        if (text.size() > kTextLimit)
            text.resize(kTextLimit);
        out.text = std::move(text);
        out.textSource = "document text";
    }

    // Flat OpenDocument (one XML file holding meta, styles and body) and
    // FictionBook books.
    static void readFlat(const FileFacts& file, DocumentReading& out)
    {
        const std::string xml = readHead(file.path, kFlatLimit);
        if (xml.find('<') == std::string::npos)
            throw ReadError("The document could not be read; it may be damaged.");
        bool whole = true;
        std::string text = xmlText(xml, &whole);
        if (file.ext == ".fb2") {
            const BookInfo info = bookInfo(xml);
            // The machine-readable value, else the element's own text when it is one.
            const std::string& date = info.date.empty() ? info.dateText : info.date;
            if (const auto stamp = dating::parseIsoStamp(date); stamp && date.size() >= 10) {
                out.dates.push_back(dating::stampReading(*stamp, dating::evidence::kMetadataCreated, "book properties",
                                                         dating::confidence::kMedium, 48,
                                                         "document-info date " + date));
            }
            if (!info.title.empty())
                out.fields["title"] = info.title;
            if (!info.authorParts.empty())
                out.fields["author"] = info.authorParts;
            out.docClass = "book";
        } else {
            addOpenDocumentMeta(xml, out);
        }
        finish(file, std::move(text), whole, out);
    }

    // A Krita painting: its document-info part.
    static void readPainting(zip_t* zip, DocumentReading& out)
    {
        if (const auto info = readPart(zip, "documentinfo.xml"))
            addProperties(*info, "creation-date", "creation-date", "full-name", out);
    }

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
                out.dates.push_back(dating::stampReading(*stamp, dating::evidence::kMetadataCreated, "book properties",
                                                         dating::confidence::kMedium, 48, "dc:date " + it->second));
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
