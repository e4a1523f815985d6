// Checks the pdf functions by producing real files in a temporary folder and reading them back
// with qpdf, poppler and the test helpers, so that a result is not judged only by the code that
// made it. Inputs are typeset, drawn as pictures or merged first, then one pdf function runs and
// its output is inspected. The OfficePool tests mostly run a small shell script in the converter's
// place, which lets them cause a hang, a crash or a recorded argument at will.
// POINTERHOLDER_TRANSITION must be defined ahead of the qpdf headers, which read it while they are
// included.
#define POINTERHOLDER_TRANSITION 4
#include "pdf/pdf.hpp"
#include "methods/methods.hpp"
#include "protocol/context.hpp"
#include "protocol/registry.hpp"
#include "form_pdf.hpp"
#include "pdf_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <cairo.h>
#include <leptonica/allheaders.h>
#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <fstream>
#include <random>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace dw::engine;
using dw::engine::test::formPdf;
using dw::engine::test::TempDir;

namespace {

// True only when qpdf exits with 0. It uses other exit codes for errors and also for mere
// warnings, so a file that qpdf can repair still counts as bad, and so does a run where the qpdf
// program cannot be started.
bool qpdfCheck(const fs::path& file)
{
    const std::string command = "qpdf --check '" + file.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A document that will not load yields an empty string, so the caller's searches fail as ordinary
// expectations instead of crashing on a null pointer.
std::string xmpOf(const fs::path& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string()));
    if (!doc)
        return {};
    const auto bytes = doc->metadata().to_utf8();
    return {bytes.begin(), bytes.end()};
}

void writeFile(const fs::path& file, const std::string& content, bool executable = false)
{
    // The stream is a temporary, closed at the end of this statement. The content is therefore
    // complete before chmod, and a script is no longer open for writing when it is run, which
    // Linux would refuse.
    std::ofstream(file, std::ios::binary) << content;
    if (executable)
        ::chmod(file.c_str(), 0755);
}

// The page rendered in grey at 40 dpi.
std::string rendered(const fs::path& file, int index)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string()));
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    poppler::page_renderer renderer;
    // One byte a pixel, so two renderings can be compared as plain strings.
    renderer.set_image_format(poppler::image::format_gray8);
    const poppler::image img = renderer.render_page(page.get(), 40, 40);
    // A row may be padded, so the length is taken from bytes_per_row and not from the width.
    return {img.const_data(), static_cast<std::size_t>(img.bytes_per_row() * img.height())};
}

// A stand-in for LibreOffice: runs `action` (the document is $last, the
// filter $filter), then writes a PDF reading "converted" for the document.
fs::path fakeOffice(const TempDir& dir, const std::string& action)
{
    const fs::path sample = dir / "sample.pdf";
    pdf::typesetText("converted", sample);
    const fs::path program = dir / "office";
    // The loop remembers the previous argument to pick out option values. With "--convert-to pdf
    // --outdir /o /d/a.docx" it ends with filter=pdf, out=/o and last=/d/a.docx, and the sample is
    // copied to /o/a.pdf. The action is pasted in after the loop, so it can use these variables,
    // and it must end with a newline because the next command follows directly.
    writeFile(program,
              "#!/bin/sh\n"
              "for a; do prev=$last; last=$a; [ \"$prev\" = --outdir ] && out=$a;"
              " [ \"$prev\" = --convert-to ] && filter=$a; done\n" +
                  action + "base=$(basename \"$last\"); cp '" + sample.string() + "' \"$out/${base%.*}.pdf\"\n",
              true);
    return program;
}

} // namespace

TEST(PdfTools, FlattenDrawsFieldsIntoThePageAndDropsTheForm)
{
    TempDir dir;
    const fs::path in = formPdf(dir / "form.pdf");
    const fs::path out = dir / "flat.pdf";
    pdf::flatten(in, out);
    EXPECT_TRUE(qpdfCheck(out));
    QPDF q;
    q.processFile(out.c_str());
    // Both the form in the catalogue and the widgets on the page have to go. If only one went, a
    // viewer could still find half a form.
    EXPECT_FALSE(q.getRoot().hasKey("/AcroForm"));
    auto pages = QPDFPageDocumentHelper(q).getAllPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages[0].getObjectHandle().hasKey("/Annots"));
    // With the annotations gone, the value can only be found if it was drawn into the page's own
    // content.
    EXPECT_NE(test::pdfText(out).find("FIELD VALUE"), std::string::npos);
    // The input is left as it was.
    QPDF original;
    original.processFile(in.c_str());
    EXPECT_TRUE(original.getRoot().hasKey("/AcroForm"));
}

TEST(PdfTools, TextLayerMakesAScanSearchableWithoutChangingItsLook)
{
    TempDir dir;
    const fs::path scan = dir / "scan.pdf";
    pdf::imageToPdf(test::scanPng(dir / "scan.png", {"INVOICE 4471", "Dated 12 June 2018", "Total due 310.00"}), scan);
    // The scan must start without text, or finding words later would prove nothing about the
    // layer.
    ASSERT_FALSE(pdf::hasText(scan));

    // From the scanned PDF (its pages rendered) and from the picture itself.
    for (const fs::path& source : {scan, dir / "scan.png"}) {
        // The full file name is kept, extension included, so the two sources get separate files:
        // scan.pdf.layer.pdf and scan.png.layer.pdf. The first is used again after the loop.
        const fs::path layer = dir / (source.filename().string() + ".layer.pdf");
        const fs::path out = dir / (source.filename().string() + ".searchable.pdf");
        pdf::recogniseTextLayer(source, layer);
        // Both layers are laid over the same scan, also the one recognised from the picture, so
        // the pages have to match in size and position.
        pdf::addTextLayer(scan, layer, out);
        EXPECT_TRUE(qpdfCheck(out));
        ASSERT_EQ(pdf::pageCount(out), 1);
        EXPECT_TRUE(pdf::hasText(out));
        const std::string words = test::pdfText(out);
        for (const char* expected : {"INVOICE", "12 June 2018", "310.00"})
            EXPECT_NE(words.find(expected), std::string::npos) << source << ": " << words;
        EXPECT_EQ(rendered(out, 0), rendered(scan, 0)) << "the text is invisible";
    }
    const fs::path two = dir / "two.pdf";
    pdf::merge({scan, scan}, two);
    // The layer has one page and the document two. Such a mismatch is refused and not applied to
    // the first page alone.
    EXPECT_THROW(pdf::addTextLayer(two, dir / "scan.pdf.layer.pdf", dir / "bad.pdf"), pdf::PdfError);
}

TEST(PdfTools, CompoundPdfsSplitWhereNumberingRestartsOrThePageChanges)
{
    TempDir dir;
    int made = 0;
    // Typesets one page into a file of its own. The counter gives each a new name (p1.pdf, p2.pdf
    // and so on), so no page overwrites an earlier one before the merge.
    const auto page = [&](const std::string& body) {
        const fs::path file = dir / ("p" + std::to_string(++made) + ".pdf");
        pdf::typesetText(body, file);
        return file;
    };
    const fs::path landscape = dir / "landscape.pdf";
    PIX* pix = pixCreate(800, 400, 32);
    // Leptonica keeps red, green and blue in the upper three bytes of a 32-bit pixel, so this is
    // plain white.
    pixSetAllArbitrary(pix, 0xffffff00);
    // 800 by 400 pixels at 100 dpi make a page of 8 by 4 inches, wider than it is high and unlike
    // the typeset pages.
    pixSetResolution(pix, 100, 100);
    pixWrite((dir / "landscape.png").c_str(), pix, IFF_PNG);
    pixDestroy(&pix);
    pdf::imageToPdf(dir / "landscape.png", landscape);

    struct Case {
        const char* name;
        std::vector<fs::path> pages;
        // First and last page of each part, counted from 0 and both included.
        std::vector<std::pair<int, int>> parts;
    };
    // In the first case pages 0 and 1 read "1 of 2" and "2 of 2", then page 2 says "1 von 3" and
    // opens a new part that "3/3" on page 4 closes, which gives {0, 1} and {2, 4}. In the third
    // case "1 of 2" stands in running text on both pages, so it must not split them.
    const std::vector<Case> cases = {
        {"numbering restarts, in two languages",
         {page("Invoice\n\nPage 1 of 2"), page("Terms\n\nPage 2 of 2"), page("Rechnung\n\nSeite 1 von 3"),
          page("Posten\n\nSeite 2 von 3"), page("Summe\n\n3/3")},
         {{0, 1}, {2, 4}}},
        {"no numbering and one size", {page("A letter."), page("Its second sheet.")}, {{0, 1}}},
        {"numbers inside the text are not page numbers",
         {page("Report\nWe sold 1 of 2 houses in the spring of that year."), page("Report continued\n1 of 2 left")},
         {{0, 1}}},
        {"a page of another size", {page("Cover letter"), landscape}, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const fs::path compound = dir / (std::string(c.name) + ".pdf");
        pdf::merge(c.pages, compound);
        EXPECT_EQ(pdf::compoundParts(compound), c.parts) << c.name;
    }
    const fs::path compound = dir / (std::string(cases[0].name) + ".pdf");
    const fs::path second = dir / "second.pdf";
    // The same counting as in compoundParts: 2 to 4 are the three German pages.
    pdf::extractPages(compound, 2, 4, second);
    EXPECT_EQ(pdf::pageCount(second), 3);
    EXPECT_NE(test::pdfText(second).find("Rechnung"), std::string::npos);
    EXPECT_EQ(test::pdfText(second).find("Invoice"), std::string::npos);
    // The last index of this document is 4, so a range up to 9 is refused and not cut short.
    EXPECT_THROW(pdf::extractPages(compound, 3, 9, dir / "bad.pdf"), pdf::PdfError);
}

TEST(PdfTools, PdfAIsIdentifiedInXmpWithAnOutputIntent)
{
    TempDir dir;
    const fs::path in = dir / "in.pdf";
    pdf::typesetText("A deed of 12 May 1998.", in);
    const fs::path out = dir / "a.pdf";
    pdf::toPdfA(in, out);
    EXPECT_TRUE(qpdfCheck(out));
    const std::string xmp = xmpOf(out);
    // XMP is RDF, which lets a property be written as an attribute, in either kind of quote, or as
    // an element. All three forms say the same, so each is accepted.
    EXPECT_TRUE(xmp.find("pdfaid:part='2'") != std::string::npos ||
                xmp.find("pdfaid:part=\"2\"") != std::string::npos ||
                xmp.find("<pdfaid:part>2</pdfaid:part>") != std::string::npos)
        << xmp;
    EXPECT_NE(xmp.find("pdfaid:conformance"), std::string::npos);
    QPDF q;
    q.processFile(out.c_str());
    // Asserted first, since counting the items makes sense only for an array.
    ASSERT_TRUE(q.getRoot().getKey("/OutputIntents").isArray());
    EXPECT_EQ(q.getRoot().getKey("/OutputIntents").getArrayNItems(), 1);
    EXPECT_NE(test::pdfText(out).find("12 May 1998"), std::string::npos);
    // No temporary file is left beside the output.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".dw-", 0), 0u) << entry.path();
}

TEST(PdfTools, SizeLimitDownsamplesUntilItFitsOrSaysItCannot)
{
    TempDir dir;
    PIX* pix = pixCreate(1400, 1400, 32);
    // A fixed seed gives the same noise, and so much the same file size, on each run.
    std::mt19937 rng(3);
    // Random pixels hardly compress: 1400 x 1400 x 3 bytes are about 5.9 million, which keeps the
    // file above the 4 MB asserted below. The shift by 8 puts the colour in the upper three bytes
    // and leaves the lowest at 0.
    for (int y = 0; y < 1400; ++y)
        for (int x = 0; x < 1400; ++x)
            pixSetPixel(pix, x, y, (rng() & 0xffffff) << 8);
    pixSetResolution(pix, 300, 300);
    pixWrite((dir / "noise.png").c_str(), pix, IFF_PNG);
    pixDestroy(&pix);
    const fs::path in = dir / "noise.pdf";
    pdf::imageToPdf(dir / "noise.png", in);
    const auto before = fs::file_size(in);
    // Guards the test itself: an input already under the limit would pass without any
    // downsampling.
    ASSERT_GT(before, 4u * 1024 * 1024);

    const fs::path fitted = dir / "fitted.pdf";
    EXPECT_TRUE(pdf::fitSize(in, fitted, 1024 * 1024));
    EXPECT_LE(fs::file_size(fitted), 1024u * 1024);
    EXPECT_TRUE(qpdfCheck(fitted));
    EXPECT_EQ(pdf::pageCount(fitted), 1);

    const fs::path tooSmall = dir / "tiny.pdf";
    // No page of noise fits in 2000 bytes. The answer is false, yet a file smaller than the input
    // is still left for the caller.
    EXPECT_FALSE(pdf::fitSize(in, tooSmall, 2000));
    EXPECT_TRUE(fs::exists(tooSmall));
    EXPECT_LT(fs::file_size(tooSmall), before);

    // Already small enough: an identical copy.
    const fs::path same = dir / "same.pdf";
    // The limit equals the size exactly, so it is inclusive.
    EXPECT_TRUE(pdf::fitSize(in, same, before));
    EXPECT_EQ(fs::file_size(same), before);
}

TEST(PdfTools, ConvertibleTypesAreExactlyTheRoutes)
{
    for (const auto& group : pdf::convertibleTypes()) {
        EXPECT_FALSE(group.label.empty());
        // The extensions are listed without their dot, which is added here to make a file name.
        for (const auto& ext : group.extensions)
            EXPECT_NE(pdf::routeFor("x." + ext), pdf::Route::None) << ext;
    }
    struct Case {
        const char* name;
        pdf::Route route;
    };
    // Mixed-case names show that the extension is matched without regard to case. A known but
    // unsupported type and a name without an extension both give None.
    for (const Case c :
         {Case{"a.PDF", pdf::Route::Pdf}, Case{"b.DocX", pdf::Route::Office}, Case{"c.jpeg", pdf::Route::Image},
          Case{"d.md", pdf::Route::Text}, Case{"e.mp4", pdf::Route::None}, Case{"noext", pdf::Route::None}})
        EXPECT_EQ(pdf::routeFor(c.name), c.route) << c.name;
}

TEST(PdfTools, ConvertFileTypesAnswersTheConvertibleTypes)
{
    Registry registry;
    registerAllMethods(registry);
    Context context(ContextOptions{"/nonexistent/settings", {}});
    const Json reply = (*registry.find("convert_file_types"))(Json::object(), context);
    const auto& groups = pdf::convertibleTypes();
    // Sizes are compared first, because the loop uses one index for both lists. The order of the
    // groups must agree as well.
    ASSERT_EQ(reply.at("groups").size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(reply["groups"][i].at("label"), groups[i].label);
        EXPECT_EQ(reply["groups"][i].at("extensions").get<std::vector<std::string>>(), groups[i].extensions);
    }
}

// A stand-in for LibreOffice that hangs on one file, crashes on another and
// converts the rest: each failure costs its own file only.
TEST(OfficePool, HangOrCrashCostsThatFileOnly)
{
    TempDir dir;
    // exec puts the sleep in the script's own process, so ending that process ends the sleep too.
    // The crash is a real signal sent by the script to itself, with core files switched off so
    // that none is left behind.
    const fs::path program = fakeOffice(
        dir, "case \"$last\" in *hang*) exec sleep 60;; *crash*) ulimit -c 0; kill -SEGV $$;; esac\n");
    // The limit of 600 ms is far below the 60 seconds of sleep, so the hanging file has to run
    // into it.
    pdf::OfficePool pool({program, 2, std::chrono::milliseconds(600), dir / "profiles"});
    for (const char* name : {"good1.docx", "hang.docx", "crash.odt", "good2.xlsx"})
        writeFile(dir / name, "x");

    std::vector<std::string> outcome(4);
    std::vector<std::thread> threads;
    const char* names[] = {"good1.docx", "hang.docx", "crash.odt", "good2.xlsx"};
    // Each thread writes only its own element of outcome, so no lock is needed. The index is
    // captured by value because the loop goes on changing it.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            const fs::path out = dir / (fs::path(names[i]).stem().string() + ".out.pdf");
            try {
                pool.convert(dir / names[i], out);
                outcome[i] = test::pdfText(out).find("converted") != std::string::npos ? "ok" : "bad output";
            } catch (const pdf::PdfError& e) {
                outcome[i] = e.what();
                // A failed conversion must leave nothing at the output path, where it could be
                // taken for a result.
                EXPECT_FALSE(fs::exists(out)) << names[i];
            }
        });
    // Joined before outcome is read, and before the pool the threads use goes out of scope.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(outcome[0], "ok");
    // The two failures have different messages: one for running out of time, one for a converter
    // that died.
    EXPECT_EQ(outcome[1], "LibreOffice did not finish converting hang.docx in time.");
    EXPECT_EQ(outcome[2], "LibreOffice could not convert crash.odt.");
    EXPECT_EQ(outcome[3], "ok");
}

// The quality picks LibreOffice's export filter for the file's kind and its options.
TEST(OfficePool, QualityChoosesTheExportFilterAndItsOptions)
{
    TempDir dir;
    // The filter is written next to the document, for example to b.xlsx.filter, where the test
    // reads it back.
    const fs::path program = fakeOffice(dir, "printf '%s' \"$filter\" > \"$last.filter\"\n");
    pdf::OfficePool pool({program, 1, std::chrono::seconds(20), dir / "profiles"});
    struct Case {
        const char* name;
        pdf::Quality quality;
        std::string filterStart;
        const char* option;
    };
    // The kind of document decides the filter name (calc, impress or writer) and the quality
    // decides the options after it. Balanced passes plain "pdf" and leaves the choice to
    // LibreOffice.
    for (const Case& c : {Case{"a.docx", pdf::Quality::Balanced, "pdf", ""},
                          Case{"b.xlsx", pdf::Quality::Small, "pdf:calc_pdf_Export:{", "\"MaxImageResolution\""},
                          Case{"c.odp", pdf::Quality::Max, "pdf:impress_pdf_Export:{", "\"UseLosslessCompression\""},
                          Case{"d.rtf", pdf::Quality::Small, "pdf:writer_pdf_Export:{", "\"ReduceImageResolution\""}}) {
        writeFile(dir / c.name, "x");
        pool.convert(dir / c.name, dir / (std::string(c.name) + ".pdf"), c.quality);
        std::ifstream in(dir / (std::string(c.name) + ".filter"));
        const std::string filter{std::istreambuf_iterator<char>(in), {}};
        // rfind from position 0 can match only at the very start, so this tests the prefix.
        EXPECT_EQ(filter.rfind(c.filterStart, 0), 0u) << c.name << ": " << filter;
        EXPECT_NE(filter.find(c.option), std::string::npos) << c.name << ": " << filter;
        // A prefix test alone would also accept "pdf:writer_pdf_Export", so here the whole value
        // is compared.
        if (c.quality == pdf::Quality::Balanced)
            EXPECT_EQ(filter, "pdf");
    }
    EXPECT_EQ(pdf::qualityFrom(""), pdf::Quality::Balanced);
    EXPECT_EQ(pdf::qualityFrom("small"), pdf::Quality::Small);
    EXPECT_EQ(pdf::qualityFrom("max"), pdf::Quality::Max);
}

TEST(OfficePool, ConvertsARealDocumentWithLibreOffice)
{
    // This test needs the real program, so it is skipped, not failed, on a machine without it.
    if (::access("/usr/bin/soffice", X_OK) != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup installs it";
    TempDir dir;
    writeFile(dir / "letter.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0 Letter of 14 February 2003.\\par}");
    // A real LibreOffice can be slow to start, hence a limit far longer than in the tests above.
    pdf::OfficePool pool({"/usr/bin/soffice", 1, std::chrono::seconds(120), {}});
    const fs::path out = dir / "letter.pdf";
    pool.convert(dir / "letter.rtf", out);
    EXPECT_TRUE(qpdfCheck(out));
    EXPECT_NE(test::pdfText(out).find("14 February 2003"), std::string::npos);
}
