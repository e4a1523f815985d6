// The History pane rendered offscreen against a scripted engine: pictures in
// light and dark at the default and the minimum size, undo, removal and the
// run detail.
#include "HistoryModel.h"
#include "ScriptedTransport.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickView>
#include <QtTest>

namespace {

// Any kind other than "copy" gets the rename figures. With "copy" the object reads count 3,
// renames 0, copies 3 and the Filed folder; with "rename" it reads renames 3, copies 0 and the
// Scans folder. The two flags come from the caller and are not derived from the kind.
QJsonObject runObject(const QString& id, const QString& kind, bool undoable, bool removable)
{
    const bool copy = kind == QLatin1String("copy");
    return {{"run", id},
            {"ts", "2026-12-29T14:05:12"},
            {"kind", kind},
            {"summary", copy ? "3 files copied into /home/me/Filed." : "3 files renamed in /home/me/Scans."},
            {"count", 3},
            {"renames", copy ? 0 : 3},
            {"copies", copy ? 3 : 0},
            {"undoable", undoable},
            {"removable", removable},
            {"where", copy ? "/home/me/Filed" : "/home/me/Scans"}};
}

// The kind is fixed to "rename", so callers vary the two names alone. The same shape serves the
// recent list of the history reply and the changes of a run_detail reply.
QJsonObject change(const QString& src, const QString& dest)
{
    return {{"ts", "2026-12-29T14:05:13"}, {"kind", "rename"}, {"src", src}, {"dest", dest}, {"ai_model", ""}};
}

// Run 7 comes first and can be undone; run 6 follows and can be removed. The tests lean on that
// order: the first disclosure belongs to run 7, and they expect "7" in the requests that follow
// from it. Moving or adding runs here changes the button counts checked below.
QJsonObject historyReply()
{
    return {{"period_label", "This week"},
            {"periods", QJsonArray{QJsonObject{{"key", "week"}, {"label", "This week"}},
                                   QJsonObject{{"key", "all"}, {"label", "All time"}}}},
            {"runs", QJsonArray{runObject("7", "rename", true, false), runObject("6", "copy", false, true)}},
            {"recent", QJsonArray{change("scan0001.pdf", "2019-04-12 Deed of sale.pdf"),
                                  change("IMG_2231.jpg", "2024-07-01 Harbour at dusk.jpg")}},
            {"changes", 6},
            {"runs_total", 9},
            {"rerunnable", 6}};
}

} // namespace

// Every test builds its own Scene, so no replies, requests or window state carry over from one
// test to the next. The usual order is to construct the Scene, adjust the scripted replies, call
// show(), then script the reply for an action before triggering it. Results are read back both
// from the items on screen and from the requests the transport recorded.
class TestHistoryViews : public QObject {
    Q_OBJECT

    struct Scene {
        // Member order matters here. The transport reference and the model are both initialised
        // from s, so s has to be declared before them. Destruction runs the other way round, so
        // the view and its items go before the model they were given, and the model goes before
        // its engine.
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        HistoryModel model{s.engine};
        QQuickView view;

        // The history and dashboard replies are scripted before the QML is loaded, so a request
        // sent while the scene is being created already has its answer. A test that needs other
        // content replaces a reply between construction and show().
        explicit Scene(bool dark, QSize size = {900, 760})
        {
            replies.onResult("history", historyReply());
            replies.onResult("dashboard", {{"has_data", true},
                                           {"dated", 1180},
                                           {"totals", QJsonObject{{"files", 12345},
                                                                  {"runs", 9},
                                                                  {"time_saved", "4 days"},
                                                                  {"time_basis", "Counted at 30 seconds a file."}}}});
            // The import path has to be known before setSource, because imports are resolved while
            // the file loads.
            view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            // Initial properties are applied when the root object is created, so they too must be
            // set ahead of setSource. The model is passed as a pointer to the Scene's own member,
            // which keeps ownership.
            view.setInitialProperties({{"historyModel", QVariant::fromValue(&model)}, {"dark", dark}});
            view.setSource(QUrl::fromLocalFile(QStringLiteral(HISTORY_SCENE)));
            // The root item follows the window size in this mode, so the size given to the
            // constructor is also the size at which the pane is laid out.
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.resize(size);
        }
        QQuickItem* item(const QString& name) const { return find(view.rootObject(), name); }
        bool show()
        {
            // A QML file that failed to load leaves the view in a status other than Ready.
            // Returning at once spares the test the waits below, which could not succeed.
            if (view.status() != QQuickView::Ready)
                return false;
            view.show();
            if (!QTest::qWaitForWindowExposed(&view))
                return false;
            // Loading the model and building the run cards are separate steps, so both are
            // awaited. An undo button stands for finished cards, which means that the scripted
            // history must hold an undoable run; otherwise the wait times out and show() returns
            // false.
            return QTest::qWaitFor(
                [this] { return model.loaded() && !findAll(view.rootObject(), "undoButton").isEmpty(); });
        }
    };

private slots:
    void render_data()
    {
        // Each row runs render() once, and its tag becomes part of the picture's file name:
        // "dark-minimum" is saved under "history-dark-minimum". Tags therefore have to stay
        // distinct, or one picture would replace another.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light") << false << QSize(900, 760);
        QTest::newRow("dark") << true << QSize(900, 760);
        QTest::newRow("light-minimum") << false << QSize(660, 560);
        QTest::newRow("dark-minimum") << true << QSize(660, 560);
    }

    void render()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        Scene scene(dark, size);
        QVERIFY(scene.show());
        QVERIFY(shown(scene.view.rootObject(), "insightsHero"));
        // One Undo for the rename run, one removal for the copy run.
        QCOMPARE(findAll(scene.view.rootObject(), "undoButton").size(), 1);
        QCOMPARE(findAll(scene.view.rootObject(), "removeButton").size(), 1);
        // Each run's time is whole, inside the room its line has beside the actions.
        for (QQuickItem* time : findAll(scene.view.rootObject(), "runWhen")) {
            // The text's natural width must fit the width the layout gave it. The half pixel
            // allows for fractional layout sizes: a text of 96.4 in an item 96 wide passes, one of
            // 96.6 does not.
            QVERIFY(!time->property("text").toString().isEmpty());
            QVERIFY2(time->property("contentWidth").toReal() <= time->width() + 0.5,
                     qPrintable(QString::number(time->width())));
            // An item's x is measured in its parent's coordinates, so x plus width can be compared
            // directly with the parent's width.
            const qreal right = time->x() + time->width();
            QVERIFY2(right <= time->parentItem()->width() + 0.5,
                     qPrintable(QStringLiteral("%1 > %2").arg(right).arg(time->parentItem()->width())));
        }
        // One pixel near the corner tells which theme was painted. Lightness runs from 0 to 255
        // and the two limits lie far apart, so a middling grey such as 128 fails in light and in
        // dark alike.
        const QColor corner = scene.view.grabWindow().pixelColor(3, 3);
        QVERIFY2(dark ? corner.lightness() < 60 : corner.lightness() > 230, qPrintable(corner.name()));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT),
                 QStringLiteral("history-") + QString::fromLatin1(QTest::currentDataTag()));
    }

    // Names in a right-to-left script start at the left of the change list, as
    // the other names there do.
    void rightToLeftChangesStartAtTheLeft()
    {
        // Of the four names, three are in Hebrew or Arabic and one is plain digits with a Latin
        // suffix, so both directions are covered, and one change mixes them.
        Scene scene(false);
        QJsonObject reply = historyReply();
        reply["recent"] = QJsonArray{change(QString::fromUtf8("חשבונית מאי.txt"), QString::fromUtf8("חשבונית מאי.txt")),
                                     change(QString::fromUtf8("فاتورة.txt"), "2018-06-07.txt")};
        // The constructor has already scripted a history reply, so that one is dropped before the
        // replacement is registered. Both steps come before show(), which waits for the load.
        scene.replies.forget("history");
        scene.replies.onResult("history", reply);
        QVERIFY(scene.show());
        QList<QQuickItem*> names = findAll(scene.view.rootObject(), "changeOld");
        names += findAll(scene.view.rootObject(), "changeNew");
        // Two changes with an old and a new name each make four items. The count also keeps the
        // loop below from passing on an empty list.
        QCOMPARE(names.size(), 4);
        for (QQuickItem* name : names) {
            // The item must be over 100 pixels wider than its text. In an item that fits its text
            // closely, left and right alignment would look the same and the next check would say
            // little.
            QVERIFY(name->width() > name->property("contentWidth").toReal() + 100);
            // The effective alignment is the one in force after text direction and mirroring have
            // been taken into account. Text without an explicit alignment follows its script, so
            // right-to-left names would report the right side here.
            QVERIFY2(name->property("effectiveHorizontalAlignment").toInt() == Qt::AlignLeft,
                     qPrintable(name->property("text").toString()));
        }
    }

    // A run's disclosure and Show in Folder buttons ring while they have keyboard focus;
    // focus from the mouse draws nothing.
    void runButtonsShowKeyboardFocus_data()
    {
        // The name column holds the object name passed to findAll, so one test body covers both
        // kinds of button in both themes.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        QTest::newRow("disclosure") << false << "disclosure";
        QTest::newRow("disclosure-dark") << true << "disclosure";
        QTest::newRow("reveal") << false << "revealButton";
        QTest::newRow("reveal-dark") << true << "revealButton";
    }
    void runButtonsShowKeyboardFocus()
    {
        QFETCH(bool, dark);
        QFETCH(QString, name);
        Scene scene(dark);
        QVERIFY(scene.show());
        const QList<QQuickItem*> buttons = findAll(scene.view.rootObject(), name);
        // Two buttons are needed: the first takes the focus, while the second shows that the ring
        // belongs to the focused button alone and later draws the focus away.
        QVERIFY(buttons.size() >= 2);
        // The focus reason is what separates keyboard from mouse. Passing the Tab reason gives the
        // button keyboard focus without sending key events.
        buttons[0]->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(buttons[0]->hasActiveFocus());
        saveShot(scene.view, QStringLiteral(SHOTS_OUT),
                 QStringLiteral("history-focus-") + QString::fromLatin1(QTest::currentDataTag()));
        QQuickItem* ring = find(buttons[0], "focusRing");
        QVERIFY(ring);
        QVERIFY(ring->isVisible());
        QCOMPARE(ring->size(), buttons[0]->size());
        QVERIFY(!find(buttons[1], "focusRing")->isVisible());
        // Focus has to leave the first button before the mouse case, since giving focus to an item
        // that already holds it would not be a new focus change. Waiting for the ring to vanish
        // confirms the move.
        buttons[1]->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!ring->isVisible());
        buttons[0]->forceActiveFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(buttons[0]->hasActiveFocus());
        QVERIFY(!ring->isVisible());
    }

    void undoAndDetail()
    {
        Scene scene(false);
        QVERIFY(scene.show());
        // The reply is scripted before the click, because the click is what sends the request.
        scene.replies.onResult("run_detail",
                               {{"changes", QJsonArray{change("scan0001.pdf", "2019-04-12 Deed of sale.pdf"),
                                                       change("scan0002.pdf", "2019-04-12 Deed of sale (2).pdf")}},
                                {"message", ""}});
        click(scene.view, findAll(scene.view.rootObject(), "disclosure").first());
        QVERIFY(QTest::qWaitFor([&] { return scene.replies.methods().contains("run_detail"); }));
        // The first disclosure belongs to the first run listed, which is run 7 in historyReply().
        QCOMPARE(scene.replies.requests.last().params.value("run").toString(), QStringLiteral("7"));
        QTRY_COMPARE(findAll(scene.view.rootObject(), "detailNote").size(), 0);
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QStringLiteral("history-detail"));

        scene.replies.onResult("undo", {{"undone", 3}, {"skipped", 0}});
        // The reload lists the run as undone.
        QJsonObject after = historyReply();
        // QJsonArray and QJsonObject behave as values, so runs and first are copies. Each edited
        // copy has to be written back, the run into the array and the array into the reply, or the
        // reload would still offer the run for undo.
        QJsonArray runs = after["runs"].toArray();
        QJsonObject first = runs[0].toObject();
        first["undoable"] = false;
        first["summary"] = first["summary"].toString() + " Its files were put back.";
        runs[0] = first;
        after["runs"] = runs;
        // The earlier history reply is dropped before the click on Undo, so the reload that
        // follows the undo gets the edited list.
        scene.replies.forget("history");
        scene.replies.onResult("history", after);
        click(scene.view, findAll(scene.view.rootObject(), "undoButton").first());
        // Both conditions are needed. The model is also idle before the undo has gone out, so
        // busy() alone could end the wait too early, and the request alone would not show that the
        // work is over.
        QVERIFY(QTest::qWaitFor([&] { return scene.replies.methods().contains("undo") && !scene.model.busy(); }));
        // The iterator may be dereferenced without a check because the wait above has just
        // established that an undo request was recorded.
        const auto& undo = *std::find_if(scene.replies.requests.begin(), scene.replies.requests.end(),
                                         [](const auto& r) { return r.method == QLatin1String("undo"); });
        QCOMPARE(undo.params.value("run").toString(), QStringLiteral("7"));
        QCOMPARE(undo.params.value("allow_delete").toBool(), false);
        // The number in the note is the undone count of the scripted reply, 3, with nothing
        // skipped.
        QTRY_COMPARE(scene.item("note")->property("text").toString(), QStringLiteral("3 files put back."));
        // The reload lists the run again: its card stays open and its detail is not read again.
        QVERIFY(scene.replies.methods().count("history") >= 2);
        QTest::qWait(50); // cards replaced by the reload would be gone by now
        // The drop zone is part of an opened card. Exactly one of them means that run 7 is still
        // open and that the reload opened no other card.
        QCOMPARE(findAll(scene.view.rootObject(), "sheetDropZone").size(), 1);
        QVERIFY(shown(scene.view.rootObject(), "sheetDropZone"));
        QCOMPARE(scene.replies.methods().count("run_detail"), 1);
    }

    // The re-run hands the period's files to the shell, which may refuse;
    // the run's detail takes a dropped sheet back for that run.
    void rerunAndRenameSheet()
    {
        Scene scene(false);
        QVERIFY(scene.show());
        QQuickItem* root = scene.view.rootObject();
        // Both runs, the rename and the copy, carry a rename sheet button and a reveal button,
        // hence two of each.
        QCOMPARE(findAll(root, "renameSheetButton").size(), 2);
        QCOMPARE(findAll(root, "revealButton").size(), 2);
        QVERIFY(shown(root, "revealButton"));
        QQuickItem* rerun = scene.item("rerunButton");
        QVERIFY(rerun->isEnabled());
        scene.replies.onResult("rerun_paths", {{"paths", QJsonArray{"/home/me/Scans/a.pdf"}}});
        // The scene's root plays the shell. It records the paths it is handed in rerunPaths and
        // answers with rerunAnswer; a text there is a refusal, which the pane then shows as its
        // note.
        root->setProperty("rerunAnswer", "Rename Files is still at work. Look at them again once it has finished.");
        click(scene.view, rerun);
        QTRY_COMPARE(root->property("rerunPaths").toStringList(), QStringList{"/home/me/Scans/a.pdf"});
        QTRY_COMPARE(scene.item("note")->property("text").toString(),
                     QStringLiteral("Rename Files is still at work. Look at them again once it has finished."));

        scene.replies.onResult("run_detail", {{"changes", QJsonArray{change("scan0001.pdf", "2019-04-12 Deed.pdf")}}});
        click(scene.view, findAll(root, "disclosure").first());
        QQuickItem* zone = nullptr;
        // The predicate stores the item it finds in zone, so the pointer is set and not null once
        // the wait succeeds. The drop zone appears only after the card has been opened.
        QVERIFY(QTest::qWaitFor([&] { return (zone = scene.item("sheetDropZone")) != nullptr; }));
        scene.replies.onResult("rename_sheet_import", {{"ok", true}, {"message", "1 file renamed from the sheet."}});
        // A function written in QML takes its arguments as QVariant, so the list of URLs is
        // wrapped in one. Calling hand directly stands in for a real drag and drop, and the local
        // file URL reaches the engine as the plain path /tmp/sheet.csv.
        QVERIFY(QMetaObject::invokeMethod(
            zone, "hand", Q_ARG(QVariant, QVariant(QVariantList{QUrl::fromLocalFile("/tmp/sheet.csv")}))));
        QTRY_COMPARE(scene.item("importNote")->property("text").toString(),
                     QStringLiteral("1 file renamed from the sheet."));
        const auto sent = std::find_if(scene.replies.requests.begin(), scene.replies.requests.end(),
                                       [](const auto& r) { return r.method == QLatin1String("rename_sheet_import"); });
        // The whole parameter object is compared, so a missing key, an extra key or another run's
        // id fails the test.
        QCOMPARE(sent->params, (QJsonObject{{"path", "/tmp/sheet.csv"}, {"run", "7"}}));
        QCOMPARE(scene.replies.methods().count("run_detail"), 2); // read again after the sheet was applied
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QStringLiteral("history-sheet"));
    }

    // The save panels offer their file in the folder the panel would show, not at the root.
    void savePanelsKeepTheirFolder_data()
    {
        // An empty fileName means that the exact name is not checked for that row; the folder and
        // the .csv ending still are.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("rename sheet") << "renameSheetButton"
                                      << "sheetDialog"
                                      << "Datewright rename sheet. 2026-12-29.csv";
        QTest::newRow("every change") << "exportButton"
                                      << "exportDialog" << QString();
    }

    void savePanelsKeepTheirFolder()
    {
        QFETCH(QString, button);
        QFETCH(QString, panel);
        QFETCH(QString, fileName);
        Scene scene(false);
        QVERIFY(scene.show());
        QObject* dialog = scene.view.rootObject()->findChild<QObject*>(panel);
        QVERIFY(dialog);
        dialog->setProperty("parentWindow", QVariant::fromValue<QWindow*>(&scene.view)); // built before the view had it
        const QUrl folder = dialog->property("currentFolder").toUrl();
        // The starting folder must be a real one below the root, or the comparison further down
        // could not tell a kept folder from a file offered at the root.
        QVERIFY(folder.isLocalFile() && folder.toLocalFile() != QStringLiteral("/"));
        click(scene.view, findAll(scene.view.rootObject(), button).first());
        QTRY_VERIFY(dialog->property("visible").toBool());
        const QUrl file = dialog->property("selectedFile").toUrl();
        // Both URLs are brought to the same form first. A file at /home/me/Documents/a.csv becomes
        // /home/me/Documents, and a trailing slash on the folder is dropped as well, so only a
        // different folder makes them unequal.
        QCOMPARE(file.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash),
                 folder.adjusted(QUrl::StripTrailingSlash));
        if (!fileName.isEmpty())
            QCOMPARE(file.fileName(), fileName);
        QVERIFY(file.fileName().endsWith(QStringLiteral(".csv")));
        // The panel is closed while the scene that owns it still exists, so it is not left open
        // when the view is destroyed.
        QMetaObject::invokeMethod(dialog, "close");
    }

    // A failure shows its text with the problem report row; a later success clears both.
    void failureOffersAProblemReport()
    {
        Scene scene(false);
        QVERIFY(scene.show());
        QVERIFY(!shown(scene.view.rootObject(), "historyReportRow"));
        // The error is scripted for rerun_paths, the request that a click on the re-run button
        // sends.
        scene.replies.onError("rerun_paths", "The engine stopped.");
        click(scene.view, scene.item("rerunButton"));
        QTRY_COMPARE(scene.item("note")->property("text").toString(), QStringLiteral("The engine stopped."));
        QVERIFY(shown(scene.view.rootObject(), "historyReportRow"));
        QCOMPARE(scene.item("historyReportRow")->property("pane").toString(), QStringLiteral("history"));
        QCOMPARE(scene.item("historyReportRow")->property("expanded").toBool(), false);
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QStringLiteral("history-failure"));
        scene.replies.onResult("rename_sheet_export", {{"ok", true}, {"message", "3 files in the rename sheet."}});
        // The export is started on the model itself, which leaves the save panel out of this test.
        // It is a different operation from the one that failed, so the check shows that any
        // success of this kind clears the earlier failure, not just a repeat of the re-run.
        QVERIFY(QMetaObject::invokeMethod(&scene.model, "startExportRenameSheet", Q_ARG(QString, "7"),
                                          Q_ARG(QString, "/tmp/sheet.csv")));
        QTRY_COMPARE(scene.item("note")->property("text").toString(), QStringLiteral("3 files in the rename sheet."));
        QVERIFY(!shown(scene.view.rootObject(), "historyReportRow"));
    }
};

QTEST_MAIN(TestHistoryViews)
#include "tst_historyviews.moc"
