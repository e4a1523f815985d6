// The PDF utilities against the real engine: the catalogue it lists, and a
// run followed to its end with the files it wrote beside the input.
#include "EngineSession.h"
#include "PdfUtilities.h"
#include "Settle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A one-page PDF without a cross-reference table, which readers rebuild.
void writePdf(const QString& path)
{
    // QVERIFY returns from this helper alone, which is why the helper returns void; the caller
    // runs on with the failure recorded.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
            "2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n"
            "3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>> endobj\n"
            "trailer <</Root 1 0 R>>\n%%EOF\n");
}

} // namespace

class TstPdfToolsEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // without an engine.
        if (!EngineSession::available())
            QFAIL("DATEWRIGHT_ENGINE is not set");
    }

    void catalogueAndARunToItsEnd()
    {
        EngineSession session;
        UtilityCatalog catalog(session.engine());
        QVERIFY(!settle(catalog.ensureLoaded()).failed);
        QStringList ops;
        for (const PdfUtility& u : catalog.utilities())
            ops << u.op;
        // The order counts too: the steps below pick encrypt, unlock and merge by their places 5,
        // 4 and 1.
        QCOMPARE(ops, QStringList({"compress", "merge", "flatten", "watermark", "unlock", "encrypt"}));

        QTemporaryDir files;
        const QString a = files.filePath("a.pdf"), b = files.filePath("b.pdf");
        writePdf(a);
        writePdf(b);
        PdfToolRunner runner(session.engine());
        runner.setPollInterval(std::chrono::milliseconds(5));
        PdfToolPrompt prompt;
        prompt.setRunner(&runner);

        prompt.begin(QVariant::fromValue(catalog.utilities()[5]), {a});
        prompt.setValue("kitchen-door");
        prompt.setConfirmation("kitchen-door");
        QVERIFY(prompt.accept());
        // accept() returns while the job is still running, so the status can be read only after
        // this wait, which gives up after 20 seconds.
        QVERIFY(QTest::qWaitFor([&] { return !runner.working(); }, 20000));
        QCOMPARE(runner.status(), QString("a.pdf was protected with a password as a - encrypted.pdf."));

        // Takes the file the encrypt step wrote as its input, so the two steps cannot change
        // places.
        prompt.begin(QVariant::fromValue(catalog.utilities()[4]), {files.filePath("a - encrypted.pdf")});
        prompt.setValue("not the one");
        QVERIFY(prompt.accept());
        QVERIFY(QTest::qWaitFor([&] { return !runner.working(); }, 20000));
        QCOMPARE(runner.status(), QString("The password does not open a - encrypted.pdf."));

        prompt.begin(QVariant::fromValue(catalog.utilities()[1]), {a, b}); // merge asks for nothing
        // Waiting for "Merged" as well keeps the message left by the unlock step from being taken
        // for the result of this run.
        QVERIFY(QTest::qWaitFor([&] { return !runner.working() && runner.status().contains("Merged"); }, 20000));
        QCOMPARE(runner.status(), QString("2 files (2 pages) were merged into Merged.pdf."));
        // The full listing shows that both inputs are still there and that the failed unlock left
        // no file. Sorting by name puts the capital M before the small letters.
        QCOMPARE(QDir(files.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"Merged.pdf", "a - encrypted.pdf", "a.pdf", "b.pdf"}));
    }
};

QTEST_MAIN(TstPdfToolsEngine)
#include "tst_pdftoolsengine.moc"
