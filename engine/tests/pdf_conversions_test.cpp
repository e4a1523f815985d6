/*
 * Converts pictures, HTML and emails to PDF in a temporary directory, then opens the results with
 * Poppler to check them. The picture test renders the page and samples colours, while the two text
 * tests extract the words and look for strings that must or must not appear. A last test checks
 * that file extensions map to the right converter and are listed as convertible. Inputs that
 * cannot be read have to end in a PdfError.
 */
#include "pdf/pdf.hpp"
#include "pdf_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <memory>

namespace fs = std::filesystem;
using namespace dw::engine;
using dw::engine::test::TempDir;

// Follows one picture from HEIC to PDF and back to pixels, checking page count, page size and that
// left and right are not swapped. The upper-case extension also shows that the converter accepts
// it.
TEST(PdfConversions, AHeicPictureBecomesAPageAtItsOwnSize)
{
    TempDir dir;
    test::writeHeic(dir / "photo.HEIC", 300, 150);
    const fs::path out = dir / "photo.pdf";
    pdf::imageToPdf(dir / "photo.HEIC", out);
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(out.string()));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages(), 1);
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    const auto box = page->page_rect();
    // PDF units are 1/72 inch, so 300 pixels at 150 dpi make 2 inches or 144 points, and the 150
    // pixel height makes 72.
    EXPECT_NEAR(box.width(), 300 * 72.0 / 150, 0.5) << "150 dpi when the picture names none";
    EXPECT_NEAR(box.height(), 150 * 72.0 / 150, 0.5);
    poppler::page_renderer renderer;
    // Rendering at the same 150 dpi brings the page back to about 300 by 150 pixels, one per
    // source pixel.
    const poppler::image img = renderer.render_page(page.get(), 150, 150);
    const auto pixel = [&](int x, int y) {
        // Rows are stepped by bytes_per_row because they may be padded. A pixel takes four bytes,
        // stored blue, green, red, alpha on a little-endian machine, hence offset 2 for red and 0
        // for blue.
        const auto* row = reinterpret_cast<const unsigned char*>(img.const_data()) + y * img.bytes_per_row();
        return std::pair{int(row[4 * x + 2]), int(row[4 * x])}; // red, blue
    };
    // Samples the middle of each half, near x = 75 and x = 225, well away from the edge where the
    // two colours blend. The fixture paints 220 against 20, so limits of 150 and 90 leave room for
    // lossy compression.
    const auto [leftRed, leftBlue] = pixel(img.width() / 4, img.height() / 2);
    const auto [rightRed, rightBlue] = pixel(3 * img.width() / 4, img.height() / 2);
    EXPECT_GT(leftRed, 150);
    EXPECT_LT(leftBlue, 90);
    EXPECT_GT(rightBlue, 150);
    EXPECT_LT(rightRed, 90);

    // The extension is right but the content is not, so the failure has to come from decoding.
    test::writeFile(dir / "broken.heic", "not a picture");
    EXPECT_THROW(pdf::imageToPdf(dir / "broken.heic", dir / "broken.pdf"), pdf::PdfError);
}

// Looks at the words in the finished PDF, not at layout. Text from the body must survive, an image
// is represented by its alt text, and the contents of title, style, script and noscript must not
// be printed.
TEST(PdfConversions, HtmlIsTypesetWithoutItsScriptsAndStyles)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> shown, hidden;
    };
    // Some literals are split because a hex escape takes every hex digit that follows: "\x9Fe"
    // would be one oversized escape, not the byte 9F and the letter e. In the `latin` row the byte
    // E9 before a space is not valid UTF-8, so it is read as U+00E9 and comes back from the PDF as
    // C3 A9.
    const std::vector<Case> cases = {
        {"page",
         "<!DOCTYPE html><html><head><title>Head title</title><style>p{color:red}</style>"
         "<script>var secret = 'script text';</script></head><body>"
         "<h1>Tenancy agreement</h1><p>Made on <b>3 March 2019</b> between A &amp; B.</p>"
         "<ul><li>Rent</li><li>Deposit</li></ul><table><tr><th>Item</th><td>Amount</td></tr></table>"
         "<img src='x.png' alt='Signature'><noscript>enable scripts</noscript></body></html>",
         {"Tenancy agreement", "Made on 3 March 2019 between A & B.", "Rent", "Deposit", "Item", "Amount", "Signature"},
         {"script text", "color:red", "Head title", "enable scripts"}},
        // No declared charset: UTF-8 bytes read as UTF-8, others as Windows-1252.
        {"utf8",
         "<p>Gr\xC3\xBC\xC3\x9F"
         "e aus K\xC3\xB6ln</p>",
         {"Gr\xC3\xBC\xC3\x9F"
          "e aus K\xC3\xB6ln"},
         {}},
        {"latin", "<p>Caf\xE9 cr\xE8me</p>", {"Caf\xC3\xA9 cr\xC3\xA8me"}, {}},
        {"declared",
         "<meta charset=\"iso-8859-1\"><p>Stra\xDF"
         "e</p>",
         {"Stra\xC3\x9F"
          "e"},
         {}},
        // Markup in the text stays text; a broken document still gives its words.
        {"broken", "<p>a <x> b <i>never closed <p>one < two", {"a b never closed", "one", "<", "two"}, {}},
    };
    // The row name serves as trace label and file name, so names must differ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / (std::string(c.name) + ".pdf");
        pdf::typesetHtml(c.html, out);
        const std::string text = test::pdfText(out);
        // A plain substring search, so each phrase has to land on one line of the page. These
        // checks also guard the hidden ones: a PDF that does not open gives empty text, in which
        // nothing hidden could be found.
        for (const auto& s : c.shown)
            EXPECT_NE(text.find(s), std::string::npos) << s << " in\n" << text;
        for (const auto& s : c.hidden)
            EXPECT_EQ(text.find(s), std::string::npos) << s;
    }
}

// Covers two message shapes: a nested multipart with an attachment, and a body that is HTML alone.
// They share one header block, so what differs between the results comes from the body.
TEST(PdfConversions, AnEmailIsTypesetWithItsHeadersTextAndAttachmentNames)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string eml;
        std::vector<std::string> shown, hidden;
    };
    // The subject is an encoded word: in its Q form an underscore stands for a space and =C3=A9
    // for the two UTF-8 bytes of one accented letter. The expected text holds the decoded form,
    // and the date with its month spelled out and no leading zero.
    const std::string headers = "From: Ada Lovelace <ada@example.org>\r\nTo: Bob <bob@example.org>\r\n"
                                "Subject: =?UTF-8?Q?Lease_for_the_caf=C3=A9?=\r\n"
                                "Date: Tue, 05 Mar 2019 10:15:00 +0100\r\nMIME-Version: 1.0\r\n";
    // When a message offers the same content as plain text and HTML, the plain part is used and
    // the HTML twin must not appear. Its =E9 has to pass through quoted-printable and then
    // ISO-8859-1 to become C3 A9. An attachment contributes its name but not its encoded body, and
    // the word Attachments is left out when there are none.
    const std::vector<Case> cases = {
        {"alternative",
         headers + "Content-Type: multipart/mixed; boundary=outer\r\n\r\n--outer\r\n"
                   "Content-Type: multipart/alternative; boundary=alt\r\n\r\n--alt\r\n"
                   "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                   "Dear Bob,=0D=0Athe lease starts on 1 April 2019. Caf=E9 included.\r\n--alt\r\n"
                   "Content-Type: text/html; charset=utf-8\r\n\r\n<p>HTML twin of the text</p>\r\n--alt--\r\n"
                   "--outer\r\nContent-Type: application/pdf; name=lease.pdf\r\n"
                   "Content-Disposition: attachment; filename=lease.pdf\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                   "JVBERi0xLjQK\r\n--outer--\r\n",
         {"Lease for the caf\xC3\xA9", "From", "Ada Lovelace", "bob@example.org", "5 March 2019",
          "the lease starts on 1 April 2019. Caf\xC3\xA9 included.", "Attachments", "lease.pdf"},
         {"HTML twin", "JVBERi0"}},
        {"html only",
         headers + "Content-Type: text/html; charset=utf-8\r\n\r\n"
                   "<html><head><style>b{}</style></head><body><p>Only <b>HTML</b> here.</p></body></html>\r\n",
         {"Only HTML here."},
         {"b{}", "Attachments"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path eml = dir / (std::string(c.name) + ".eml");
        test::writeFile(eml, c.eml);
        const fs::path out = dir / (std::string(c.name) + ".pdf");
        pdf::typesetEmail(eml, out);
        const std::string text = test::pdfText(out);
        for (const auto& s : c.shown)
            EXPECT_NE(text.find(s), std::string::npos) << s << " in\n" << text;
        for (const auto& s : c.hidden)
            EXPECT_EQ(text.find(s), std::string::npos) << s;
    }
    // A source file that does not exist is reported as a PdfError too, so callers have one type to
    // catch.
    EXPECT_THROW(pdf::typesetEmail(dir / "missing.eml", dir / "missing.pdf"), pdf::PdfError);
}

TEST(PdfConversions, EveryListedTypeConverts)
{
    // Keys are case-sensitive, so `html` and `HTML` are separate entries and both must reach the
    // same route.
    const std::map<std::string, pdf::Route> expected = {{"heic", pdf::Route::Image}, {"heif", pdf::Route::Image},
                                                        {"html", pdf::Route::Html},  {"htm", pdf::Route::Html},
                                                        {"eml", pdf::Route::Email},  {"HTML", pdf::Route::Html}};
    for (const auto& [ext, route] : expected)
        EXPECT_EQ(pdf::routeFor("x." + ext), route) << ext;
    // Flattens the groups into one list, since only membership matters here. The check runs one
    // way: each extension named below must be listed, and further entries would not fail it.
    std::vector<std::string> listed;
    for (const auto& g : pdf::convertibleTypes())
        listed.insert(listed.end(), g.extensions.begin(), g.extensions.end());
    for (const char* ext : {"heic", "heif", "html", "htm", "eml"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), ext), listed.end()) << ext;
}
