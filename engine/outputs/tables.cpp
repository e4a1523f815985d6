/*
 * Turns a header and rows of strings into the bytes of a table file, built in memory and returned
 * as a string. The CSV path passes each value through csvCell and joins the results. The Word path
 * writes the table as WordprocessingML, then packs it with two fixed parts into a zip held by a
 * libzip buffer. The part names in the constants and in docxTable have to agree, or Word cannot
 * find the document. Failing to build or close the archive throws std::runtime_error.
 */
#include "outputs/tables.hpp"

#include "base/xml_text.hpp"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace dw::engine::outputs {

// The apostrophe goes on first, so the quoting test sees the final text: -5,2 becomes '-5,2 and is
// then wrapped in double quotes for its comma. Plain negative numbers get the apostrophe too.
std::string csvCell(std::string_view value)
{
    std::string cell;
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@' ||
                           value[0] == '\t' || value[0] == '\r'))
        cell = "'";
    cell += value;
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    // Inner quotes are doubled: a"b comes out as "a""b".
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvTable(const Row& header, const std::vector<Row>& rows)
{
    // The mark stands once, ahead of the header; further on it would be read as part of a cell.
    std::string out = "\xEF\xBB\xBF";
    // Rows are not padded to the header's length, and an empty row still gives a line of its own.
    const auto line = [&](const Row& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i)
                out += ',';
            out += csvCell(row[i]);
        }
        out += "\r\n";
    };
    line(header);
    for (const Row& row : rows)
        line(row);
    return out;
}

namespace {

std::string paragraph(std::string_view text, bool bold, std::string_view style = {})
{
    std::string p = "<w:p>";
    if (!style.empty())
        p += "<w:pPr><w:pStyle w:val=\"" + std::string(style) + "\"/></w:pPr>";
    p += "<w:r>";
    if (bold)
        p += "<w:rPr><w:b/></w:rPr>";
    // Without xml:space, blanks at either end of a value would be dropped.
    p += "<w:t xml:space=\"preserve\">" + xmlText(text) + "</w:t></w:r></w:p>";
    return p;
}

std::string tableRow(const Row& row, bool header)
{
    // The tblHeader mark makes Word repeat this row on each page the table runs over.
    std::string r = header ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
    // A table cell must contain a paragraph, so an empty value still gets one.
    for (const auto& cell : row)
        r += "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr>" + paragraph(cell, header) + "</w:tc>";
    return r + "</w:tr>";
}

constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

constexpr const char* kRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

struct ZipSourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

} // namespace

std::string docxTable(std::string_view heading, const Row& header, const std::vector<Row>& rows)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                       "<w:body>";
    // Run sizes count half points: 32 is 16 point.
    body += "<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr><w:t xml:space=\"preserve\">" + xmlText(heading) +
            "</w:t></w:r></w:p>";
    // Widths of type pct count fiftieths of a percent: 5000 is the full width.
    body += "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        body += std::string("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"808080\"/>";
    body += "</w:tblBorders></w:tblPr><w:tblGrid>";
    for (std::size_t i = 0; i < header.size(); ++i)
        body += "<w:gridCol/>";
    body += "</w:tblGrid>" + tableRow(header, true);
    for (const Row& row : rows)
        body += tableRow(row, false);
    // A section with A4 landscape pages, room for many columns.
    body += "</w:tbl><w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
            "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"567\" "
            "w:footer=\"567\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";

    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, ZipSourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        throw std::runtime_error("Cannot make the Word document.");
    zip_t* zip = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("Cannot make the Word document.");
    zip_source_keep(buffer.get()); // the archive's close gives up its hold
    // libzip borrows these texts (the last argument below is 0) and reads them only in zip_close,
    // so the array has to outlive that call.
    const std::pair<const char*, std::string> parts[] = {
        {"[Content_Types].xml", kContentTypes}, {"_rels/.rels", kRels}, {"word/document.xml", body}};
    for (const auto& [name, text] : parts) {
        zip_source_t* part = zip_source_buffer(zip, text.data(), text.size(), 0);
        // The archive owns a part only once it was added; after a failed add it must still be
        // freed here.
        if (!part || zip_file_add(zip, name, part, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            zip_discard(zip);
            throw std::runtime_error("Cannot make the Word document.");
        }
    }
    // A failed close leaves the archive open, so it has to be discarded.
    if (zip_close(zip) < 0) {
        zip_discard(zip);
        throw std::runtime_error("Cannot make the Word document.");
    }
    std::string out;
    if (zip_source_open(buffer.get()) < 0)
        throw std::runtime_error("Cannot make the Word document.");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer.get(), &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        out.resize(st.size);
    const zip_int64_t n = zip_source_read(buffer.get(), out.data(), out.size());
    zip_source_close(buffer.get());
    if (n < 0 || static_cast<std::size_t>(n) != out.size())
        throw std::runtime_error("Cannot make the Word document.");
    return out;
}

} // namespace dw::engine::outputs
