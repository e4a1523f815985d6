// A task edited as the editor edits it (template, a class rule with a condition,
// find and replace) changes the names the engine's next plan proposes.
#include "EngineSession.h"
#include "PresetsModel.h"
#include "RenameLink.h"
#include "RenameModel.h"
#include "MemorySecrets.h"
#include "Settle.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// QVERIFY normally leaves by a plain return, so this helper has to stay void. The return leaves
// the helper alone: a failed open is recorded as a failure of the running test, but the calling
// test carries on.
void write(const QString& path, const QByteArray& text)
{
    // The file is closed, and so flushed, when f goes out of scope. By the time the caller hands
    // the path to the engine, the text is on disk.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Looks an item up by the file name part of its original path, so the first match wins if two
// folders hold the same name. With no match it returns a text listing every planned item and the
// model's errors, which then shows up in the message of the failing check.
QString proposed(const RenameModel& rename, const QString& oldName)
{
    for (const PlanItem& item : rename.items())
        if (QFileInfo(item.original).fileName() == oldName)
            return item.newName;
    QStringList seen;
    for (const PlanItem& item : rename.items())
        seen.append(item.original + " -> " + item.newName);
    return QStringLiteral("<not planned: ") + seen.join(", ") + "; " + rename.errors().join(", ") + ">";
}

// qpdf's exit status for the question asked.
int qpdf(const QStringList& args)
{
    // -1 stands for a program that did not start, ran longer than 20 seconds or crashed. The
    // callers compare with 0 and 2, so none of these can pass for an answer from qpdf.
    QProcess p;
    p.start(QStringLiteral("qpdf"), args);
    if (!p.waitForFinished(20000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// Both tests build their own session, models and temporary folder, so neither depends on what the
// other saved or on the order they run in.
class TestEditorEngine : public QObject {
    Q_OBJECT
private slots:
    void editedTaskChangesThePlan()
    {
        if (!EngineSession::available())
            QSKIP("DATEWRIGHT_ENGINE not set");
        // The session is declared first because the models take a reference to its engine. Locals
        // are destroyed in reverse order, so the engine outlives the models and the link between
        // them.
        EngineSession session;
        Engine& engine = session.engine();
        RenameModel rename(engine, nullptr);
        RenameModelLink<RenameModel> link(rename);
        PresetsModel model(engine, &link, nullptr, nullptr);
        QVERIFY(!settle(model.load()).failed);
        QVERIFY(!settle(rename.refreshPresets()).failed);

        QTemporaryDir dir;
        write(dir.filePath("memo.txt"), "Minutes of the meeting held on 3 March 2021.\n");
        write(dir.filePath("notes.md"), "Notes written on 3 March 2021.\n");

        QVERIFY(!settle(model.newTask()).failed);
        // Checked besides settle's result, because a call can settle without failing and still
        // leave a refusal text in failure().
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        const QString name = model.editing();
        // The new task is made active before any file is added. The wait further down relies on
        // this: it is the active task whose saving plans the listed files again.
        QVERIFY(!settle(model.use(name)).failed);
        rename.add({dir.filePath("memo.txt"), dir.filePath("notes.md")});
        QVERIFY(!settle(rename.plan()).failed);
        // The scan runs as a job; its proposals arrive with its last poll.
        QTRY_COMPARE_WITH_TIMEOUT(rename.items().size(), 2, 20000);
        // The names under the unedited task are the baseline that the names after the save are
        // compared with.
        const QString memoBefore = proposed(rename, "memo.txt");
        const QString notesBefore = proposed(rename, "notes.md");
        // The find and replace below looks for "memo", so the unedited name has to contain it for
        // the replacement to prove anything.
        QVERIFY2(memoBefore.contains("memo"), qPrintable(memoBefore));

        // As the editor does it: the text class gets its own template, and a
        // condition on the extension names the Markdown file another way.
        model.setRule("text", "{date} minutes {name}");
        model.addSubrule("text", "date");
        // JSON arrays and objects are values here: changing condition leaves subrules as it was.
        // The changed object therefore goes back into the array, and the whole list goes back to
        // the model.
        QJsonArray subrules = QJsonArray::fromVariantList(model.subrules("text"));
        QJsonObject condition = subrules.first().toObject();
        // The extension is given in capitals while the file is notes.md, so the check on
        // notesAfter also needs the comparison to ignore case. memo.txt does not meet the
        // condition and keeps the class template.
        condition.insert("when", QJsonObject{{"ext", QJsonArray{"MD"}}});
        condition.insert("template", "{date} markdown");
        subrules[0] = condition;
        model.setSubrules("text", subrules.toVariantList());
        model.setString("name_find", "memo");
        model.setString("name_replace", "record");
        QVERIFY(!settle(model.saveEdit(false)).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));

        // Saving the active task planned the listed files again.
        QTRY_VERIFY2_WITH_TIMEOUT(proposed(rename, "memo.txt") != memoBefore && !rename.isRunning(),
                                  qPrintable(memoBefore + " -> " + proposed(rename, "memo.txt") + ", phase " +
                                             QString::number(int(rename.phase().kind)) + " " + rename.phase().message),
                                  20000);
        const QString memoAfter = proposed(rename, "memo.txt");
        const QString notesAfter = proposed(rename, "notes.md");
        qInfo("before: %s, %s; after: %s, %s", qPrintable(memoBefore), qPrintable(notesBefore), qPrintable(memoAfter),
              qPrintable(notesAfter));
        QVERIFY2(memoAfter != memoBefore && notesAfter != notesBefore,
                 qPrintable(memoBefore + " | " + memoAfter + " | " + notesBefore + " | " + notesAfter));
        // "minutes" comes from the class template, and "record" in place of "memo" from the find
        // and replace acting on the {name} part.
        QVERIFY2(memoAfter.contains("minutes") && memoAfter.contains("record") && !memoAfter.contains("memo"),
                 qPrintable(memoAfter));
        // The condition's template replaces the class template for this file and is not added to
        // it, so "minutes" must be absent.
        QVERIFY2(notesAfter.contains("markdown") && !notesAfter.contains("minutes"), qPrintable(notesAfter));
        // The year stands in the text of memo.txt and not in its file name, so finding it here
        // shows that {date} was filled in.
        QVERIFY2(memoAfter.contains("2021"), qPrintable(memoAfter));
    }

    // A password typed in the editor is kept by the keyring alone; the run reads it
    // from there and the PDF it writes cannot be opened without it.
    void pdfPasswordReachesTheRunOnly()
    {
        if (!EngineSession::available())
            QSKIP("DATEWRIGHT_ENGINE not set");
        // A missing engine skips the test, but a missing qpdf fails it, so the password checks
        // cannot drop out unnoticed.
        if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
            QFAIL("qpdf is not installed (scripts/setup installs it)");
        EngineSession session;
        Engine& engine = session.engine();
        // One keyring is given to both models: the editor's model stores the password in it and
        // the rename model reads it for the run. It is declared before them so that it outlives
        // both.
        MemorySecrets keyring;
        RenameModel rename(engine, &keyring);
        RenameModelLink<RenameModel> link(rename);
        PresetsModel model(engine, &link, &keyring, nullptr);
        QVERIFY(!settle(model.load()).failed);
        QVERIFY(!settle(rename.refreshPresets()).failed);

        QTemporaryDir dir;
        write(dir.filePath("lease.txt"), "This lease was signed on 3 March 2021.\n");
        QVERIFY(!settle(model.newTask()).failed);
        const QString name = model.editing();
        QVERIFY(!settle(model.use(name)).failed);
        // The input is a plain text file, so conversion is switched on to get a PDF that the
        // password can apply to.
        model.setFlag("convert_pdf", true);
        model.setNested("pdf_password", "enabled", true);
        const QString password = QStringLiteral("Lease-pw-4711");
        model.setPdfPassword(password);
        QVERIFY(!settle(model.saveEdit(false)).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        // The entry is filed under an account derived from the task's name, and it must hold the
        // password exactly as typed.
        QCOMPARE(keyring.items.value(pdfPasswordAccount(name)), password);

        // The tasks are fetched again before one is chosen by name, so that the choice is made
        // from the list as it stands after the save.
        QVERIFY(!settle(rename.refreshPresets()).failed);
        QVERIFY(rename.chooseTaskNamed(name));
        rename.add({dir.filePath("lease.txt")});
        // There is no call to plan() here: adding the file is expected to bring the model to Ready
        // with one item by itself.
        QTRY_VERIFY_WITH_TIMEOUT(rename.phase().kind == Phase::Ready && rename.items().size() == 1, 20000);
        const QString out = dir.filePath("out");
        rename.setOutputFolder(out);
        QVERIFY(!settle(rename.run(QStringLiteral("copy"))).failed);
        // Waiting for either outcome lets a failed run end the wait at once. The next line then
        // reports the run's own message instead of a bare timeout.
        QTRY_VERIFY_WITH_TIMEOUT(rename.phase().kind == Phase::Finished || rename.phase().kind == Phase::Failed, 30000);
        QVERIFY2(rename.phase().kind == Phase::Finished, qPrintable(rename.phase().message));

        QStringList pdfs;
        // Subfolders are searched as well, so the test does not depend on where below the output
        // folder the run puts the PDF.
        for (QDirIterator it(out, {"*.pdf"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            pdfs.append(it.next());
        QCOMPARE(pdfs.size(), 1);
        QCOMPARE(qpdf({"--requires-password", pdfs.first()}), 0); // 0: a password is needed
        // The wrong password must give an error, and the right one on the next line a clean check.
        // Together they show that the refusal comes from the password and not from a damaged file.
        QCOMPARE(qpdf({"--password=wrong", "--check", pdfs.first()}), 2);
        QCOMPARE(qpdf({"--password=" + password, "--check", pdfs.first()}), 0);

        // Nothing under the settings folder holds it: not the task store, its
        // journal or a log.
        for (QDirIterator it(session.settingsDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Files are compared as raw bytes, so the password would be found as plain UTF-8 text
            // in any kind of file, hidden ones included.
            QVERIFY2(!f.readAll().contains(password.toUtf8()), qPrintable(f.fileName()));
        }
    }
};

// The test class is declared in a .cpp file, so the output of moc for it has to be included at the
// end of this same file.
QTEST_GUILESS_MAIN(TestEditorEngine)
#include "tst_editor_engine.moc"
