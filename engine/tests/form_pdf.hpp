/*
 * Writes a one-page PDF with a single text field to the given path and hands the path back. The
 * page's own content stream draws only "Form:", while "FIELD VALUE" is drawn by the widget's
 * appearance stream. Text taken from the page content alone therefore lacks the field's value.
 */
#pragma once

#ifndef POINTERHOLDER_TRANSITION
// Must be set before the first qpdf header, which reads it on inclusion.
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>

namespace dw::engine::test {

// A page holding a filled-in form field, its value only in the widget's appearance.
inline std::filesystem::path formPdf(const std::filesystem::path& file)
{
    QPDF q;
    q.emptyPDF();
    auto font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    auto ap = QPDFObjectHandle::newStream(&q, "BT /F1 12 Tf 2 6 Td (FIELD VALUE) Tj ET");
    ap.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    ap.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    // The box is 200 by 24, the size of the widget's /Rect (272 - 72 by 724 - 700), so the
    // appearance is shown unscaled.
    ap.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 200 24]"));
    auto fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", font);
    auto res = QPDFObjectHandle::newDictionary();
    res.replaceKey("/Font", fonts);
    ap.getDict().replaceKey("/Resources", res);
    // Made indirect because both the page's /Annots and the form's /Fields refer to it; both then
    // point at one object.
    auto widget = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (FIELD VALUE) /Rect [72 700 272 724] /F 4 >>"));
    auto apDict = QPDFObjectHandle::newDictionary();
    apDict.replaceKey("/N", ap);
    widget.replaceKey("/AP", apDict);
    auto page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, "BT /F1 12 Tf 72 760 Td (Form:) Tj ET"));
    page.replaceKey("/Resources", res.shallowCopy());
    auto annots = QPDFObjectHandle::newArray();
    annots.appendItem(widget);
    page.replaceKey("/Annots", annots);
    QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
    auto fields = QPDFObjectHandle::newArray();
    fields.appendItem(widget);
    auto acro = QPDFObjectHandle::newDictionary();
    acro.replaceKey("/Fields", fields);
    q.getRoot().replaceKey("/AcroForm", acro);
    QPDFWriter w(q, file.c_str());
    w.write();
    return file;
}

} // namespace dw::engine::test
