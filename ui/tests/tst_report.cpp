// The problem report: its texts for each kind of draft, the mail link, the
// saved file, the body's states against a scripted engine, the row's
// disclosure, and a draft from the real engine.
#include "Engine.h"
#include "EngineSession.h"
#include "ReportDraft.h"
#include "ScriptedTransport.h"
#include "ScratchHome.h"
#include "Settle.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Checks the Report text functions directly, then ReportDraft as it loads, mails, saves and resets
// a report, and finally the QML row and a real engine. In the ReportDraft tests with a scripted
// engine, a canned report_draft reply is set up first and loadTask is settled before the draft is
// used. Outcomes are then read from the draft's message and failure texts and from the requests
// the transport recorded, so a request too many fails as surely as a wrong text. The import here
// links in the QML module that the row's scene needs.
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)

namespace {
// Text that does not parse, or is not an object, comes back as an empty object, so a typo in a
// row's literal behaves like the {} payload instead of raising an error.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Wraps a payload in a successful reply. The text goes in as raw JSON, unquoted, so
// draftLine("[1]") is a well-formed reply whose payload merely has the wrong type.
QString draftLine(const char* payload)
{
    return QStringLiteral(R"({"ok":true,"result":{"payload":%1}})").arg(QString::fromUtf8(payload));
}

// Undoes the percent-encoding to bytes first and reads those as UTF-8 afterwards, so the two
// escapes %C3%A9 come back as the one character é.
QString decoded(const QByteArray& encoded)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot named after another with _data
// added supplies that test's rows and is not run as a test itself.
class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void mailLinkEncodesEverySeparator();
    void fileHoldsEveryKeySortedWithTheSentenceAsTyped();
    void loadStates_data();
    void loadStates();
    void emailOutcomes();
    void proposedFileIsInAFolderThatIsThere_data();
    void proposedFileIsInAFolderThatIsThere();
    void saveWritesAndNotes();
    void failedSaveSaysWhyAndNotesNothing();
    void notNowKeepsTheDraft();
    void rowOpensAFreshReportEachTime();
    void realEngineDraft();
};

// Summary on screen and the mail's fact lines for the drafts an engine can send.
void ReportTest::texts_data()
{
    // QFETCH and QTEST find columns by name and expect the same type, so a column renamed or
    // retyped here must change in texts() too.
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<QStringList>("mailFacts"); // the lines after the heading, before the closing note
    QTest::addColumn<QString>("subject");

    // A missing version or system reads as a question mark and a missing task as none, while
    // missing counts and a missing pane leave out their lines altogether.
    QTest::newRow("empty") << QJsonObject{} << QStringList{"Datewright ? on ?.", "No active task."}
                           << QStringList{"Version: Datewright ?", "System: ?", "Active task: none"}
                           << "Datewright ? - fault report";
    // Only the screen text picks singular words. One error is "1 error" there but "1 errors" in
    // the mail, and the single switch gives "1 setting" against "1 settings".
    QTest::newRow("full, singular") << json(R"({"app_version":"1.4","macos_version":"Linux 6.1","pane":"rename",
        "operation":"rename","error_class":"file_change_failed","counts":{"planned":1,"done":1,"errors":1},
        "task":{"category":"deeds","switches":{"a":true}}})")
                                    << QStringList{"Datewright 1.4 on Linux 6.1.",
                                                   "The last problem: rename failed with file_change_failed.",
                                                   "1 of 1 file processed, 1 error.",
                                                   "Active task: deeds, 1 setting away from default."}
                                    << QStringList{"Version: Datewright 1.4",
                                                   "System: Linux 6.1",
                                                   "Pane: rename",
                                                   "Last problem: rename failed with file_change_failed",
                                                   "Files: 1 of 1 processed, 1 errors",
                                                   "Active task: deeds, 1 settings away from default"}
                                    << "Datewright 1.4 - fault report";
    // An empty task object still counts as an active task, with "custom" as its category. Zero
    // takes the plural on screen.
    QTest::newRow("plurals") << json(R"({"counts":{"planned":12,"done":10,"errors":0},"task":{}})")
                             << QStringList{"Datewright ? on ?.", "10 of 12 files processed, 0 errors.",
                                            "Active task: custom, 0 settings away from default."}
                             << QStringList{"Version: Datewright ?", "System: ?", "Files: 10 of 12 processed, 0 errors",
                                            "Active task: custom, 0 settings away from default"}
                             << "Datewright ? - fault report";
    // A planned count of 0 drops the files line from both texts, so "0 of 0" is not shown.
    QTest::newRow("nothing planned") << json(R"({"counts":{"planned":0,"done":0}})")
                                     << QStringList{"Datewright ? on ?.", "No active task."}
                                     << QStringList{"Version: Datewright ?", "System: ?", "Active task: none"}
                                     << "Datewright ? - fault report";
    // The two texts have different conditions: the mail reports a problem as soon as there is an
    // operation, with a question mark for the missing class, while the screen stays silent without
    // the class. An empty pane gives no line.
    QTest::newRow("operation without error class")
        << json(R"({"operation":"copy","pane":""})") << QStringList{"Datewright ? on ?.", "No active task."}
        << QStringList{"Version: Datewright ?", "System: ?", "Last problem: copy failed with ?", "Active task: none"}
        << "Datewright ? - fault report";
    // The question mark stands for an absent class, not an empty one, so the expected mail line
    // ends in a space. The screen treats the empty class like a missing one.
    QTest::newRow("empty error class stays empty in the mail")
        << json(R"({"operation":"copy","error_class":""})") << QStringList{"Datewright ? on ?.", "No active task."}
        << QStringList{"Version: Datewright ?", "System: ?", "Last problem: copy failed with ", "Active task: none"}
        << "Datewright ? - fault report";
    // A value of the wrong type is treated as absent and not converted: the string "3" is no
    // planned count, so the files line goes even though done is a proper 1.
    QTest::newRow("wrong types") << json(R"({"app_version":2,"macos_version":null,"pane":7,"operation":false,
        "counts":{"planned":"3","done":1},"task":"deeds"})")
                                 << QStringList{"Datewright ? on ?.", "No active task."}
                                 << QStringList{"Version: Datewright ?", "System: ?", "Active task: none"}
                                 << "Datewright ? - fault report";
    // 2.5 is not rounded to 2 or 3. A count that is not a whole number is dropped, and the files
    // line with it.
    QTest::newRow("fractional and missing counts")
        << json(R"({"counts":{"planned":2.5}})") << QStringList{"Datewright ? on ?.", "No active task."}
        << QStringList{"Version: Datewright ?", "System: ?", "Active task: none"} << "Datewright ? - fault report";
    // Missing done and errors count as 0 once planned is there. Switches given as an array are
    // ignored, so its two elements still make 0 settings.
    QTest::newRow("planned only") << json(R"({"counts":{"planned":3},"task":{"category":5,"switches":[1,2]}})")
                                  << QStringList{"Datewright ? on ?.", "0 of 3 files processed, 0 errors.",
                                                 "Active task: custom, 0 settings away from default."}
                                  << QStringList{"Version: Datewright ?", "System: ?",
                                                 "Files: 0 of 3 processed, 0 errors",
                                                 "Active task: custom, 0 settings away from default"}
                                  << "Datewright ? - fault report";
}

void ReportTest::texts()
{
    QFETCH(QJsonObject, payload);
    QFETCH(QStringList, mailFacts);
    QTEST(Report::summaryLines(payload), "summary");
    QTEST(Report::mailSubject(payload), "subject");
    // The body is the sentence, a blank line, the heading, the facts, a blank line and the closing
    // note. For the empty payload that is 3 + 3 + 2 = 8 lines, joined without a newline at the
    // end.
    const QStringList expected = QStringList{"I dropped a folder.", "", "--- What Datewright can say on its own ---"} +
                                 mailFacts + QStringList{"", "No filename, path or document text is included."};
    QCOMPARE(Report::mailBody(payload, "I dropped a folder."), expected.join('\n'));
}

void ReportTest::mailLinkEncodesEverySeparator()
{
    // Holds the characters that have a meaning of their own in a link's query, plus a line break
    // and a letter outside ASCII.
    const QString sentence = "Tom & Jerry + 50% = ?\nthen #2 é";
    const QString link = Report::mailLink("help@example.org", json(R"({"app_version":"1.0"})"), sentence);
    // Spaces must be %20 and not a plus sign, because a mailto link gives the plus no special
    // meaning and a mail app would show it as typed.
    QVERIFY(link.startsWith("mailto:help@example.org?subject=Datewright%201.0%20-%20fault%20report&body="));
    // 6 is the length of "&body=". The search finds the real separator because the ampersand in
    // the sentence has been encoded.
    const QString body = link.mid(link.indexOf("&body=") + 6);
    // Only one & and one ? in the whole link: the query's own.
    QCOMPARE(link.count('&'), 1);
    QCOMPARE(link.count('?'), 1);
    for (const QString raw : {" ", "\n", "+", "=", "#", "é"})
        QVERIFY2(!body.contains(raw), qPrintable(raw));
    // é takes two escapes, one for each of its UTF-8 bytes. The closing pair of %0A is the end of
    // the sentence's line and the blank line before the heading.
    QVERIFY(body.startsWith("Tom%20%26%20Jerry%20%2B%2050%25%20%3D%20%3F%0Athen%20%232%20%C3%A9%0A%0A"));
    // Decoding must give back exactly the body that mailBody builds, so the link adds and loses
    // nothing. The encoded text is pure ASCII, which makes toLatin1 lossless.
    QCOMPARE(decoded(body.toLatin1()), Report::mailBody(json(R"({"app_version":"1.0"})"), sentence));
    // These characters pass through unencoded. A character added to the untouched set must not be
    // one that separates parts of the query.
    QCOMPARE(Report::encode("!$'()*,-./:;@_~aZ9"), QByteArray("!$'()*,-./:;@_~aZ9"));
    QVERIFY(QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode).isValid());

    // A blank sentence becomes the placeholder in the mail only.
    QVERIFY(Report::mailBody({}, " \n\t ").startsWith("(What I was doing: )\n\n"));
    // Whitespace is looked at only to decide whether the sentence is blank. A sentence with any
    // text in it keeps its leading and trailing spaces.
    QVERIFY(Report::mailBody({}, "  kept as typed  ").startsWith("  kept as typed  \n"));
}

void ReportTest::fileHoldsEveryKeySortedWithTheSentenceAsTyped()
{
    // The payload brings its own account key, to show that the user's sentence replaces it in the
    // file, even when that sentence is blank.
    const QJsonObject payload = json(R"({"zeta":1,"pane":"history","account":"engine's","counts":{"b":1,"a":2}})");
    const QByteArray bytes = Report::fileBytes(payload, " \n ");
    const QJsonObject back = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(back.value("account").toString(), QString(" \n "));
    QCOMPARE(back.value("zeta").toInt(), 1);
    QCOMPARE(back.value("counts").toObject().value("a").toInt(), 2);
    // This proves which keys exist, not their order: a parsed QJsonObject lists its keys sorted
    // however the file was written. The order in the file is checked below by position in the
    // text.
    QCOMPARE(back.keys(), (QStringList{"account", "counts", "pane", "zeta"}));
    const QString text = QString::fromUtf8(bytes);
    QVERIFY(text.indexOf("\"account\"") < text.indexOf("\"counts\""));
    QVERIFY(text.indexOf("\"pane\"") < text.indexOf("\"zeta\""));
    QVERIFY(text.contains("\n    \"")); // indented
    // Month and day are padded to two digits, so January gives 01.
    QCOMPARE(Report::proposedName(QDate(2025, 1, 31)), QString("Datewright report 2025-01-31.json"));
}

void ReportTest::loadStates_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ready");
    QTest::newRow("payload") << draftLine(R"({"app_version":"1.0"})") << true;
    // Readiness depends on the payload being an object, not on what it holds, so an empty one is
    // ready.
    QTest::newRow("empty payload") << draftLine("{}") << true;
    // The next two rows are successful replies that still leave the draft not ready, because
    // result carries no object under payload.
    QTest::newRow("payload not an object") << draftLine("[1]") << false;
    QTest::newRow("no payload") << R"({"ok":true,"result":{}})" << false;
    QTest::newRow("engine failure") << R"({"ok":false,"error":"The store is locked."})" << false;
    QTest::newRow("unreadable reply") << "garbage" << false;
}

void ReportTest::loadStates()
{
    QFETCH(QString, line);
    QFETCH(bool, ready);
    ScriptedEngine s;
    s.transport->onLine("report_draft", line);
    ReportDraft draft;
    draft.setEngine(&s.engine);
    draft.setPane("ai_model");
    // The task is kept instead of settled at once, so that loading() can be seen true while the
    // request is under way and false after it.
    auto task = draft.loadTask();
    QVERIFY(draft.loading());
    settle(std::move(task));
    QVERIFY(!draft.loading());
    QCOMPARE(draft.ready(), ready);
    QCOMPARE(s.transport->methods(), QStringList{"report_draft"});
    QCOMPARE(s.transport->requests[0].params, (QJsonObject{{"pane", "ai_model"}}));
    QVERIFY(draft.failure().isEmpty()); // the engine's text is never shown
    // A ready draft has summary lines even for an empty payload, since the version and task lines
    // have fallbacks. One that is not ready has none.
    QCOMPARE(draft.summary().isEmpty(), !ready);
}

void ReportTest::emailOutcomes()
{
    ScriptedEngine s;
    s.transport->onLine("report_draft", draftLine(R"({"app_version":"1.0"})"));
    ReportDraft draft;
    draft.setEngine(&s.engine);
    draft.setPane("rename");
    settle(draft.loadTask());
    // The opener stands in for the system's link handler and its result says whether an app took
    // the link. It captures accept by reference, so changing the flag later changes the answer to
    // the next email() call.
    QList<QUrl> opened;
    bool accept = false;
    draft.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return accept;
    });
    draft.setAccount("a = b & c?");
    draft.email();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].scheme(), QString("mailto"));
    QCOMPARE(opened[0].path(), draft.supportAddress());
    // QUrlQuery splits at raw ampersands, so one left unencoded on the way through QUrl would cut
    // the body short after "a = b ".
    QVERIFY(QUrlQuery(opened[0]).queryItemValue("body", QUrl::FullyDecoded).startsWith("a = b & c?\n"));
    QVERIFY(draft.failure().startsWith("No mail app answered. Use \"Save report…\" and attach the file"));
    QVERIFY(draft.failure().endsWith(draft.supportAddress() + " instead."));
    QVERIFY(draft.message().isEmpty());

    accept = true;
    draft.email();
    QCOMPARE(draft.message(), QString("A draft is open in your mail app. Nothing is sent until you send it."));
    QVERIFY(!draft.failure().isEmpty());                           // neither outcome clears the other
    QCOMPARE(s.transport->methods(), QStringList{"report_draft"}); // nothing goes to the engine
}

// The save panel's first offer is the documents folder where there is one,
// else the home folder: never a folder that is not there.
void ReportTest::proposedFileIsInAFolderThatIsThere_data()
{
    QTest::addColumn<bool>("documents");
    QTest::newRow("documents folder") << true;
    QTest::newRow("no documents folder") << false;
}

void ReportTest::proposedFileIsInAFolderThatIsThere()
{
    QFETCH(bool, documents);
    // The scratch home has to be in place before proposedFile() looks for folders. The two rows
    // differ only in whether a Documents folder is made in it.
    const ScratchHome home;
    if (documents)
        QVERIFY(home.make("Documents"));
    // A fresh draft with no engine and nothing loaded is enough, since the proposal does not
    // depend on the payload.
    const QUrl file = ReportDraft().proposedFile();
    QVERIFY(file.isLocalFile());
    const QFileInfo info(file.toLocalFile());
    QCOMPARE(info.absolutePath(), documents ? home.filePath("Documents") : home.path());
    QVERIFY(info.dir().exists());
    QVERIFY(info.fileName().endsWith(".json"));
}

void ReportTest::saveWritesAndNotes()
{
    ScriptedEngine s;
    s.transport->onLine("report_draft", draftLine(R"({"app_version":"1.0","extra":{"x":1}})"));
    // The note is made to fail so that the test can show a saved report still counts as saved.
    s.transport->onError("note", "disk full");
    ReportDraft draft;
    draft.setEngine(&s.engine);
    draft.setPane("presets");
    settle(draft.loadTask());
    QTemporaryDir dir;
    const QString path = dir.filePath("Datewright report.json");
    QFile old(path);
    // The path already holds other text. If the report were appended to it, the file would no
    // longer parse and the comparison below would fail.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old contents, longer than the report will be ...") > 0);
    // Closing writes out the buffered text now, so it cannot land on top of the report later.
    old.close();

    settle(draft.saveTask({})); // a cancelled panel: nothing changes
    QVERIFY(draft.message().isEmpty() && draft.failure().isEmpty());

    draft.setAccount("I pressed Rename.");
    settle(draft.saveTask(path));
    QCOMPARE(draft.message(), QString("Report saved."));
    QVERIFY(draft.failure().isEmpty()); // the note's failure is ignored
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QJsonObject back = QJsonDocument::fromJson(saved.readAll()).object();
    // The sentence is merged in as account only for the file, and nested values such as extra come
    // through intact.
    QCOMPARE(back, json(R"({"app_version":"1.0","extra":{"x":1},"account":"I pressed Rename."})"));
    QCOMPARE(draft.payload(), json(R"({"app_version":"1.0","extra":{"x":1}})")); // unchanged in memory
    // There is a single note although saveTask ran twice, so the cancelled save sent nothing.
    QCOMPARE(s.transport->methods(), (QStringList{"report_draft", "note"}));
    QCOMPARE(s.transport->requests[1].params, (QJsonObject{{"what", "Fault report saved."}, {"path", path}}));
}

void ReportTest::failedSaveSaysWhyAndNotesNothing()
{
    ScriptedEngine s;
    s.transport->onLine("report_draft", draftLine("{}"));
    ReportDraft draft;
    draft.setEngine(&s.engine);
    settle(draft.loadTask());
    QTemporaryDir dir;
    // The parent folder does not exist and the save does not create it, so opening the file fails.
    settle(draft.saveTask(dir.filePath("no such folder/report.json")));
    QVERIFY2(draft.failure().startsWith("Could not write that file: "), qPrintable(draft.failure()));
    // Something must follow the prefix, so the user is told a reason. Its wording is left open
    // because it can vary by system.
    QVERIFY(draft.failure().size() > QString("Could not write that file: ").size());
    QVERIFY(draft.message().isEmpty());
    // The note belongs to a successful write only, so the engine hears nothing about this attempt.
    QCOMPARE(s.transport->methods(), QStringList{"report_draft"});
}

void ReportTest::notNowKeepsTheDraft()
{
    ScriptedEngine s;
    s.transport->onLine("report_draft", draftLine(R"({"app_version":"1.0"})"));
    ReportDraft draft;
    draft.setEngine(&s.engine);
    settle(draft.loadTask());
    // An opener that refuses leaves a failure text behind, so that notNow() has something to clear
    // besides the sentence.
    draft.setUrlOpener([](const QUrl&) { return false; });
    draft.setAccount("typed");
    draft.email();
    QVERIFY(!draft.failure().isEmpty());
    draft.notNow();
    QVERIFY(draft.account().isEmpty() && draft.failure().isEmpty() && draft.message().isEmpty());
    // The loaded payload survives, so the draft can be used again without a second report_draft
    // request.
    QVERIFY(draft.ready());
    QCOMPARE(s.transport->methods(), QStringList{"report_draft"});
}

void ReportTest::rowOpensAFreshReportEachTime()
{
    ScriptedEngine s;
    s.transport->onLine("report_draft", draftLine(R"({"app_version":"1.0","macos_version":"Linux 6.1"})"));
    // The row creates its ReportDraft inside QML, out of reach of setEngine, so the engine is
    // handed over as the default beforehand.
    ReportDraft::setDefaultEngine(&s.engine);
    // Declared after the scripted engine and so destroyed before it, which takes the scene down
    // while the engine still exists.
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    // The brand property hands the Brand singleton to C++, where the loop below switches its dark
    // flag.
    component.setData(
        "import QtQuick\nimport Datewright.Ui\n"
        "Rectangle { property QtObject brand: Brand; color: Brand.windowBackground; width: 520; height: 460\n"
        "  ReportProblemRow { x: 20; y: 20; width: 480; pane: \"history\" } }",
        QUrl::fromLocalFile(QDir::tempPath() + "/report-scene.qml"));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    view.setContent(QUrl(), &component, root);
    view.resize(520, 460);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QVERIFY(!shown(root, "reportSummary"));
    click(view, find(root, "reportToggle"));
    // Opening the row starts a load that ends later, so the check is repeated until the summary
    // appears.
    QTRY_VERIFY(shown(root, "reportSummary"));
    QCOMPARE(s.transport->requests.last().params, (QJsonObject{{"pane", "history"}}));
    auto* sentence = find(root, "reportSentence");
    QVERIFY(sentence);
    // Text set on the field has to reach the draft's account, which is read back below.
    sentence->setProperty("text", "I was looking at yesterday's run.");
    // The loader's first child is the body it created. value(0) gives null when nothing is loaded,
    // which the next check catches.
    QQuickItem* body = find(root, "reportBodyLoader")->childItems().value(0);
    QVERIFY(body);
    auto* draft = body->findChild<ReportDraft*>();
    QVERIFY(draft);
    QCOMPARE(draft->account(), QString("I was looking at yesterday's run."));
    // Pictures to look at: light and dark, wide and narrow.
    auto* brand = root->property("brand").value<QObject*>();
    QVERIFY(brand);
    // Two themes at two widths make four pictures.
    for (const bool dark : {false, true})
        for (const int width : {520, 340}) {
            brand->setProperty("dark", dark);
            view.resize(width, 460);
            root->setWidth(width);
            // The row sits 20 in from the left, so taking off 40 keeps the same margin on the
            // right: a 340 wide window gives a row of 300.
            root->childItems().value(0)->setWidth(width - 40);
            QTest::qWait(30);
            saveShot(view, QStringLiteral(REPORT_SHOTS),
                     QStringLiteral("report-%1-%2").arg(dark ? "dark" : "light").arg(width));
        }
    brand->setProperty("dark", false);

    click(view, find(root, "reportToggle")); // Hide
    QTRY_VERIFY(!shown(root, "reportSummary"));
    click(view, find(root, "reportToggle"));
    QTRY_VERIFY(shown(root, "reportSummary"));
    // Hiding throws the body and its draft away, so opening again asks the engine a second time
    // and the sentence typed before is gone.
    QCOMPARE(s.transport->methods(), (QStringList{"report_draft", "report_draft"}));
    QCOMPARE(find(root, "reportSentence")->property("text").toString(), QString());
    // The default points at an engine on this function's stack, so it is cleared before that
    // engine is destroyed and the next test runs.
    ReportDraft::setDefaultEngine(nullptr);
}

void ReportTest::realEngineDraft()
{
    QTemporaryDir settings;
    // Checked first, so a missing engine program fails here and not later as a draft that is not
    // ready.
    QVERIFY(QFile::exists(EngineSession::program()));
    EngineSession session(settings.path() + "/settings");
    session.engine().startBundled();
    ReportDraft draft;
    draft.setEngine(&session.engine());
    draft.setPane("dashboard");
    settle(draft.loadTask());
    QVERIFY(draft.ready());
    const QStringList summary = draft.summary();
    // value(0) yields an empty string for an empty list, so a missing summary fails the check and
    // does not read out of range. The expected system name ties this test to Linux.
    QVERIFY2(summary.value(0).startsWith("Datewright ") && summary.value(0).contains(" on Linux"),
             qPrintable(summary.join('|')));
    // A question mark would mean the engine left out its version or system, as in the table rows
    // above.
    QVERIFY(!summary.value(0).contains('?'));
    QCOMPARE(draft.payload().value("pane").toString(), QString("dashboard"));
}

// Supplies main() for this test program. The moc file is included below because the Q_OBJECT class
// is defined in a source file, not a header.
QTEST_MAIN(ReportTest)
#include "tst_report.moc"
