/*
 * Tests the PDF utilities from the request up to the engine's methods. The PdfUtility fixture
 * keeps a folder of input PDFs and a store, runs a ToolJob to its end and lets tests compare the
 * job's status with the folder and the journal. Where timing matters, a page hook blocks the
 * worker on a promise at a known page, so the test can look, cancel or start a second job while
 * the first is surely still running. The last tests go through a whole engine session and check
 * that a password stays out of the log, the settings folder and command lines.
 */
#include "files/journal.hpp"
#include "pdf/pdf.hpp"
#include "pdftools/pdf_tool.hpp"
#include "protocol/method_error.hpp"
#include "store/store.hpp"
#include "form_pdf.hpp"
#include "pdf_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <leptonica/allheaders.h>
#include <poppler-document.h>
#include <poppler-page.h>

#include <condition_variable>
#include <future>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace dw::engine;
using dw::engine::test::TempDir;

namespace {

// The text in the order it is drawn without blanks, so that a diagonal line
// (its letters come one a line) reads whole.
std::string drawnText(const fs::path& file)
{
    // If the file does not load, the loop condition is false at once and the text stays empty.
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string()));
    std::string all;
    for (int i = 0; doc && i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        // Raw order follows the drawing commands, not the layout on the page. Together with
        // dropping blanks this turns a slanted "DRAFT COPY" into "DRAFTCOPY", however its letters
        // are spread over lines.
        const auto bytes = page->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
        // The bytes are UTF-8 and may be negative as char, which isspace does not accept, hence
        // the cast.
        for (char c : bytes)
            if (!std::isspace(static_cast<unsigned char>(c)))
                all += c;
    }
    return all;
}

// Tries to open the file without giving a password. Poppler can return a document that is still
// locked, so a non-null pointer is not enough. An unreadable file gives false as well.
bool opensWithout(const fs::path& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string()));
    return doc && !doc->is_locked();
}

// A PDF of `pages` near-empty pages, made quickly with qpdf.
fs::path manyPages(const fs::path& file, int pages)
{
    QPDF q;
    q.emptyPDF();
    auto font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pages; ++i) {
        // A page has to be an indirect object, because the page tree refers to it by reference.
        auto page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 300] >>"));
        // Each page draws its own number, p0, p1 and so on, so no two have the same content.
        page.replaceKey("/Contents",
                        QPDFObjectHandle::newStream(&q, "BT /F1 12 Tf 20 20 Td (p" + std::to_string(i) + ") Tj ET"));
        auto fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font);
        auto res = QPDFObjectHandle::newDictionary();
        res.replaceKey("/Font", fonts);
        page.replaceKey("/Resources", res);
        // The false appends the page at the end, which keeps the pages in numerical order.
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter w(q, file.c_str());
    w.write();
    return file;
}

// One page of random colour noise at 300 dpi: several MB that shrink.
fs::path noisePdf(const TempDir& dir, const std::string& name)
{
    PIX* pix = pixCreate(1400, 1400, 32);
    std::mt19937 rng(7);
    // The noise hardly compresses without loss, so only downsampling or stronger picture
    // compression can make the file much smaller. The fixed seed repeats it on each run.
    for (int y = 0; y < 1400; ++y)
        for (int x = 0; x < 1400; ++x)
            pixSetPixel(pix, x, y, (rng() & 0xffffff) << 8);
    pixSetResolution(pix, 300, 300);
    const fs::path png = dir / (name + ".png");
    pixWrite(png.c_str(), pix, IFF_PNG);
    pixDestroy(&pix);
    // Written to the "in" folder, which SetUp must have created. The picture itself stays outside
    // it and is removed, so that it does not appear among the inputs.
    const fs::path out = dir / "in" / (name + ".pdf");
    pdf::imageToPdf(png, out);
    fs::remove(png);
    return out;
}

// Holds what a utility needs: a folder "in" for the documents and a store beside it. The settings
// stay out of "in", so a listing of that folder shows just the inputs and whatever a run wrote.
class PdfUtility : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir because opening it needs the folder. Members are destroyed in reverse, so
    // the store goes before the folder does.
    std::unique_ptr<Store> store = Store::open(dir / "settings");

    void SetUp() override { fs::create_directories(dir / "in"); }

    fs::path letter(const std::string& name, const std::string& text)
    {
        const fs::path file = dir / "in" / name;
        pdf::typesetText(text, file);
        return file;
    }

    // Runs one utility to its end and returns its final status.
    Json run(const Json& params, pdftools::PageHook hook = {})
    {
        // The job gets its own connection to the store and works in the background while this
        // thread polls.
        pdftools::ToolJob job(store->connect(), pdftools::ToolRequest::parse(params), std::move(hook));
        while (!job.finished())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Read only after finished() is true, so callers see the final phase and results.
        return job.status();
    }

    // Gathers the changes of all journalled runs into one list, ordered by run and not by name.
    std::vector<files::ChangeRecord> made()
    {
        files::Journal journal(*store);
        std::vector<files::ChangeRecord> all;
        for (const auto& r : journal.runs())
            for (auto& c : journal.changes(r.id))
                all.push_back(std::move(c));
        return all;
    }
};

} // namespace

TEST_F(PdfUtility, EachOperationWritesANewCheckedFileBesideItsInputAndJournalsIt)
{
    const fs::path plain = letter("plain.pdf", "Lease of the garden shed, 3 March 2019.");
    const fs::path form = test::formPdf(dir / "in/form.pdf");
    const fs::path locked = dir / "in/locked.pdf";
    // Leaves two files in the folder: open.pdf, made only to be encrypted, and locked.pdf. Both
    // are inputs as far as the later comparison goes.
    pdf::encrypt(letter("open.pdf", "A letter kept under lock."), locked, {"door-key-41", true, false});
    const fs::path big = noisePdf(dir, "scan");
    const auto bigSize = fs::file_size(big);
    // The compress case asks for 1 MB, and a file already below its limit is refused, so the scan
    // must be clearly larger.
    ASSERT_GT(bigSize, 3u * 1024 * 1024);
    // Taken once all inputs exist and before the first run, so any later difference comes from a
    // utility.
    const auto before = test::contentsOf(dir / "in");

    // One utility with its request, the file name it should produce and a check of what that file
    // holds.
    struct Case {
        Json params;
        std::string output;
        std::function<void(const fs::path&)> check;
    };
    const std::vector<Case> cases = {
        {{{"op", "encrypt"}, {"paths", {plain.string()}}, {"args", {{"password", "s3cret pass"}}}},
         "plain - encrypted.pdf",
         [&](const fs::path& out) {
             // Three steps: it does not open without a password, a wrong one gives no text, and
             // the right one gives the original words.
             EXPECT_FALSE(opensWithout(out)) << "the password is required";
             EXPECT_EQ(test::pdfText(out, "wrong"), "");
             EXPECT_NE(test::pdfText(out, "s3cret pass").find("garden shed"), std::string::npos);
             QPDF q;
             q.processFile(out.c_str(), "s3cret pass");
             int R = 0, P = 0, V = 0;
             QPDF::encryption_method_e s, t, f;
             // isEncrypted fills in the revision and the methods. ASSERT leaves only this lambda,
             // which is why the values are tested after it and inside it.
             ASSERT_TRUE(q.isEncrypted(R, P, V, s, t, f));
             EXPECT_EQ(R, 6) << "AES-256";
             EXPECT_EQ(s, QPDF::e_aesv3);
         }},
        {{{"op", "unlock"}, {"paths", {locked.string()}}, {"args", {{"password", "door-key-41"}}}},
         "locked - unlocked.pdf",
         [&](const fs::path& out) {
             // Both are asked, since a PDF can open without a password and still be encrypted.
             EXPECT_TRUE(opensWithout(out));
             EXPECT_FALSE(pdf::isEncrypted(out));
             EXPECT_NE(test::pdfText(out).find("under lock"), std::string::npos);
         }},
        {{{"op", "flatten"}, {"paths", {form.string()}}},
         "form - flattened.pdf",
         [&](const fs::path& out) {
             QPDF q;
             q.processFile(out.c_str());
             EXPECT_FALSE(q.getRoot().hasKey("/AcroForm")) << "the form is gone";
             EXPECT_FALSE(QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle().hasKey("/Annots"));
             EXPECT_NE(test::pdfText(out).find("FIELD VALUE"), std::string::npos) << "its value is drawn into the page";
         }},
        {{{"op", "watermark"}, {"paths", {plain.string()}}, {"args", {{"text", "DRAFT COPY"}}}},
         "plain - watermarked.pdf",
         [&](const fs::path& out) {
             const std::string text = drawnText(out);
             EXPECT_NE(text.find("DRAFTCOPY"), std::string::npos) << text;
             // The watermark is added to the page and must not replace the letter's own text.
             EXPECT_NE(text.find("gardenshed"), std::string::npos);
         }},
        {{{"op", "compress"}, {"paths", {big.string()}}, {"args", {{"max_mb", 1}}}},
         "scan - compressed.pdf",
         [&](const fs::path& out) {
             // max_mb counts in units of 1024 x 1024 bytes, so 1 allows 1,048,576.
             EXPECT_LE(fs::file_size(out), 1024u * 1024);
             EXPECT_EQ(pdf::pageCount(out), 1);
         }},
        {{{"op", "merge"}, {"paths", {plain.string(), form.string(), big.string()}}},
         "Merged.pdf",
         [&](const fs::path& out) {
             // One page from each of the three inputs.
             EXPECT_EQ(pdf::pageCount(out), 3);
             const std::string text = test::pdfText(out);
             EXPECT_LT(text.find("garden shed"), text.find("FIELD VALUE")) << "in the order chosen";
         }},
    };
    // The cases share one folder, so outputs of earlier runs are still there during later ones.
    // The inputs are not changed, which is what lets plain.pdf serve three times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params["op"].get<std::string>());
        const Json status = run(c.params);
        EXPECT_EQ(status["phase"], "finished");
        ASSERT_EQ(status["results"].size(), 1u);
        const Json& r = status["results"][0];
        EXPECT_EQ(r["ok"], true) << r.dump();
        const fs::path out = r["output"].get<std::string>();
        // The output goes into the folder of its input. A merge has several inputs and takes a
        // fixed name instead.
        EXPECT_EQ(out, dir / "in" / c.output);
        ASSERT_TRUE(fs::is_regular_file(out));
        EXPECT_NE(r["note"].get<std::string>().find(c.output), std::string::npos) << r["note"];
        c.check(out);
    }
    // The inputs are as they were; nothing else appeared (no hidden partial file).
    auto after = test::contentsOf(dir / "in");
    // Each input is compared byte for byte and then struck off, which leaves in "after" just what
    // the runs added. A vanished input shows up here too, as bytes that differ.
    for (const auto& [name, bytes] : before) {
        EXPECT_EQ(after[name], bytes) << name;
        after.erase(name);
    }
    std::vector<std::string> outputs;
    for (const auto& [name, bytes] : after)
        outputs.push_back(name);
    // Byte order puts the capital M of "Merged.pdf" ahead of the small letters.
    EXPECT_EQ(outputs,
              (std::vector<std::string>{"Merged.pdf", "form - flattened.pdf", "locked - unlocked.pdf",
                                        "plain - encrypted.pdf", "plain - watermarked.pdf", "scan - compressed.pdf"}));
    // Each output is a file the utility's run made, so undo deletes it.
    std::vector<std::string> journalled;
    for (const auto& c : made()) {
        EXPECT_EQ(c.kind, "created");
        EXPECT_EQ(c.state, "done");
        journalled.push_back(fs::path(c.target).filename().string());
    }
    // The journal lists changes by run, the folder by name, so the names are sorted before the two
    // are compared.
    std::sort(journalled.begin(), journalled.end());
    EXPECT_EQ(journalled, outputs);
}

TEST_F(PdfUtility, AnOutputNeverTakesATakenNameAndUndoRemovesOnlyIt)
{
    const fs::path plain = letter("deed.pdf", "Deed of 1 May 2001.");
    // Takes the name the utility would choose. It is not a PDF, so any overwriting would be
    // noticed at once.
    test::writeFile(dir / "in/deed - flattened.pdf", "mine");
    const Json status = run({{"op", "flatten"}, {"paths", {plain.string()}}});
    ASSERT_EQ(status["results"][0]["ok"], true);
    const fs::path out = status["results"][0]["output"].get<std::string>();
    // A number is added before the extension when the name is taken, counting from 2.
    EXPECT_EQ(out.filename(), "deed - flattened (2).pdf");
    EXPECT_EQ(test::readFile(dir / "in/deed - flattened.pdf"), "mine");

    files::Journal journal(*store);
    const auto runs = journal.runs();
    ASSERT_EQ(runs.size(), 1u);
    // One change was journalled, so one is undone. The test's own file with the similar name has
    // no record and must survive.
    EXPECT_EQ(test::undoRun(*store, runs[0].id).made, 1);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(test::namesIn(dir / "in"), (std::vector<std::string>{"deed - flattened.pdf", "deed.pdf"}));
}

TEST_F(PdfUtility, PerFileProblemsAreNotedAndCostOnlyThatFile)
{
    const fs::path plain = letter("a.pdf", "Invoice of 2 June 2018.");
    const fs::path locked = dir / "in/locked.pdf";
    pdf::encrypt(plain, locked, {"pw-9", true, false});
    test::writeFile(dir / "in/notes.pdf", "not a pdf at all");

    // The notes and flags stand in the order of the results, one pair for each expected result.
    struct Case {
        Json params;
        std::vector<std::string> notes; // per result, a part of each
        std::vector<bool> ok;
    };
    // Utilities that work file by file give one result for each path, and the flatten case shows
    // that a good file after two bad ones is still done. A merge gives a single result, because
    // one locked input spoils the whole output.
    const std::vector<Case> cases = {
        {{{"op", "flatten"}, {"paths", {locked.string(), (dir / "in/notes.pdf").string(), plain.string()}}},
         {"protected by a password; unlock it first", "Cannot process notes.pdf as a PDF", "a - flattened.pdf"},
         {false, false, true}},
        {{{"op", "unlock"}, {"paths", {locked.string(), plain.string()}}, {"args", {{"password", "guess-1234"}}}},
         {"The password does not open locked.pdf", "has no password to remove"},
         {false, false}},
        {{{"op", "compress"}, {"paths", {plain.string(), (dir / "in/gone.pdf").string()}}, {"args", {{"max_mb", 2}}}},
         {"already smaller than 2 MB", "not a file that can be read"},
         {false, false}},
        {{{"op", "merge"}, {"paths", {plain.string(), locked.string()}}},
         {"locked.pdf is protected by a password; unlock it first"},
         {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const Json status = run(c.params);
        // Asserted so that the loop cannot index past the results that came back.
        ASSERT_EQ(status["results"].size(), c.notes.size());
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            const std::string note = status["results"][i]["note"];
            EXPECT_NE(note.find(c.notes[i]), std::string::npos) << note;
            EXPECT_EQ(status["results"][i]["ok"], c.ok[i]);
            // The wrong password must not be repeated in the message that rejects it.
            EXPECT_EQ(note.find("guess-1234"), std::string::npos);
        }
    }
    // Of all these runs only the one good flatten added a file. Failed ones leave neither output
    // nor remains.
    EXPECT_EQ(test::namesIn(dir / "in"),
              (std::vector<std::string>{"a - flattened.pdf", "a.pdf", "locked.pdf", "notes.pdf"}));
}

TEST(PdfUtilityRequest, RefusesAMissingOrWrongValue)
{
    // A braced list of strings becomes a JSON array, here with a single path. The request is only
    // parsed and never run, so these files need not exist.
    const Json one = {"/tmp/a.pdf"};
    const Json two = {"/tmp/a.pdf", "/tmp/b.pdf"};
    struct Case {
        Json params;
        const char* message;
    };
    // max_mb has to be a whole number above 0: zero, a negative, the text "12", the fraction 1.5
    // and a missing value all get the same message. Operation names are matched exactly, so
    // "Merge" is unknown, and a path must be a string.
    for (const Case& c : {
             Case{{{"op", "compress"}, {"paths", one}, {"args", {{"max_mb", 0}}}}, "above 0"},
             Case{{{"op", "compress"}, {"paths", one}, {"args", {{"max_mb", -3}}}}, "above 0"},
             Case{{{"op", "compress"}, {"paths", one}, {"args", {{"max_mb", "12"}}}}, "above 0"},
             Case{{{"op", "compress"}, {"paths", one}, {"args", {{"max_mb", 1.5}}}}, "above 0"},
             Case{{{"op", "compress"}, {"paths", one}, {"args", Json::object()}}, "above 0"},
             Case{{{"op", "watermark"}, {"paths", one}, {"args", {{"text", "  "}}}}, "text of the watermark"},
             Case{{{"op", "encrypt"}, {"paths", one}, {"args", {{"password", ""}}}}, "Give the password"},
             Case{{{"op", "unlock"}, {"paths", one}}, "Give the password"},
             Case{{{"op", "merge"}, {"paths", one}}, "at least two"},
             Case{{{"op", "Merge"}, {"paths", two}}, "no such PDF utility"},
             Case{{{"op", "flatten"}, {"paths", Json::array()}}, "Choose the PDF files"},
             Case{{{"op", "flatten"}, {"paths", {1}}}, "must be a text"},
         }) {
        // The wording matters as well as the refusal, so the exception is caught by hand. Reaching
        // ADD_FAILURE means that parse accepted a bad request.
        try {
            pdftools::ToolRequest::parse(c.params);
            ADD_FAILURE() << "accepted " << c.params.dump();
        } catch (const MethodError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A valid request, so that a parser refusing everything could not pass.
    const auto r = pdftools::ToolRequest::parse({{"op", "compress"}, {"paths", two}, {"args", {{"max_mb", 12}}}});
    EXPECT_EQ(r.maxMb, 12);
    EXPECT_EQ(r.paths.size(), 2u);
}

TEST_F(PdfUtility, AMergeCancelledPartWayLeavesNoPartialOutput)
{
    // With 500 pages in the first file, page 120 lies well inside the merge and much work is left
    // to cancel.
    const fs::path a = manyPages(dir / "in/a.pdf", 500);
    const fs::path b = manyPages(dir / "in/b.pdf", 20);
    const auto before = test::contentsOf(dir / "in");

    // The merge stops at page 120 until the test has asked it to stop.
    std::promise<void> reached, asked;
    auto askedFuture = asked.get_future().share();
    // A promise can be set only once and throws the second time, so the flag keeps the hook from
    // signalling again.
    bool once = false;
    int furthest = 0;
    // The hook runs in the job's thread and uses the locals above by reference. They are declared
    // before the job and so outlive it.
    pdftools::ToolJob job(store->connect(),
                          pdftools::ToolRequest::parse({{"op", "merge"}, {"paths", {a.string(), b.string()}}}),
                          [&](int pages) {
                              furthest = std::max(furthest, pages);
                              if (pages == 120 && !once) {
                                  once = true;
                                  reached.set_value();
                                  askedFuture.wait();
                              }
                          });
    // From here the worker is known to be held at page 120, so the phase and the page number below
    // do not depend on speed.
    reached.get_future().wait();
    EXPECT_EQ(job.status()["phase"], "working");
    EXPECT_EQ(job.status()["detail"], "Page 120");
    // Cancelled before the worker is let go. The other way round, it could merge further pages, or
    // even finish, before it saw the request.
    job.cancel();
    asked.set_value();
    while (!job.finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const Json status = job.status();
    EXPECT_EQ(status["phase"], "cancelled");
    // The hook was not called for page 121, so the request was noticed before the next page was
    // reported. Reading the variable is fine here because the job has finished.
    EXPECT_EQ(furthest, 120) << "it stopped at once, not after the last page";
    ASSERT_EQ(status["results"].size(), 1u);
    EXPECT_EQ(status["results"][0]["ok"], false);
    EXPECT_EQ(status["results"][0]["note"], "The merge was stopped; nothing was written.");
    // Compares names and contents of the whole folder, so a leftover under any name would show.
    EXPECT_EQ(test::contentsOf(dir / "in"), before) << "no merged file, no hidden partial file";
    EXPECT_TRUE(files::Journal(*store).runs().empty()) << "nothing journalled";
}

TEST_F(PdfUtility, TheSlotRunsOneUtilityAtATime)
{
    const fs::path a = manyPages(dir / "in/a.pdf", 50);
    const fs::path b = manyPages(dir / "in/b.pdf", 5);
    std::promise<void> reached, release;
    auto released = release.get_future().share();
    bool once = false;
    // Declared after the promises and the flag, which the hook uses by reference, so the slot is
    // destroyed before them.
    pdftools::ToolSlot slot;
    EXPECT_EQ(slot.status()["phase"], "idle");
    const Json merge = {{"op", "merge"}, {"paths", {a.string(), b.string()}}};
    // start returns while the merge is still running. The hook then holds the worker at page 10 of
    // 55.
    slot.start(store->connect(), pdftools::ToolRequest::parse(merge), [&](int pages) {
        if (pages == 10 && !once) {
            once = true;
            reached.set_value();
            released.wait();
        }
    });
    reached.get_future().wait();
    // Must come before release is set. Once the first merge could finish, a second start would be
    // accepted and nothing thrown.
    EXPECT_THROW(slot.start(store->connect(), pdftools::ToolRequest::parse(merge)), MethodError);
    release.set_value();
    // The first merge has to leave the working phase before the slot is used again.
    while (slot.status()["phase"] == "working")
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(slot.status()["results"][0]["ok"], true);
    // A finished one makes room for the next.
    slot.start(store->connect(), pdftools::ToolRequest::parse(merge));
    while (slot.status()["phase"] == "working")
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The second merge found "Merged.pdf" taken and chose a numbered name. It is listed first
    // because a blank sorts before a dot.
    EXPECT_EQ(test::namesIn(dir / "in"), (std::vector<std::string>{"Merged (2).pdf", "Merged.pdf", "a.pdf", "b.pdf"}));
}

TEST(PdfUtilityMethods, APasswordIsNeverInTheStoresALogOrACommandLine)
{
    TempDir dir;
    fs::create_directories(dir / "in");
    const fs::path plain = dir / "in/will.pdf";
    pdf::typesetText("Last will, 9 September 2009.", plain);
    const std::string password = "Xq7-unusual-pass-93";

    // Capturing begins before the engine starts, so messages from its start are searched too.
    testing::internal::CaptureStderr();
    std::vector<std::string> seen; // command lines that held it
    {
        // The block ends the session before the log and the settings folder are read, so whatever
        // it writes while closing is covered.
        test::LoopSession engine(dir / "settings");
        // Scans the command line of every process listed under /proc, then asks for the status,
        // and repeats without a pause until the work is over. The scan comes first, so even a very
        // quick run is looked at once.
        const auto waitAndWatch = [&] {
            for (;;) {
                std::error_code ec;
                // With the error code, a /proc that cannot be opened gives an empty loop and no
                // exception.
                for (const auto& p : fs::directory_iterator("/proc", ec)) {
                    const std::string cmdline = test::readFile(p.path() / "cmdline");
                    if (cmdline.find(password) != std::string::npos)
                        seen.push_back(cmdline);
                }
                const Json s = engine.result("pdf_tool_status");
                if (s["phase"] != "working")
                    return s;
            }
        };
        engine.result("pdf_tool", {{"op", "encrypt"}, {"paths", {plain.string()}}, {"args", {{"password", password}}}});
        Json s = waitAndWatch();
        ASSERT_EQ(s["results"][0]["ok"], true) << s.dump();
        const std::string locked = s["results"][0]["output"];
        // The wrong password begins with the right one, so the searches below would find either of
        // them if it leaked.
        engine.result("pdf_tool",
                      {{"op", "unlock"}, {"paths", {locked}}, {"args", {{"password", password + "-wrong"}}}});
        s = waitAndWatch();
        EXPECT_EQ(s["results"][0]["ok"], false);
        engine.result("pdf_tool", {{"op", "unlock"}, {"paths", {locked}}, {"args", {{"password", password}}}});
        s = waitAndWatch();
        EXPECT_EQ(s["results"][0]["ok"], true);
        EXPECT_EQ(s.dump().find(password), std::string::npos) << "the status never carries it";
        // A request that is refused gets an error reply, which might quote its arguments. call is
        // used because the reply itself, with its ok flag, is examined here.
        const Json refused = engine.call(
            "pdf_tool", {{"op", "unlock"}, {"paths", Json::array()}, {"args", {{"password", password}}}});
        EXPECT_EQ(refused.dump().find(password), std::string::npos);
        EXPECT_EQ(refused["ok"], false);
        // The slot is reached through a free function and not through the session, so it is
        // emptied here, while the session still exists.
        pdftools::toolSlot().reset();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find(password), std::string::npos);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(seen.empty()) << seen.front();
    // Searches the raw bytes of the files, so the password would be found in whatever table or
    // side file it had been stored.
    for (const auto& [name, bytes] : test::contentsOf(dir / "settings"))
        EXPECT_EQ(bytes.find(password), std::string::npos) << name;
}

TEST(PdfUtilityMethods, TheCatalogueListsEveryDirectUtility)
{
    TempDir dir;
    test::LoopSession engine(dir / "settings");
    const Json list = engine.result("pdf_utilities")["utilities"];
    std::vector<std::string> ops;
    for (const Json& u : list) {
        ops.push_back(u["op"]);
        EXPECT_FALSE(u["label"].get<std::string>().empty());
        EXPECT_FALSE(u["description"].get<std::string>().empty());
        EXPECT_EQ(u["task"], "") << "run here on chosen files";
    }
    // The order counts too, not just the set of names.
    EXPECT_EQ(ops, (std::vector<std::string>{"compress", "merge", "flatten", "watermark", "unlock", "encrypt"}));
}
