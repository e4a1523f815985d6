/*
 * Follows a file selection from the desktop into the running application. Some tests call
 * FinderService directly; others start the built program, or the installed Nautilus script, as a
 * child process whose files reach a SingleInstance claimed by the test and go on from there to the
 * service's signal. All of them work in one temporary directory prepared by initTestCase, and the
 * children get the same runtime and data folders as this process so that both sides meet in the
 * same place. Integration files are also written, read back and replaced there.
 */
#include "FileManagerService.h"
#include "SingleInstance.h"
#include "Settle.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Leaves an empty file, cutting an existing one to nothing. A failure ends the whole run through
// qFatal, because a QVERIFY in here would only return from the helper.
void touch(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

// Starts from the current environment, so children also inherit the HOME set in initTestCase. The
// offscreen platform lets the program start without a display.
QProcessEnvironment environmentWith(const QString& runtime, const QString& data)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace

class TestQuickAction : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Filled once in initTestCase and shared by the tests, which therefore see each other's files
    // in these folders.
    QString runtime, data, files;

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        runtime = tmp.filePath(QStringLiteral("run"));
        data = tmp.filePath(QStringLiteral("data"));
        files = tmp.filePath(QStringLiteral("files"));
        for (const QString& d : {runtime, data, files})
            QVERIFY(QDir().mkpath(d));
        // Access for the owner alone, as the XDG base directory rules ask of a runtime directory.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("XDG_DATA_HOME", data.toUtf8());
        // Moves the home folder into the temporary directory too, so a legacy script in the real
        // home cannot affect the last test.
        qputenv("HOME", tmp.path().toUtf8());
        touch(files + QStringLiteral("/a.pdf"));
        touch(files + QStringLiteral("/b two.pdf"));
    }

    void emptySelectionPostsNothing()
    {
        FinderService service(nullptr);
        int raised = 0;
        // Would report success if asked, so a count of zero shows that the empty selection was
        // turned down before any window was raised.
        service.setWindowRaiser([&] {
            ++raised;
            return true;
        });
        QSignalSpy posted(&service, &FinderService::dateifySelection);
        QString error;
        QVERIFY(!service.dateify({}, &error));
        QCOMPARE(error, QStringLiteral("Nothing was selected."));
        QCOMPARE(posted.count(), 0);
        QCOMPARE(raised, 0);
    }

    void withoutAWindowTheSelectionIsStillPosted()
    {
        FinderService service(nullptr);
        // Reports that there is no window to raise. The call below must still succeed and post its
        // files once.
        service.setWindowRaiser([] { return false; });
        QSignalSpy posted(&service, &FinderService::dateifySelection);
        QVERIFY(service.dateify({QStringLiteral("/x/a.pdf")}));
        QCOMPARE(posted.count(), 1);
    }

    void argumentsOfAQuickActionLaunch()
    {
        // No value means that this is not a quick action launch; an empty list means that it is
        // one, but with nothing selected. Callers have to keep the two apart.
        QCOMPARE(FinderService::quickActionPaths({"datewright", "a.pdf"}), std::nullopt);
        QCOMPARE(FinderService::quickActionPaths({"datewright"}), std::nullopt);
        QCOMPARE(FinderService::quickActionPaths({"datewright", "--dateify"}),
                 std::optional<QStringList>(QStringList{}));
        // Relative names are resolved against the given folder and tidied: "../c.pdf" seen from
        // /home/u/Docs becomes /home/u/c.pdf. Absolute paths stay as they are, and so does the
        // order.
        QCOMPARE(FinderService::quickActionPaths({"datewright", "--dateify", "b.pdf", "/abs/a.pdf", "../c.pdf"},
                                                 QStringLiteral("/home/u/Docs")),
                 std::optional<QStringList>(QStringList{"/home/u/Docs/b.pdf", "/abs/a.pdf", "/home/u/c.pdf"}));
    }

    void noFileSelectedEndsWithStatusOne()
    {
        QProcess app;
        app.setProcessEnvironment(environmentWith(runtime, data));
        app.start(QStringLiteral(DATEWRIGHT_APP_BINARY), {QStringLiteral("--dateify")});
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitCode(), 1);
        // Compares all of the error output, so an extra warning from the child would fail the test
        // as well.
        QCOMPARE(app.readAllStandardError(), QByteArray("Nothing was selected.\n"));
    }

    // The running instance is this test; a second `datewright --dateify`
    // hands its files over and ends.
    void secondLaunchDeliversOneNotificationInOrder()
    {
        SingleInstance running;
        // Claimed before the child starts, so that the child finds an instance to hand its files
        // to. The claim yields true when this process has become that instance.
        QVERIFY(*settle(running.claim({QStringLiteral("datewright")})).value);
        FinderService service(nullptr);
        int raised = 0;
        service.setWindowRaiser([&] {
            ++raised;
            return true;
        });
        // A QVERIFY inside the lambda records a failure but returns only from the lambda; the test
        // function carries on.
        connect(&running, &SingleInstance::handedOver, &service,
                [&](const QStringList& args) { QVERIFY(service.handleArguments(args)); });
        QSignalSpy posted(&service, &FinderService::dateifySelection);

        QProcess second;
        second.setProcessEnvironment(environmentWith(runtime, data));
        // The child gets bare file names, so this folder is what turns them into the full paths
        // expected below.
        second.setWorkingDirectory(files);
        second.start(QStringLiteral(DATEWRIGHT_APP_BINARY),
                     {QStringLiteral("--dateify"), QStringLiteral("b two.pdf"), QStringLiteral("a.pdf")});
        QVERIFY(second.waitForStarted());
        // Waiting this way keeps the event loop of this process turning, which lets the handover
        // be received; blocking on the child first would hold it up.
        QTRY_COMPARE_WITH_TIMEOUT(posted.count(), 1, 10000);
        // waitForFinished returns false for a process that has already ended, hence the check of
        // its state first.
        if (second.state() != QProcess::NotRunning)
            QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        // Gives a second, unwanted signal time to arrive before the count is checked again.
        QTest::qWait(100);
        QCOMPARE(posted.count(), 1);
        // The order of the command line is kept, not sorted: "b two.pdf" stays ahead of "a.pdf",
        // and the name with a space arrives in one piece.
        QCOMPARE(posted.at(0).at(0).toStringList(),
                 (QStringList{files + QStringLiteral("/b two.pdf"), files + QStringLiteral("/a.pdf")}));
        QCOMPARE(raised, 1);
    }

    void integrationsAreInstalledAndTheNautilusScriptHandsOver()
    {
        FinderService service(nullptr);
        QString error;
        const QString program = QStringLiteral(DATEWRIGHT_APP_BINARY);
        const QStringList written = service.installIntegrations(program, &error);
        QCOMPARE(error, QString());
        QCOMPARE(written, FinderService::integrationPaths());
        for (const QString& p : written) {
            QVERIFY2(p.startsWith(data + QLatin1Char('/')), qPrintable(p));
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            // Searches for the path as it stands, which works as long as it has no characters that
            // quoting would change. Paths that do are covered through programOf in the next test.
            QVERIFY2(text.contains(program.toUtf8()), qPrintable(p));
            QVERIFY2(text.contains("--dateify"), qPrintable(p));
            // Neither placeholder of the templates may be left in an installed file.
            QVERIFY2(!text.contains("@EXEC@") && !text.contains("@SH_PROGRAM@"), qPrintable(p));
        }
        const QString script = data + QStringLiteral("/nautilus/scripts/Dateify");
        QVERIFY(QFileInfo(script).isExecutable());
        QVERIFY(QFileInfo(data + QStringLiteral("/kio/servicemenus/datewright-dateify.desktop")).isExecutable());
        // Installing again leaves the same files.
        QCOMPARE(service.installIntegrations(program), written);

        // Nautilus runs its scripts in the folder shown, with the selected names.
        SingleInstance running;
        QVERIFY(*settle(running.claim({QStringLiteral("datewright")})).value);
        connect(&running, &SingleInstance::handedOver, &service,
                [&](const QStringList& args) { service.handleArguments(args); });
        QSignalSpy posted(&service, &FinderService::dateifySelection);
        QProcess nautilus;
        nautilus.setProcessEnvironment(environmentWith(runtime, data));
        nautilus.setWorkingDirectory(files);
        // Runs the installed script itself with a bare name, so the full path expected below shows
        // that the script passed on both its argument and its working folder.
        nautilus.start(script, {QStringLiteral("a.pdf")});
        QTRY_COMPARE_WITH_TIMEOUT(posted.count(), 1, 10000);
        if (nautilus.state() != QProcess::NotRunning)
            QVERIFY(nautilus.waitForFinished(10000));
        QCOMPARE(nautilus.exitCode(), 0);
        QCOMPARE(posted.at(0).at(0).toStringList(), QStringList{files + QStringLiteral("/a.pdf")});
    }

    // Files left by another program are kept while that program exists; the
    // installed program, or a missing one, gets them rewritten.
    void integrationsOfAnotherProgram_data()
    {
        // otherExists says whether the program named in the files is still on disk at the second
        // installation, installed is the flag passed to that installation, and rewritten is the
        // expected outcome.
        QTest::addColumn<bool>("otherExists");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("another build still there") << true << false << false;
        QTest::newRow("the program they start is gone") << false << false << true;
        QTest::newRow("run from the installed program") << true << true << true;
    }
    void integrationsOfAnotherProgram()
    {
        QFETCH(bool, otherExists);
        QFETCH(bool, installed);
        QFETCH(bool, rewritten);
        // Clears the files of the previous row or test, so that the first installation below finds
        // none to keep.
        for (const QString& p : FinderService::integrationPaths())
            QFile::remove(p);
        // A name that needs quoting in both the desktop entry and the shell script.
        const QString otherDir = tmp.filePath(QStringLiteral("it's a \"build\" $HOME"));
        QVERIFY(QDir().mkpath(otherDir));
        const QString other = otherDir + QStringLiteral("/datewright");
        // An empty file is enough: this program is never started, only its existence counts.
        touch(other);
        FinderService service(nullptr);
        QCOMPARE(service.installIntegrations(other, true), FinderService::integrationPaths());
        for (const QString& p : FinderService::integrationPaths()) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // programOf has to undo the quoting of each file format and return exactly the path
            // that was installed, quotes, spaces and dollar sign included.
            QCOMPARE(FinderService::programOf(QString::fromUtf8(f.readAll())), other);
        }
        if (!otherExists)
            QVERIFY(QFile::remove(other));

        const QString program = QStringLiteral(DATEWRIGHT_APP_BINARY);
        const QStringList written = service.installIntegrations(program, installed);
        // The result lists what was written by this call, so it is empty when the other program's
        // files are kept.
        QCOMPARE(written, rewritten ? FinderService::integrationPaths() : QStringList());
        for (const QString& p : FinderService::integrationPaths()) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Reads the files as well as the returned list: kept files must still name the other
            // program, rewritten ones the new one.
            QCOMPARE(FinderService::programOf(QString::fromUtf8(f.readAll())), rewritten ? program : other);
        }
        QFile::remove(other);
    }

    void legacyIntegrationIsDetected()
    {
        QVERIFY(!LegacyWorkflow::installed());
        const QString old = tmp.filePath(QStringLiteral(".gnome2/nautilus-scripts/Dateify"));
        QVERIFY(QDir().mkpath(QFileInfo(old).absolutePath()));
        // The file's presence is enough to be detected; it has no content. The answer is worked
        // out anew on each call, as the change after the removal shows.
        touch(old);
        QVERIFY(LegacyWorkflow::installed());
        QVERIFY(QFile::remove(old));
        QVERIFY(!LegacyWorkflow::installed());
    }
};

QTEST_GUILESS_MAIN(TestQuickAction)
#include "tst_quickaction.moc"
