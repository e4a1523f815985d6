// The home pane rendered offscreen against a scripted engine: pictures in
// light and dark at the window's default and minimum size, and its switches.
#include "AutoSetupGate.h"
#include "DashboardModel.h"
#include "PdfUtilities.h"
#include "RenameModel.h"
#include "TaskHandOff.h"
#include "Motion.h"
#include "ScriptedTransport.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Plugins in static libraries need these imports; otherwise the linker may leave them out and the
// scene's QML imports are not found.
Q_IMPORT_QML_PLUGIN(Datewright_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)

namespace {

// The reply of an engine that has already renamed files. The pane's summary is built from two of
// its numbers, week.files and dated: "36 files this week, and 2,480 documents dated so far." The
// 2514 under totals is not part of that sentence, so a mix-up of the two file counts would show.
QJsonObject afterRuns()
{
    return {{"greeting", QJsonObject{{"text", "Good evening"}, {"emoji", "🌙"}}},
            {"name", "Ada"},
            {"has_data", true},
            {"dated", 2480},
            {"totals", QJsonObject{{"files", 2514}, {"runs", 12}, {"time_saved", "21 hours"}}},
            {"week", QJsonObject{{"files", 36}}},
            {"recent", QJsonArray{QJsonObject{{"when", "2026-12-31 18:02"},
                                              {"old", "scan1.pdf"},
                                              {"new", "2024-05-31 Letter.pdf"},
                                              {"kind", "rename"}}}}};
}

// A task as the engine's `presets` reply gives it.
QJsonObject entry(const char* name, const char* category, const char* description, const char* tmpl)
{
    return QJsonObject{{"name", name},
                       {"category", category},
                       {"description", description},
                       {"values", QJsonObject{{"file_template", tmpl}}}};
}

// Shared by the _data functions of tests that run once in each look. The row names only label the
// test output; those tests build their picture names from the dark column.
void schemes()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The engine's PDF utilities, as `pdf_utilities` lists them.
QJsonObject utilities()
{
    // The order is relied on further down: pdfPanelAndPrompt takes Compress by position 0 and
    // Encrypt by position 5, and pdfPanelKeys expects Unlock at 4. The empty task marks a utility
    // as direct, one that opens a prompt instead of going to Rename Files.
    QJsonArray list;
    for (const auto& [op, label, description] :
         {std::tuple{"compress", "Compress", "Makes PDFs smaller, down to a size you give."},
          std::tuple{"merge", "Merge", "Joins PDFs into one, in the order chosen."},
          std::tuple{"flatten", "Flatten", "Draws form fields and notes into the pages."},
          std::tuple{"watermark", "Watermark", "Lays a text across every page."},
          std::tuple{"unlock", "Unlock", "Removes the password from a PDF you can open."},
          std::tuple{"encrypt", "Encrypt", "Protects PDFs with a password (AES-256)."}})
        list.append(QJsonObject{{"op", op}, {"label", label}, {"description", description}, {"task", ""}});
    return {{"utilities", list}};
}

// The order of the members matters. They are built from top to bottom, so the engine exists before
// the models that take it, and destroyed from bottom to top, so the view and its QML go before the
// objects they point to.
struct Scene {
    ScriptedEngine s;
    ScriptedTransport& replies = *s.transport;
    DashboardModel model{s.engine};
    UtilityCatalog catalog{s.engine};
    PdfToolRunner pdfRunner{s.engine};
    QQuickView view;

    Scene(bool dark, QSize size, const QJsonObject& dashboard, const QString& settingsError = {},
          const QJsonObject& presets = {})
    {
        // No test here calls load on the model; the scene starts it. The replies are therefore
        // scripted before setSource, so that they are in place whenever the pane asks.
        replies.onResult("dashboard", dashboard);
        replies.onResult("presets", presets);
        // An error here hits the last of the three calls of the load, so the dashboard and the
        // tasks are read all the same and only the settings are missing.
        if (settingsError.isEmpty())
            replies.onResult("settings_state",
                             QJsonObject{{"values", QJsonObject{{"appearance", dark ? "dark" : "light"}}}});
        else
            replies.onError("settings_state", settingsError);
        replies.onResult("pdf_utilities", utilities());
        // Asking for a job's status every millisecond keeps the tests from waiting out the normal
        // interval.
        pdfRunner.setPollInterval(std::chrono::milliseconds(1));
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties are applied while the root object is created, so they have to be set
        // before setSource. The view gets plain pointers; the Scene keeps the objects.
        view.setInitialProperties({{"dashboardModel", QVariant::fromValue(&model)},
                                   {"catalog", QVariant::fromValue(&catalog)},
                                   {"pdfRunner", QVariant::fromValue(&pdfRunner)},
                                   {"dark", dark}});
        // The root item follows the window, so the size given here is the size the pane is laid
        // out at.
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setSource(QUrl::fromLocalFile(QStringLiteral(DASHBOARD_SCENE)));
    }
    // Gives null when there is no such item, which searchShowsSuggestions uses to show that a task
    // is not offered.
    QQuickItem* item(const QString& name) const { return find(view.rootObject(), name); }
    // Items of a popup, which lives in the window's overlay.
    QQuickItem* overlayItem(const QString& name) const { return find(view.contentItem(), name); }
    // Reports trouble as false instead of using QVERIFY, which would only leave this function and
    // let the test run on; callers wrap it in QVERIFY. It returns true once the QML has compiled,
    // the window is exposed and the model's load has ended. A failed load counts as ended too, or
    // failureShowsTheStrip could not get past it.
    bool show()
    {
        if (view.status() != QQuickView::Ready)
            return false;
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        return QTest::qWaitFor([this] { return model.loaded(); });
    }
    // Pictures show the greeting whole, without its reveal; the desktop's
    // setting is read first so that it does not turn the reveal back on.
    bool stillMotion()
    {
        auto* motion = view.engine()->singletonInstance<MotionSettings*>(qmlTypeId("Datewright.Ui", 1, 0, "Motion"));
        // The desktop's setting counts as read once the singleton has no QProcess child left. If
        // that takes longer than 5 seconds the result is false and the test stops, rather than
        // taking a picture in the middle of the reveal.
        if (!motion || !QTest::qWaitFor([motion] { return !motion->findChild<QProcess*>(); }, 5000))
            return false;
        motion->setReduceMotion(true);
        return true;
    }
};

} // namespace

class TestDashboardViews : public QObject {
    Q_OBJECT
private slots:
    // Any warning fails the test, so a broken QML binding is noticed even where no check looks at
    // it. Qt Test forgets the pattern after each test function, which is why it is set in init and
    // not once at the start.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void render_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("runs");
        // Two looks, two replies and two sizes make eight rows. A tag such as "runs-dark-minimum"
        // also becomes the name of the picture, so it has to stay unique.
        for (bool dark : {false, true})
            for (bool runs : {false, true})
                for (const auto& [label, size] :
                     {std::pair{"default", QSize(901, 760)}, std::pair{"minimum", QSize(661, 560)}})
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1-%2-%3").arg(runs ? "runs" : "empty", dark ? "dark" : "light", label)))
                        << dark << size << runs;
    }
    void render()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        QFETCH(bool, runs);
        Scene scene(dark, size, runs ? afterRuns() : QJsonObject{});
        QVERIFY(scene.show());
        // The name is joined to the greeting with a comma. An empty reply has neither, so the
        // default "Hello" stands alone with no comma after it.
        QCOMPARE(scene.item("headline")->property("text").toString(),
                 runs ? QString("Good evening, Ada") : QString("Hello"));
        QCOMPARE(scene.item("summary")->property("text").toString(),
                 runs ? QString("36 files this week, and 2,480 documents dated so far.")
                      : QString("Nothing renamed yet. Drop a folder into Rename Files to begin."));
        QVERIFY(!shown(scene.item("problemStrip"), "problemStrip"));
        // The symbol stands for the look in use, not for the one a click would bring.
        QCOMPARE(scene.item("themeSwitch")->property("symbol").toString(),
                 dark ? QString("moon.fill") : QString("sun.max.fill"));
        // Has to come before the picture, which could otherwise catch the headline half revealed.
        QVERIFY(scene.stillMotion());
        QVERIFY(!scene.item("headline")->property("animating").toBool());
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QString::fromLatin1(QTest::currentDataTag()));
    }

    // A failed load shows the summary with the problem strip under it.
    void failureShowsTheStrip()
    {
        // Only the settings call fails here. The dashboard reply was read before it, which is why
        // the summary further down still has its real figures beside the problem.
        Scene scene(false, {901, 760}, afterRuns(), "The store is busy.");
        QVERIFY(scene.show());
        QVERIFY(scene.stillMotion());
        QVERIFY(shown(scene.item("problemStrip"), "problemStrip"));
        QCOMPARE(scene.item("problemStrip")->property("text").toString(), QString("The store is busy."));
        QVERIFY(shown(scene.item("problemStrip"), "dashboardReportRow"));
        QCOMPARE(scene.item("dashboardReportRow")->property("pane").toString(), QString("dashboard"));
        QCOMPARE(scene.item("summary")->property("text").toString(),
                 QString("36 files this week, and 2,480 documents dated so far."));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), "failure-light");
    }

    // Off: a click turns all three on at once; on (any one): a click turns all off.
    void networkSwitch()
    {
        // The scripted settings hold nothing but the appearance, so all three features start off
        // and the first click switches them on.
        Scene scene(false, {901, 760}, afterRuns());
        scene.replies.onResult("settings_update", {});
        // No feature needs a warning, so the click leads to the update without a question in
        // between.
        scene.replies.onResult("warning_state", {{"needed", false}});
        QVERIFY(scene.show());
        QQuickItem* sw = scene.item("networkSwitch");
        QVERIFY(scene.stillMotion());
        QCOMPARE(sw->property("symbol").toString(), QString("wifi.slash"));
        click(scene.view, sw);
        QTRY_COMPARE(sw->property("symbol").toString(), QString("wifi"));
        // The symbol and the request need not change at the same moment. Waiting until
        // settings_update is the latest call makes sure that last() is the change and not one of
        // the warning questions.
        QVERIFY(QTest::qWaitFor([&] { return scene.replies.methods().endsWith("settings_update"); }));
        QCOMPARE(scene.replies.requests.last().params.value("patch").toObject(),
                 QJsonObject({{"ai_enabled", true}, {"place_lookup", true}, {"media_lookup", true}}));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), "network-on-light");
        click(scene.view, sw);
        // There is no waiting here, unlike after the first click: switching off has to show at
        // once, before the engine has replied.
        QCOMPARE(sw->property("symbol").toString(), QString("wifi.slash"));
        // Waiting for the method name would prove nothing, as the last request is a
        // settings_update already from switching on. The wait looks for the new value instead.
        QVERIFY(QTest::qWaitFor([&] {
            return scene.replies.requests.last().params.value("patch").toObject().value("ai_enabled") == false;
        }));
    }

    // Typing shows the matching tasks under the field, best first.
    void searchShowsSuggestions_data() { schemes(); }
    void searchShowsSuggestions()
    {
        QFETCH(bool, dark);
        const QJsonObject presets{
            {"presets",
             QJsonArray{
                 entry("Letters", "Post", "Letters by their date of writing.", "{date} {sender}"),
                 entry("Invoices", "Money", "Invoices by their issue date.", "{date} Invoice {amount}"),
                 entry("Bank statements", "Money", "Statements by the end of their period.", "{date} Statement")}},
            {"active", "Letters"}};
        Scene scene(dark, {901, 760}, afterRuns(), {}, presets);
        QVERIFY(scene.show());
        QVERIFY(scene.stillMotion());
        QVERIFY(!shown(scene.item("suggestions"), "suggestions"));
        QVERIFY(!scene.item("searchField")->property("placeholderText").toString().isEmpty());
        // The keys are sent to the window, which passes them to the item with focus, so the field
        // has to be clicked first.
        click(scene.view, scene.item("searchField"));
        // No task has "mon" in its name. Invoices and Bank statements are found through their
        // category, Money, while Letters belongs to Post and gets no row.
        for (const char c : QByteArray("mon"))
            QTest::keyClick(&scene.view, c);
        QTRY_VERIFY(shown(scene.item("suggestions"), "suggestions"));
        QVERIFY(shown(scene.item("suggestion_Invoices"), "suggestion_Invoices"));
        QVERIFY(shown(scene.item("suggestion_Bank statements"), "suggestion_Bank statements"));
        QVERIFY(!scene.item("suggestion_Letters"));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QStringLiteral("search-") + (dark ? "dark" : "light"));
    }

    // Each pill shows only with something to open, and a click opens its panel.
    void pillPanels_data() { schemes(); }
    void pillPanels()
    {
        QFETCH(bool, dark);
        // The reply gives each pill something to open: a task called Auto, a recent entry that
        // names a task, and a task in category "AI"; Activity has the row from afterRuns. "Gone"
        // and "Sorting" are there as near misses that must not get a row.
        const QJsonObject presets{
            {"presets",
             QJsonArray{entry("Auto", "", "Works out what each document is.", "{date} {title}"),
                        entry("Letters", "Post", "Letters by their date of writing.", "{date} {sender}"),
                        entry("Summaries", "AI", "Names documents by what they are about.", "{date} {ai_title}"),
                        entry("Sorting", "ai", "Not an AI task: the category is not exactly AI.", "{date}")}},
            {"recent_tasks", QJsonArray{QJsonObject{{"name", "Letters"}, {"applied", "2026-12-30T10:15:00"}},
                                        QJsonObject{{"name", "Gone"}, {"applied", "2026-12-29T10:15:00"}}}},
            {"active", "Letters"}};
        Scene scene(dark, {901, 760}, afterRuns(), {}, presets);
        QVERIFY(scene.show());
        QVERIFY(scene.stillMotion());
        for (const char* pill : {"pill_Auto", "pill_Recent", "pill_AI", "pill_Activity"})
            QVERIFY2(shown(scene.item(pill), pill), pill);
        QVERIFY(!shown(scene.item("panelCard"), "panelCard"));
        const QList<std::pair<QString, QStringList>> panels = {
            {"Auto", {"panelRow_Auto"}},
            {"Recent", {"panelRow_Letters"}}, // "Gone" names no task
            {"AI", {"panelRow_Summaries"}},   // only the exact category
            {"Activity", {"activity_0", "activityHistory"}}};
        for (const auto& [pill, rows] : panels) {
            click(scene.view, scene.item("pill_" + pill));
            QTRY_VERIFY(shown(scene.item("panelCard"), "panelCard"));
            for (const QString& row : rows)
                QVERIFY2(shown(scene.item(row), row), qPrintable(row));
            // Looked for in the whole scene and in each of the four panels, so that the lower-case
            // "ai" category does not turn up in one where it was not expected.
            QCOMPARE(findAll(scene.view.rootObject(), QStringLiteral("panelRow_Sorting")).size(), 0);
            saveShot(scene.view, QStringLiteral(SHOTS_OUT), "panel-" + pill.toLower() + (dark ? "-dark" : "-light"));
            // Closing the panel also readies the next round: with the card still open, the wait
            // for it after the next click would pass before the new panel was there.
            click(scene.view, scene.item("pill_" + pill)); // a second click closes it
            QTRY_VERIFY(!shown(scene.item("panelCard"), "panelCard"));
        }
    }

    // The activity panel starts a right-to-left name at the left of its line.
    void activityShowsRightToLeftNamesAtTheLeft()
    {
        QJsonObject reply = afterRuns();
        // Both names run right to left. The new one begins with a date, but digits do not settle
        // the direction of a text; its first letter, a Hebrew one, does.
        reply["recent"] = QJsonArray{QJsonObject{{"when", "2026-12-31 18:02"},
                                                 {"old", QString::fromUtf8("חשבונית מאי.txt")},
                                                 {"new", QString::fromUtf8("2021-05-05 חשבונית.txt")},
                                                 {"kind", "rename"}}};
        Scene scene(false, {901, 760}, reply, {}, {});
        QVERIFY(scene.show());
        click(scene.view, scene.item("pill_Activity"));
        QTRY_VERIFY(shown(scene.item("activity_0"), "activity_0"));
        for (const char* name : {"activityNew", "activityOld"}) {
            QQuickItem* text = scene.item(name);
            QVERIFY(text);
            // With a name as wide as its line, left and right would look the same. More than 100
            // pixels to spare make the side visible.
            QVERIFY(text->width() > text->property("contentWidth").toReal() + 100);
            // A QML Text with no alignment set puts right-to-left text at the right. The effective
            // alignment is the one in use after such rules, so this fails if the pane leaves the
            // choice to the text.
            QVERIFY2(text->property("effectiveHorizontalAlignment").toInt() == Qt::AlignLeft, name);
        }
    }

    // The PDF pill is always there; its panel lists the engine's utilities,
    // files dropped on a direct one open its prompt, and Run starts the job.
    void pdfPanelAndPrompt_data() { schemes(); }
    void pdfPanelAndPrompt()
    {
        QFETCH(bool, dark);
        const QString scheme = dark ? "-dark" : "-light";
        Scene scene(dark, {901, 760}, QJsonObject{});
        scene.replies.onResult("pdf_tool", {});
        // The first status asked for is already the final one, so the job ends at the first poll.
        // The note in its result is the text that the status line shows in the end.
        scene.replies.onResult(
            "pdf_tool_status",
            QJsonObject{
                {"phase", "finished"},
                {"results",
                 QJsonArray{QJsonObject{
                     {"ok", true}, {"note", "Lease.pdf was protected with a password as Lease - encrypted.pdf."}}}}});
        QVERIFY(scene.show());
        QVERIFY(scene.stillMotion());
        QVERIFY(shown(scene.item("pill_PDF"), "pill_PDF"));
        click(scene.view, scene.item("pill_PDF"));
        QTRY_VERIFY(shown(scene.item("pdfPanel"), "pdfPanel"));
        for (const char* op : {"compress", "merge", "flatten", "watermark", "unlock", "encrypt"}) {
            const QString row = QStringLiteral("utility_") + op;
            QVERIFY2(shown(scene.item(row), row), op);
        }
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), "panel-pdf" + scheme);

        // Files dropped on Encrypt: the masked field and its confirmation.
        QQuickItem* panel = scene.item("pdfPanel");
        // Position 5 is the last entry of utilities().
        const QVariant encrypt = scene.catalog.utilityList().at(5);
        // Calls the panel's QML function directly instead of simulating a drag. Functions written
        // in QML take their arguments as QVariant, so the file list is wrapped as one. If the call
        // did not get through, the wait below would run out.
        QMetaObject::invokeMethod(panel, "select", Q_ARG(QVariant, encrypt),
                                  Q_ARG(QVariant, QVariant(QStringList{"/home/ada/Lease.pdf"})));
        QTRY_VERIFY(shown(scene.overlayItem("promptValue"), "promptValue"));
        QVERIFY(shown(scene.overlayItem("promptConfirmation"), "promptConfirmation"));
        QCOMPARE(scene.overlayItem("promptTitle")->property("text").toString(), QString("Password to protect with"));
        QCOMPARE(scene.overlayItem("promptValue")->property("echoMode").toInt(), 2); // TextInput.Password
        // The two entries differ in their last digits, so Run has to report a problem, keep the
        // prompt open and start no job.
        scene.overlayItem("promptValue")->setProperty("text", "garden-41");
        scene.overlayItem("promptConfirmation")->setProperty("text", "garden-14");
        click(scene.view, scene.overlayItem("promptRun"));
        QTRY_VERIFY(shown(scene.overlayItem("promptProblem"), "promptProblem"));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), "prompt-encrypt" + scheme);
        QVERIFY(!scene.replies.methods().contains("pdf_tool"));

        scene.overlayItem("promptConfirmation")->setProperty("text", "garden-41");
        click(scene.view, scene.overlayItem("promptRun"));
        QTRY_VERIFY(scene.replies.methods().contains("pdf_tool"));
        QQuickItem* field = scene.overlayItem("promptValue");
        // A closed popup may have destroyed its items or merely hidden them; both are accepted.
        QVERIFY(!field || !field->isVisible());
        // The prompt is reached through the panel because its field may be gone by now. Its value
        // has to be empty, so that a password does not stay behind once the prompt is closed.
        auto* prompt = panel->property("prompt").value<QObject*>();
        QVERIFY(prompt);
        QCOMPARE(prompt->property("value").toString(), QString()); // cleared on closing
        // Status requests can follow the start of the job, so last() need not be the pdf_tool
        // call. The search cannot come up empty, as the wait above has already seen that call.
        const auto sent = std::find_if(scene.replies.requests.begin(), scene.replies.requests.end(),
                                       [](const auto& r) { return r.method == "pdf_tool"; });
        // The comparison is exact: the password goes out once and its confirmation stays in the
        // prompt.
        QCOMPARE(sent->params.value("args").toObject(), QJsonObject({{"password", "garden-41"}}));
        QTRY_COMPARE(scene.item("pdfStatus")->property("text").toString(),
                     QString("Lease.pdf was protected with a password as Lease - encrypted.pdf."));
        QVERIFY(shown(scene.item("pdfStatus"), "pdfStatus"));

        // Compress asks for a size in MB and refuses one that is not a number.
        const QVariant compress = scene.catalog.utilityList().at(0);
        // The same prompt is used a second time, which shows that it changes with the utility: no
        // confirmation now, and the text is readable.
        QMetaObject::invokeMethod(panel, "select", Q_ARG(QVariant, compress),
                                  Q_ARG(QVariant, QVariant(QStringList{"/home/ada/a.pdf", "/home/ada/b.pdf"})));
        QTRY_VERIFY(shown(scene.overlayItem("promptValue"), "promptValue"));
        QVERIFY(!shown(scene.overlayItem("promptConfirmation"), "promptConfirmation"));
        QCOMPARE(scene.overlayItem("promptValue")->property("echoMode").toInt(), 0); // TextInput.Normal
        QCOMPARE(scene.overlayItem("promptFiles")->property("text").toString(), QString("2 files"));
        // Zero is refused as well, although it is a number.
        scene.overlayItem("promptValue")->setProperty("text", "0");
        click(scene.view, scene.overlayItem("promptRun"));
        QTRY_VERIFY(shown(scene.overlayItem("promptProblem"), "promptProblem"));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), "prompt-compress" + scheme);
        click(scene.view, scene.overlayItem("promptCancel"));
        QTRY_VERIFY(!scene.overlayItem("promptValue") || !scene.overlayItem("promptValue")->isVisible());
        QCOMPARE(prompt->property("value").toString(), QString());
        // Counted, not just looked for, because the Encrypt job is already on record. A total of
        // one shows that the refused and then cancelled Compress sent nothing.
        QCOMPARE(std::count_if(scene.replies.requests.begin(), scene.replies.requests.end(),
                               [](const auto& r) { return r.method == "pdf_tool"; }),
                 1);
    }

    // Return on a highlighted row of the PDF panel chooses that row, as a
    // click would: a direct utility asks for its files first.
    void pdfPanelKeys()
    {
        Scene scene(false, {901, 760}, QJsonObject{});
        QVERIFY(scene.show());
        click(scene.view, scene.item("pill_PDF"));
        QTRY_VERIFY(shown(scene.item("pdfPanel"), "pdfPanel"));
        QQuickItem* panel = scene.item("pdfPanel");
        scene.item("dashboardPane")->forceActiveFocus(); // where the keys go is the desktop's matter
        QTest::keyClick(&scene.view, Qt::Key_Return);    // no row highlighted: nothing
        QVERIFY(panel->property("choosing").isNull());
        // The first Up goes from no row to the last of the six, index 5, and the second to index
        // 4, which is Unlock.
        QTest::keyClick(&scene.view, Qt::Key_Up);
        QTest::keyClick(&scene.view, Qt::Key_Up);
        QCOMPARE(panel->property("highlighted").toInt(), 4); // from none to the last, then up one
        QTest::keyClick(&scene.view, Qt::Key_Return);
        const QVariant choosing = panel->property("choosing");
        // The panel keeps the utility whose files it is asking for in choosing, which is null
        // while nothing is being chosen.
        QVERIFY(choosing.canConvert<PdfUtility>());
        QCOMPARE(choosing.value<PdfUtility>().op, QString("unlock"));
        // No file has been picked yet, so no job may start.
        QVERIFY(!scene.replies.methods().contains("pdf_tool"));
    }

    // Files dropped on a utility that names a task go to Rename Files only
    // once that task is active, so the plan is made with it.
    void aTaskUtilityHandsItsFilesOverAfterTheTask()
    {
        // Letters is active at the start, so finding Invoices active at the end proves that the
        // hand-over changed it.
        const QJsonObject presets{{"presets", QJsonArray{entry("Letters", "Post", "Letters.", "{date} {sender}"),
                                                         entry("Invoices", "Money", "Invoices.", "{date} Invoice")}},
                                  {"active", "Letters"}};
        Scene scene(false, {901, 760}, afterRuns(), {}, presets);
        // The Scene has already scripted its own list of utilities. It is dropped so that this
        // single entry, which names a task, is what the catalog reads.
        scene.replies.forget("pdf_utilities");
        scene.replies.onResult(
            "pdf_utilities",
            QJsonObject{{"utilities", QJsonArray{QJsonObject{{"op", "merge"},
                                                             {"label", "Merge invoices"},
                                                             {"description", "Into one PDF with page numbers."},
                                                             {"task", "Invoices"}}}}});
        // The gate learns that no set-up is needed and lets the task through without a question.
        scene.replies.onResult("auto_setup_state", QJsonObject{{"needed", false}});
        scene.replies.onResult("preset_apply", {});
        RenameModel rename(scene.s.engine, nullptr);
        // A gate on the scripted engine stands in for the process-wide one. choose looks the gate
        // up when it is called, so setGate only has to come before the files are dropped.
        AutoSetupGate gate(scene.s.engine);
        scene.view.rootObject()->setProperty("renameModel", QVariant::fromValue<QObject*>(&rename));
        QVERIFY(scene.show());
        auto* handOff = scene.view.rootObject()->findChild<TaskHandOff*>();
        QVERIFY(handOff);
        handOff->setGate(&gate);
        click(scene.view, scene.item("pill_PDF"));
        QTRY_VERIFY(shown(scene.item("utility_merge"), "utility_merge"));
        const QStringList dropped{"/home/ada/inv1.pdf", "/home/ada/inv2.pdf"};
        // Set when the paths change before preset_apply was sent, and never cleared again, so that
        // a later change in the right order cannot hide an early one.
        bool pathsBeforeApply = false;
        connect(&rename, &RenameModel::pathsChanged, this,
                [&] { pathsBeforeApply = pathsBeforeApply || !scene.replies.methods().contains("preset_apply"); });
        QMetaObject::invokeMethod(scene.item("pdfPanel"), "select", Q_ARG(QVariant, scene.catalog.utilityList().at(0)),
                                  Q_ARG(QVariant, QVariant(dropped)));
        // The wait covers the whole way through handOff: the gate, the apply call, the refreshed
        // rename model and the 180 ms pause before openRename.
        QTRY_COMPARE(scene.view.rootObject()->property("renameOpened").toInt(), 1);
        QCOMPARE(rename.paths(), dropped);
        QVERIFY(!pathsBeforeApply);
        QCOMPARE(scene.model.activeTask(), QString("Invoices"));
        // A utility that names a task leaves the work to Rename Files, so no PDF job may be
        // started for it.
        QVERIFY(!scene.replies.methods().contains("pdf_tool"));
    }

    // Each corner switch rings while it has keyboard focus.
    void cornerSwitchesShowKeyboardFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("theme") << "themeSwitch";
        QTest::newRow("network") << "networkSwitch";
    }
    void cornerSwitchesShowKeyboardFocus()
    {
        QFETCH(QString, name);
        Scene scene(false, {901, 760}, afterRuns());
        QVERIFY(scene.show());
        QQuickItem* sw = scene.item(name);
        QVERIFY(sw);
        // Searched for below this switch only, so that the ring found is its own and not that of
        // the other one.
        QQuickItem* ring = find(sw, "focusRing");
        QVERIFY(ring);
        QVERIFY(!ring->isVisible());
        // The reason makes the focus count as reached with the Tab key, as opposed to a mouse
        // click.
        sw->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(ring->isVisible());
        QCOMPARE(ring->size(), sw->size());
        // Focus moves to the other switch, whichever of the two is under test, and the ring has to
        // go with it.
        scene.item("themeSwitch" == name ? "networkSwitch" : "themeSwitch")->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!ring->isVisible());
    }

    void themeSwitchStoresTheOtherLook()
    {
        Scene scene(false, {901, 760}, afterRuns());
        scene.replies.onResult("settings_update", {});
        QVERIFY(scene.show());
        QQuickItem* sw = scene.item("themeSwitch");
        click(scene.view, sw);
        // Checked without waiting: the look changes with the click, while the request to store it
        // may follow later. The scene starts light, so the other look is dark.
        QCOMPARE(sw->property("symbol").toString(), QString("moon.fill"));
        QVERIFY(QTest::qWaitFor([&] { return scene.replies.methods().endsWith("settings_update"); }));
        QCOMPARE(scene.replies.requests.last().params, QJsonObject({{"patch", QJsonObject{{"appearance", "dark"}}}}));
    }
};

// A QQuickView needs a GUI application, which QTEST_MAIN creates before it runs the tests.
QTEST_MAIN(TestDashboardViews)
#include "tst_dashboardviews.moc"
