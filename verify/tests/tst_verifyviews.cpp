// The archive check pane rendered offscreen against a scripted engine, light
// and dark, at the window's default and minimum sizes. Each picture is saved
// under VIEWS_OUT; any QML warning fails the test.
#include "CannedReplies.h"
#include "ScriptedTransport.h"
#include "VerifyModel.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML plugins must be named like this, or the linker may drop them and the QML
// imports fail at run time.
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_RenamePlugin)
Q_IMPORT_QML_PLUGIN(Datewright_VerifyPlugin)

using namespace std::chrono_literals;

namespace {

// Holds a model and its scripted engine for one view. The engine is declared first because the
// model keeps a reference to it.
struct Scene {
    ScriptedEngine s;
    // Without a secret source the model skips the settings request, so the scenes need no reply
    // for it.
    VerifyModel model{s.engine, nullptr};
    Scene()
    {
        model.setPollInterval(1ms);
        s.transport->onResult(QStringLiteral("verify"), {});
        s.transport->onResult(QStringLiteral("verify_cancel"), {});
    }
    // Tests call this again in the middle of a check to change what the next poll reads, which
    // moves the pane from one state to another.
    void status(const QJsonObject& reply) { s.transport->onResult(QStringLiteral("verify_status"), reply); }
};

// The original name doubles as the row's key, so names within one reply should differ.
QJsonObject flagged(const QString& original, const QString& newName, QJsonArray concerns)
{
    return {{"original", original},
            {"new_name", newName},
            {"key", original},
            {"source_path", "/home/me/Archive/" + original},
            {"concerns", concerns}};
}
QJsonObject concern(const QString& severity, const QString& message)
{
    return {{"code", "c"}, {"severity", severity}, {"message", message}};
}

// Four rows cover the cases of the severity mark: one concern, two with the graver first, two with
// the graver last, and none. The error entry brings up the card for unreadable files.
QJsonObject readyReply()
{
    return {
        {"phase", "ready"},
        {"scanned", 40},
        {"items",
         QJsonArray{flagged("2019-01-02 - Invoice.pdf", "2021-07-15 - Invoice.pdf",
                            {concern("wrong", "The name says 2019-01-02, but the document is dated 2021-07-15.")}),
                    flagged("2024-05-03 - Statement.pdf", "2024-03-05 - Statement.pdf",
                            {concern("wrong", "The name has the day and the month swapped: it reads 2024-05-03, "
                                              "the document is dated 2024-03-05."),
                             concern("uncertain", "The day and the month could be read either way round.")}),
                    flagged("IMG_4411.jpg", "2023-04-05 - IMG_4411.jpg",
                            {concern("uncertain", "The name says 2023-05-04; the document may be dated 2023-04-05."),
                             concern("wrong", "A later concern.")}),
                    flagged("notes.txt", "notes.txt", {})}},
        {"errors", QJsonArray{"broken.pdf: cannot be read (No such file or directory)."}}};
}

// Returns null when the QML does not load or the window is not exposed, so callers check the
// result before using the root item. The model must outlive the view.
std::unique_ptr<QQuickView> show(VerifyModel& model, const QString& initialPath, QSize size, bool dark)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    // Has to come before setSource(), which creates the root object: the path must be there at
    // creation for the check to start by itself.
    view->setInitialProperties({{"model", QVariant::fromValue(&model)}, {"initialPath", initialPath}});
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Datewright/Verify/VerifyArchive.qml")));
    if (view->status() != QQuickView::Ready) {
        for (const QQmlError& e : view->errors())
            qWarning("%s", qPrintable(e.toString()));
        return nullptr;
    }
    // Evaluated in the root object's context, so that Brand resolves through the imports of that
    // QML file.
    QQmlExpression look(qmlContext(view->rootObject()), view->rootObject(),
                        dark ? QStringLiteral("Brand.dark = true") : QStringLiteral("Brand.dark = false"));
    look.evaluate();
    if (look.hasError())
        qWarning("%s", qPrintable(look.error().toString()));
    // Sized before it is shown, so the first exposed frame already has the layout under test.
    view->resize(size);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

void save(QQuickWindow& view, const QString& name)
{
    QTest::qWait(150); // file icons load off the main thread
    saveShot(view, QStringLiteral(VIEWS_OUT), name);
}

// A missing item yields a marker with its name, so the comparison fails with a readable text
// instead of dereferencing null.
QString text(QQuickItem* root, const QString& name)
{
    QQuickItem* item = find(root, name);
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
}

} // namespace

class TestVerifyViews : public QObject {
    Q_OBJECT
private slots:
    // QTest drops the warning patterns after each test function, so they are set in init(), which
    // runs before every one, and not once for the class.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // Crosses both looks with both sizes. The pane gets 960 - 219 = 741 pixels of width by default
    // and 880 - 219 = 661 at the minimum.
    void looks_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        // The window's default size and its minimum, less the sidebar.
        QTest::newRow("light") << false << QSize(960 - 219, 760);
        QTest::newRow("dark") << true << QSize(960 - 219, 760);
        QTest::newRow("light-minimum") << false << QSize(880 - 219, 560);
        QTest::newRow("dark-minimum") << true << QSize(880 - 219, 560);
    }

    // Opened with a path the check starts at once; then the results.
    void looks()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        Scene scene;
        // Scripted before show(), because a view opened with a path begins polling at once. This
        // reply repeats until the script is changed, which holds the pane in its scanning state.
        scene.status({{"phase", "scanning"}, {"stage", "Reading documents"}, {"detail", "312 of 4,000"}});
        auto view = show(scene.model, "/home/me/Archive/Letters 2019", size, dark);
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        // While a check runs, the line appears in the shimmering item and the plain status text is
        // hidden; the two swap once results are in.
        QTRY_COMPARE(text(root, "statusShimmer"), QStringLiteral("Reading documents: 312 of 4,000"));
        QVERIFY(shown(root, "stopButton"));
        QVERIFY(!shown(root, "statusText"));
        QVERIFY(!shown(root, "dropZone"));
        // The path is split at its last slash: the folder's own name on one line, the rest as its
        // parent.
        QCOMPARE(text(root, "loadedName"), QStringLiteral("Letters 2019"));
        QCOMPARE(text(root, "loadedParent"), QStringLiteral("/home/me/Archive"));
        QVERIFY(!shown(root, "resultsCard"));
        QVERIFY(!shown(root, "allClearCard"));
        save(*view, "verify-scanning-" + tag);

        // The next poll picks up this reply and ends the check; nothing else tells the view to
        // change.
        scene.status(readyReply());
        QTRY_COMPARE(text(root, "statusText"), QStringLiteral("40 files checked, 4 flagged."));
        QVERIFY(!shown(root, "stopButton"));
        QCOMPARE(text(root, "flaggedBadgeText"), QStringLiteral("4 of 40"));
        // Retried, since the row items may be created later than the status text changes.
        QTRY_COMPARE(findAll(root, "verifyRow").size(), 4);
        const auto rows = findAll(root, "verifyRow");
        QCOMPARE(text(rows[1], "newName"), QStringLiteral("2024-03-05 - Statement.pdf"));
        // Every concern of a row is listed, although only the first one picks the mark.
        QCOMPARE(findAll(rows[1], "concernText").size(), 2);
        // The first concern decides the mark; none without concerns.
        const auto mark = [&](int i) { return find(rows[i], "severityMark"); };
        QCOMPARE(mark(0)->property("symbol").toString(), QStringLiteral("exclamationmark.triangle.fill"));
        // This row has "uncertain" first and "wrong" second, so a mark chosen by the gravest
        // concern would fail here.
        QCOMPARE(mark(2)->property("symbol").toString(), QStringLiteral("questionmark.circle"));
        QVERIFY(!mark(3)->isVisible());
        QVERIFY(shown(root, "unreadableCard"));
        save(*view, "verify-ready-" + tag);
    }

    // A row's Show in Folder button rings while it has keyboard focus, not from the mouse.
    void revealButtonsShowKeyboardFocus_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void revealButtonsShowKeyboardFocus()
    {
        QFETCH(bool, dark);
        Scene scene;
        scene.status(readyReply());
        auto view = show(scene.model, "/home/me/Archive/Letters 2019", QSize(880, 720), dark);
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QTRY_COMPARE(findAll(root, "verifyRow").size(), 4);
        const auto rows = findAll(root, "verifyRow");
        QQuickItem* first = find(rows[0], "revealButton");
        QQuickItem* second = find(rows[1], "revealButton");
        QVERIFY(first && second);
        QQuickItem* ring = find(first, "focusRing");
        QVERIFY(ring);
        // Nothing has been focused by keyboard yet, so the ring must start hidden; otherwise the
        // later checks would prove little.
        QVERIFY(!ring->isVisible());
        // The focus reason is what separates keyboard from mouse here, so it is passed explicitly
        // in place of sending key or mouse events.
        first->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(ring->isVisible());
        // The ring has to match the button's size exactly, not merely be visible.
        QCOMPARE(ring->size(), first->size());
        save(*view, QStringLiteral("verify-focus-") + QString::fromLatin1(QTest::currentDataTag()));
        second->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!ring->isVisible());
        QVERIFY(find(second, "focusRing")->isVisible());
        first->forceActiveFocus(Qt::MouseFocusReason);
        // Focus is confirmed first, so that the hidden ring below is due to the mouse reason and
        // not to the button lacking focus.
        QTRY_VERIFY(first->hasActiveFocus());
        QVERIFY(!ring->isVisible());
    }

    // A flagged file named in a right-to-left script starts at the left of its
    // row, beside its icon, as the other rows do.
    void rightToLeftNamesStartAtTheLeft()
    {
        Scene scene;
        scene.status({{"phase", "ready"},
                      {"scanned", 2},
                      {"items", QJsonArray{flagged(QString::fromUtf8("חשבונית 2019-01-02.pdf"),
                                                   QString::fromUtf8("2021-07-15 חשבונית.pdf"),
                                                   {concern("wrong", "The name says 2019-01-02.")}),
                                           flagged(QString::fromUtf8("فاتورة.pdf"), QString::fromUtf8("فاتورة.pdf"),
                                                   {concern("uncertain", "No date.")})}},
                      {"errors", QJsonArray{}}});
        auto view = show(scene.model, "/home/me/Archive", {741, 760}, false);
        QVERIFY(view);
        QTRY_COMPARE(findAll(view->rootObject(), "verifyRow").size(), 2);
        for (QQuickItem* row : findAll(view->rootObject(), "verifyRow"))
            for (const char* name : {"originalName", "newName"}) {
                QQuickItem* item = find(row, name);
                QVERIFY(item);
                // The item must be at least 100 pixels wider than its text. In an item that fits
                // its text tightly, left and right alignment would look the same.
                QVERIFY(item->width() > item->property("contentWidth").toReal() + 100);
                QVERIFY2(item->property("effectiveHorizontalAlignment").toInt() == Qt::AlignLeft, name);
            }
    }

    // The all-clear card depends on nothing being flagged in a check that did not fail, so a
    // cancelled check shows it too. An error shows its texts in the unreadable card instead.
    void phasesOfThePane_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<bool>("allClear");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("ready, nothing flagged")
            << QJsonObject{{"phase", "ready"}, {"scanned", 1}} << "1 file checked. Nothing flagged." << true << false;
        QTest::newRow("cancelled, nothing flagged") << QJsonObject{{"phase", "cancelled"}, {"scanned", 3}}
                                                    << "Stopped. 0 flagged before it stopped." << true << false;
        QTest::newRow("error") << QJsonObject{{"phase", "error"}, {"errors", QJsonArray{"The folder is gone."}}}
                               << "The folder is gone." << false << true;
    }

    void phasesOfThePane()
    {
        QFETCH(QJsonObject, reply);
        Scene scene;
        scene.status(reply);
        // An empty path must not start a check, which the request count of 0 below confirms.
        auto view = show(scene.model, "", {741, 760}, false);
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        // Without a path: the drop zone and the idle line.
        QVERIFY(shown(root, "dropZone"));
        QCOMPARE(text(root, "statusText"), QStringLiteral("Drop an archive folder to check it."));
        QCOMPARE(scene.s.transport->requests.size(), 0);

        // Two paths give two loaded entries. "loose" has no slash, so its parent line is empty.
        scene.model.check({"/srv/files", "loose"});
        QFETCH(QString, statusLine);
        QTRY_COMPARE(text(root, "statusText"), statusLine);
        QVERIFY(!shown(root, "dropZone"));
        const auto names = findAll(root, "loadedName");
        QCOMPARE(names.size(), 2);
        QCOMPARE(names[1]->property("text").toString(), QStringLiteral("loose"));
        QCOMPARE(findAll(root, "loadedParent")[1]->property("text").toString(), QString());
        QFETCH(bool, allClear);
        QCOMPARE(shown(root, "allClearCard"), allClear);
        // The wording follows the same singular rule as the status line: 1 gives "1 file checked",
        // 3 gives "3 files checked".
        if (allClear)
            QCOMPARE(text(root, "allClearText"), QString::number(scene.model.scanned()) +
                                                     (scene.model.scanned() == 1 ? " file checked. Nothing to flag."
                                                                                 : " files checked. Nothing to flag."));
        QFETCH(bool, unreadable);
        QCOMPARE(shown(root, "unreadableCard"), unreadable);
        QVERIFY(!shown(root, "resultsCard"));
        // The failed state is saved as a picture for one row only, in the light look.
        if (QString::fromLatin1(QTest::currentDataTag()) == "error")
            save(*view, "verify-failed-light");

        // "Check a Different Folder" brings the drop zone back.
        click(*view, find(root, "checkAnotherButton"));
        QTRY_VERIFY(shown(root, "dropZone"));
        // Only clear() sets the idle phase, so this shows that the button reaches the model and
        // does not merely switch the view.
        QCOMPARE(scene.model.phaseName(), QStringLiteral("idle"));
    }

    void stopDuringACheck()
    {
        Scene scene;
        // A reply that never finishes by itself keeps the Stop button up until the script changes.
        scene.status({{"phase", "scanning"}});
        auto view = show(scene.model, "/srv/archive", {741, 760}, false);
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QTRY_VERIFY(shown(root, "stopButton"));
        QCOMPARE(scene.s.transport->methods().count("verify"), 1);
        click(*view, find(root, "stopButton"));
        QTRY_COMPARE(scene.s.transport->methods().count("verify_cancel"), 1);
        // Plays the engine's part after the cancel request has arrived. The model does not end the
        // check on its own, so the button goes away only when a poll reads this phase.
        scene.status({{"phase", "cancelled"}, {"scanned", 2}});
        QTRY_VERIFY(!shown(root, "stopButton"));
        QCOMPARE(text(root, "statusText"), QStringLiteral("Stopped. 0 flagged before it stopped."));
    }
};

// Real windows are shown and clicked, so this test needs a GUI application, unlike the model's own
// test.
QTEST_MAIN(TestVerifyViews)
#include "tst_verifyviews.moc"
