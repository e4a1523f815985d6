/*
 * Drives the catalogue, the runner and the prompt of the PDF utilities against a scripted
 * transport, so a test decides what the engine answers and can read which requests went out. The
 * prompt checks what was typed and hands it to the runner, which sends "pdf_tool" and then asks
 * "pdf_tool_status" until the job is over and turns the outcome into a status line. Replies have
 * to be scripted before the call that needs them. Failures and refusals show up in status(), while
 * the task itself still settles as not failed, so the tests look at both.
 */
#include "PdfUtilities.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the reply that ends the polling. The results, one entry per file, are what the summary
// line is made from.
QJsonObject finished(const QJsonArray& results)
{
    return {{"phase", "finished"}, {"results", results}};
}

// Waits until no request of the runner is still due.
bool idle(PdfToolRunner& runner)
{
    // Runs the event loop while it waits. On a timeout, 5 seconds by default, it returns false, so
    // callers wrap it in QVERIFY.
    return QTest::qWaitFor([&] { return !runner.working(); });
}

// A prompt wired to a runner whose engine starts every job and ends it at once.
struct PromptRig {
    // The order of the members matters: the runner is built from the engine, and destruction goes
    // the other way, so the prompt goes first and the engine last.
    ScriptedEngine e;
    PdfToolRunner runner{e.engine};
    PdfToolPrompt prompt;

    PromptRig()
    {
        e.transport->onResult("pdf_tool", {});
        e.transport->onResult("pdf_tool_status", finished({}));
        prompt.setRunner(&runner);
    }
    void begin(const char* op, const QStringList& paths)
    {
        // Only "op" is filled in. With no task in the row, the title and kind of the prompt follow
        // from the operation.
        prompt.begin(QVariant::fromValue(PdfUtility(QJsonObject{{"op", op}})), paths);
    }
    // Reads the first request of the rig, so runs started later do not change the result. The list
    // must not be empty; callers wait for idle() before they ask.
    QJsonObject sent() const { return e.transport->requests.first().params; }
};

} // namespace

class TstPdfUtilities : public QObject {
    Q_OBJECT
private slots:
    void utilityFromARow_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        QTest::newRow("compress") << QJsonObject{{"op", "compress"}} << "arrow.down.right.and.arrow.up.left"
                                  << "Largest size in MB"
                                  << "size";
        QTest::newRow("merge") << QJsonObject{{"op", "merge"}} << "doc.on.doc"
                               << ""
                               << "none";
        QTest::newRow("flatten") << QJsonObject{{"op", "flatten"}} << "doc.plaintext"
                                 << ""
                                 << "none";
        QTest::newRow("watermark") << QJsonObject{{"op", "watermark"}} << "drop"
                                   << "Watermark text"
                                   << "text";
        QTest::newRow("unlock") << QJsonObject{{"op", "unlock"}} << "lock.open"
                                << "Password to unlock with"
                                << "password";
        QTest::newRow("encrypt") << QJsonObject{{"op", "encrypt"}} << "lock"
                                 << "Password to protect with"
                                 << "newPassword";
        // Operations are matched with their case. "Unlock" counts as unknown and gets the general
        // icon, no title and plain text as its kind.
        QTest::newRow("capital") << QJsonObject{{"op", "Unlock"}} << "doc.badge.gearshape"
                                 << ""
                                 << "text";
        // A row that brings its own task has no prompt title, while the icon and the kind still
        // follow the operation.
        QTest::newRow("with a task") << QJsonObject{{"op", "unlock"}, {"task", "Open"}} << "lock.open"
                                     << ""
                                     << "password";
    }
    void utilityFromARow()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        QFETCH(QString, kind);
        const PdfUtility u(row);
        QCOMPARE(u.icon(), icon);
        QCOMPARE(u.promptTitleText(), title);
        // The optional title is unset exactly when the text form is empty, so callers may use
        // either one.
        QCOMPARE(u.promptTitle().has_value(), !title.isEmpty());
        QCOMPARE(u.promptKind(), kind);
        QCOMPARE(u.id(), u.op);
    }

    void missingFieldsReadEmpty()
    {
        // The label is a number and reads as empty, not as "3"; the description and the task are
        // absent and read the same way.
        const PdfUtility u(QJsonObject{{"op", "merge"}, {"label", 3}});
        QCOMPARE(u.label, QString());
        QCOMPARE(u.description, QString());
        QCOMPARE(u.task, QString());
    }

    void catalogueAsksOnceAndAgainOnlyWhileEmpty()
    {
        ScriptedEngine e;
        // The first load succeeds with an empty list. That does not count as filled, so the next
        // ensureLoaded() asks again.
        e.transport->onResult("pdf_utilities", QJsonObject{{"utilities", QJsonArray{}}});
        UtilityCatalog catalog(e.engine);
        QVERIFY(!settle(catalog.ensureLoaded()).failed);
        QVERIFY(catalog.utilities().isEmpty());
        // Drops the scripted reply, so that the next load gets the new one and not the empty list
        // again.
        e.transport->forget("pdf_utilities");
        e.transport->onResult("pdf_utilities", QJsonObject{{"utilities", QJsonArray{QJsonObject{{"op", "compress"}},
                                                                                    QJsonObject{{"op", "merge"}}, 7,
                                                                                    QJsonObject{{"op", "encrypt"}}}}});
        // Attached after the first load, so the counts below cover only the loads that follow.
        QSignalSpy changed(&catalog, &UtilityCatalog::utilitiesChanged);
        // Two loads in a row while the engine is slow: one request.
        auto first = catalog.ensureLoaded();
        auto second = catalog.ensureLoaded();
        // The later task is settled first: it has to finish with the shared request, without
        // anyone having waited for the earlier one.
        QVERIFY(!settle(std::move(second)).failed);
        QVERIFY(!settle(std::move(first)).failed);
        // One entry is from the empty load above, the other is shared by the two calls just made.
        QCOMPARE(e.transport->methods(), QStringList({"pdf_utilities", "pdf_utilities"}));
        // A list holding something other than dictionaries reads as empty.
        QVERIFY(catalog.utilities().isEmpty());
        // The list was empty and stays empty, so no change is announced. The 7 spoils the whole
        // list, including the three good entries around it.
        QCOMPARE(changed.count(), 0);

        e.transport->forget("pdf_utilities");
        e.transport->onResult("pdf_utilities", QJsonObject{{"utilities", QJsonArray{QJsonObject{{"op", "compress"}},
                                                                                    QJsonObject{{"op", "merge"}},
                                                                                    QJsonObject{{"op", "encrypt"}}}}});
        QVERIFY(!settle(catalog.ensureLoaded()).failed);
        QCOMPARE(catalog.utilities().size(), 3);
        QCOMPARE(catalog.utilities()[2].op, QString("encrypt"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!settle(catalog.ensureLoaded()).failed);
        // The three are the empty, the mixed and the filled load. The call just before this line
        // added none.
        QCOMPARE(e.transport->methods().size(), 3); // filled: never asked again
    }

    void aFailedLoadLeavesTheListEmptyAndQuiet()
    {
        ScriptedEngine e;
        e.transport->onError("pdf_utilities", "The engine stopped.");
        UtilityCatalog catalog(e.engine);
        // A failed request does not fail the task. The list stays empty, so the second call below
        // sends a second request.
        QVERIFY(!settle(catalog.ensureLoaded()).failed);
        QVERIFY(catalog.utilities().isEmpty());
        QVERIFY(!settle(catalog.ensureLoaded()).failed);
        QCOMPARE(e.transport->methods().size(), 2);
    }

    void argumentsByOperation_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QJsonObject>("args");
        // The typed text goes out as a JSON number: 12 and not "12", which would not compare
        // equal. The sign in "+3" is accepted and dropped.
        QTest::newRow("compress 12") << "compress"
                                     << "12" << QJsonObject{{"max_mb", 12}};
        QTest::newRow("compress +3") << "compress"
                                     << "+3" << QJsonObject{{"max_mb", 3}};
        // The spaces at both ends and the double one inside reach the engine unchanged.
        QTest::newRow("watermark as typed") << "watermark"
                                            << " Draft  copy " << QJsonObject{{"text", " Draft  copy "}};
        QTest::newRow("unlock") << "unlock"
                                << "pa ss" << QJsonObject{{"password", "pa ss"}};
        QTest::newRow("encrypt") << "encrypt"
                                 << "s3cret" << QJsonObject{{"password", "s3cret"}};
        // Merge takes no value, so whatever is passed along is left out and the arguments stay
        // empty.
        QTest::newRow("merge") << "merge"
                               << "ignored" << QJsonObject{};
        QTest::newRow("flatten") << "flatten"
                                 << "" << QJsonObject{};
    }
    void argumentsByOperation()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QJsonObject, args);
        ScriptedEngine e;
        e.transport->onResult("pdf_tool", {});
        e.transport->onResult("pdf_tool_status", finished({QJsonObject{{"ok", true}}}));
        PdfToolRunner runner(e.engine);
        runner.setPollInterval(std::chrono::milliseconds(1));
        QVERIFY(!settle(runner.run(op, {"/a.pdf", "/b.pdf", "/c.pdf"}, value)).failed);
        // One status request is enough here, because the first reply already says "finished".
        QCOMPARE(e.transport->methods(), QStringList({"pdf_tool", "pdf_tool_status"}));
        const QJsonObject params = e.transport->requests.first().params;
        QCOMPARE(params.value("op").toString(), op);
        // Arrays compare by position, so this also holds the runner to the order in which the
        // files were given.
        QCOMPARE(params.value("paths").toArray(), QJsonArray({"/a.pdf", "/b.pdf", "/c.pdf"}));
        QCOMPARE(params.value("args").toObject(), args);
    }

    // A size that is not a whole number of MB above 0 is refused here, with
    // a message, instead of running with another size.
    void compressRefusesAnUnusableSize_data()
    {
        QTest::addColumn<QString>("value");
        // Spaces are refused on either side, not trimmed. The last value has 20 digits and exceeds
        // the largest qint64, 9223372036854775807, so it must fail as an overflow and not wrap to
        // some other size. The empty value gets a name of its own, to be told apart in the output.
        for (const char* v : {"", "0", "-3", "12 ", " 12", "12ab", "1.5", "99999999999999999999"})
            QTest::newRow(v[0] ? v : "empty") << QString::fromLatin1(v);
    }
    void compressRefusesAnUnusableSize()
    {
        QFETCH(QString, value);
        ScriptedEngine e;
        PdfToolRunner runner(e.engine);
        QVERIFY(!settle(runner.run("compress", {"/a.pdf"}, value)).failed);
        // The size is checked before anything is sent, so the engine does not hear of the refused
        // run.
        QVERIFY(e.transport->requests.isEmpty());
        QCOMPARE(runner.status(), QString("Enter the size as a whole number of MB above 0."));
        QVERIFY(!runner.working());
        // The prompt and the runner must word this the same way, as either of them may be the one
        // to refuse.
        QCOMPARE(PdfToolPrompt::problemWith("size", value, {}), runner.status());
    }

    void followsTheJobUntilItEnds()
    {
        ScriptedEngine e;
        e.transport->onResult("pdf_tool", {});
        // The status replies are used in the order they were added: two polls find the job
        // working, the third finds it finished.
        e.transport->onResult("pdf_tool_status", QJsonObject{{"phase", "working"}, {"done", 0}});
        e.transport->onResult("pdf_tool_status", QJsonObject{{"phase", "working"}, {"done", 1}});
        e.transport->onResult("pdf_tool_status", finished({QJsonObject{{"ok", true}, {"note", "a"}},
                                                           QJsonObject{{"ok", false}, {"note", "b"}}}));
        PdfToolRunner runner(e.engine);
        runner.setPollInterval(std::chrono::milliseconds(1));
        QSignalSpy working(&runner, &PdfToolRunner::workingChanged);
        auto task = runner.run("flatten", {"/a.pdf", "/b.pdf"}, {});
        // The run counts as working as soon as run() returns, before its task has been settled.
        QVERIFY(runner.working());
        QVERIFY(!settle(std::move(task)).failed);
        QCOMPARE(e.transport->methods(),
                 QStringList({"pdf_tool", "pdf_tool_status", "pdf_tool_status", "pdf_tool_status"}));
        // With two results the notes "a" and "b" are not shown. The line counts the entries that
        // are ok, here 1 of 2.
        QCOMPARE(runner.status(), QString("flatten: 1 of 2 files changed."));
        QVERIFY(!runner.working());
        // One change to working and one back; the polls in between announce nothing.
        QCOMPARE(working.count(), 2);
    }

    void failuresEndTheRunWithTheirMessage_data()
    {
        QTest::addColumn<bool>("startFails");
        QTest::newRow("start") << true;
        QTest::newRow("status") << false;
    }
    // The same message arrives once in reply to the start and once in reply to a poll. Both ways
    // it becomes the status and the run stops working.
    void failuresEndTheRunWithTheirMessage()
    {
        QFETCH(bool, startFails);
        ScriptedEngine e;
        if (startFails) {
            e.transport->onError("pdf_tool", "A PDF utility is still running; wait for it to finish.");
        } else {
            e.transport->onResult("pdf_tool", {});
            e.transport->onError("pdf_tool_status", "A PDF utility is still running; wait for it to finish.");
        }
        PdfToolRunner runner(e.engine);
        QVERIFY(!settle(runner.run("merge", {"/a.pdf", "/b.pdf"}, {})).failed);
        QCOMPARE(runner.status(), QString("A PDF utility is still running; wait for it to finish."));
        QVERIFY(!runner.working());
    }

    // The engine runs one utility at a time: a second run it refuses says so
    // and leaves the first shown as working until that one ends.
    void aRefusedSecondRunKeepsTheFirstWorking()
    {
        ScriptedEngine e;
        // The replies to "pdf_tool" are handed out in order: the first run gets the empty result,
        // the second run the refusal.
        e.transport->onResult("pdf_tool", {});
        e.transport->onError("pdf_tool", "A PDF utility is still running; wait for it to finish.");
        e.transport->onResult("pdf_tool_status", QJsonObject{{"phase", "working"}});
        PdfToolRunner runner(e.engine);
        runner.setPollInterval(std::chrono::milliseconds(1));
        // Kept without being settled, so this run is still polling when the second one starts.
        auto first = runner.run("merge", {"/a.pdf", "/b.pdf"}, {});
        QVERIFY(!settle(runner.run("flatten", {"/c.pdf"}, {})).failed);
        QCOMPARE(runner.status(), QString("A PDF utility is still running; wait for it to finish."));
        QVERIFY(runner.working());
        // Until here each poll was told "working". The old reply has to go before the new one can
        // end the first run.
        e.transport->forget("pdf_tool_status");
        e.transport->onResult("pdf_tool_status", finished({QJsonObject{{"ok", true}, {"note", "Merged."}}}));
        QVERIFY(!settle(std::move(first)).failed);
        // The end of the first run replaces the refusal that the second one left in the status.
        QCOMPARE(runner.status(), QString("Merged."));
        QVERIFY(!runner.working());
    }

    void noFilesNoRequest()
    {
        ScriptedEngine e;
        PdfToolRunner runner(e.engine);
        QVERIFY(!settle(runner.run("merge", {}, {})).failed);
        QVERIFY(e.transport->requests.isEmpty());
        // An empty file list is passed over silently: unlike a bad size, it leaves no message.
        QCOMPARE(runner.status(), QString());
    }

    void summaryLine_data()
    {
        QTest::addColumn<QJsonObject>("status");
        QTest::addColumn<QString>("line");
        // A single result shows its note as it stands, even when the file failed.
        QTest::newRow("one with a note") << finished({QJsonObject{{"ok", false}, {"note", "a.pdf is locked."}}})
                                         << "a.pdf is locked.";
        // An empty note falls back to the count, with "file" in the singular for one result.
        QTest::newRow("one without a note")
            << finished({QJsonObject{{"ok", false}, {"note", ""}}}) << "encrypt: 0 of 1 file changed.";
        // Only a JSON true counts as ok. The text "true" in the second entry does not, which gives
        // 1 of 2.
        QTest::newRow("two, one ok") << finished({QJsonObject{{"ok", true}, {"note", "x"}},
                                                  QJsonObject{{"ok", "true"}, {"note", "y"}}})
                                     << "encrypt: 1 of 2 files changed.";
        // A reply without results counts as none, here after a cancelled job, and 0 takes the
        // plural.
        QTest::newRow("none") << QJsonObject{{"phase", "cancelled"}} << "encrypt: 0 of 0 files changed.";
    }
    void summaryLine()
    {
        QFETCH(QJsonObject, status);
        QFETCH(QString, line);
        QCOMPARE(PdfToolRunner::summarise("encrypt", status), line);
    }

    void megabytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("mb");
        QTest::newRow("12") << "12" << qint64(12);
        QTest::newRow("+7") << "+7" << qint64(7);
        QTest::newRow("007") << "007" << qint64(7);
        QTest::newRow("0") << "0" << qint64(-1);
        QTest::newRow("-1") << "-1" << qint64(-1);
        QTest::newRow("x") << "x" << qint64(-1);
        // These are digits to Unicode, but only the ASCII ones are accepted.
        QTest::newRow("full-width digits") << QString::fromUtf8("１２") << qint64(-1);
    }
    void megabytes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, mb);
        // Accepted sizes are above 0, so -1 can stand for "no value" without being mistaken for
        // one.
        QCOMPARE(PdfToolRunner::megabytesFrom(text).value_or(-1), mb);
    }

    // Merge and flatten ask for nothing: the files alone start them.
    void promptlessUtilitiesRunAtOnce()
    {
        PromptRig rig;
        rig.begin("merge", {"/a.pdf", "/b.pdf"});
        QVERIFY(!rig.prompt.isOpen());
        // The prompt stays closed and the run is already under way, so its request can be read
        // once the runner is idle.
        QVERIFY(idle(rig.runner));
        QCOMPARE(rig.sent().value("op").toString(), QString("merge"));
    }

    // What Run sends is what the prompt held when it was pressed; whatever
    // closes the prompt clears what was typed.
    void runTakesTheValuesOfTheClick()
    {
        PromptRig rig;
        PdfToolPrompt& prompt = rig.prompt;
        rig.begin("compress", {"/big.pdf"});
        QVERIFY(prompt.isOpen());
        QCOMPARE(prompt.kind(), QString("size"));
        QCOMPARE(prompt.title(), QString("Largest size in MB"));
        prompt.setValue("abc");
        // A refused value keeps the prompt open with the reason in problem(), so it can be
        // corrected on the spot.
        QVERIFY(!prompt.accept());
        QVERIFY(prompt.isOpen());
        QCOMPARE(prompt.problem(), QString("Enter the size as a whole number of MB above 0."));
        prompt.setValue("7");
        QCOMPARE(prompt.problem(), QString()); // typing again clears the message
        QVERIFY(prompt.accept());
        QVERIFY(!prompt.isOpen());
        QCOMPARE(prompt.value(), QString());
        // The prompt opens again for other files before the first run's request is out.
        rig.begin("watermark", {"/other.pdf"});
        // Typed into the second prompt while the first run is under way. If the runner read the
        // prompt late, it would send this 9 and the other file in place of 7 and "/big.pdf".
        prompt.setValue("9");
        QVERIFY(idle(rig.runner));
        QCOMPARE(rig.sent().value("op").toString(), QString("compress"));
        QCOMPARE(rig.sent().value("paths").toArray(), QJsonArray({"/big.pdf"}));
        QCOMPARE(rig.sent().value("args").toObject(), QJsonObject({{"max_mb", 7}}));
    }

    void passwordsAreClearedAndMustMatch()
    {
        PromptRig rig;
        PdfToolPrompt& prompt = rig.prompt;
        rig.begin("encrypt", {"/a.pdf"});
        prompt.setValue("first");
        // Two letters are swapped, so both fields are filled and only the comparison can refuse
        // them.
        prompt.setConfirmation("frist");
        QVERIFY(!prompt.accept());
        QCOMPARE(prompt.problem(), QString("The two passwords are not the same."));
        prompt.dismiss();
        QVERIFY(!prompt.isOpen());
        QCOMPARE(prompt.value(), QString());
        QCOMPARE(prompt.confirmation(), QString());
        QVERIFY2(rig.e.transport->requests.isEmpty(), "Cancel sends nothing");

        rig.begin("encrypt", {"/a.pdf"});
        QCOMPARE(prompt.value(), QString());
        // Both fields are empty and therefore equal, so the check for a missing password has to
        // catch this case.
        QVERIFY(!prompt.accept());
        QCOMPARE(prompt.problem(), QString("Enter the password."));
        prompt.setValue("same one");
        prompt.setConfirmation("same one");
        QVERIFY(prompt.accept());
        // The prompt is already cleared here, yet the request checked below still carries the
        // password: the run does not depend on the prompt's fields after accept().
        QCOMPARE(prompt.value(), QString());
        QCOMPARE(prompt.confirmation(), QString());
        QVERIFY(idle(rig.runner));
        QCOMPARE(rig.sent().value("args").toObject(), QJsonObject({{"password", "same one"}}));

        // The kind is "password" and not "newPassword" as for encrypt, so no confirmation is
        // compared and a single entry is enough.
        rig.begin("unlock", {"/a.pdf"});
        QCOMPARE(prompt.kind(), QString("password"));
        prompt.setValue("x");
        QVERIFY2(prompt.accept(), "unlock asks for the password once");
    }
};

// Supplies the application object whose event loop the waits and the polling rely on.
QTEST_MAIN(TstPdfUtilities)
#include "tst_pdfutilities.moc"
