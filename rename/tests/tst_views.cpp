// The rename views rendered offscreen against a scripted engine: the pane in its
// phases, a proposal row, the review screen and the confirmation sheets. Each
// picture is saved under VIEWS_OUT; any QML warning fails the test.
#include "ChipCatalog.h"
#include "TokenCatalog.h"
#include "ViewScene.h"

#include <QQmlExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// Each test builds its own Scene, gives its status function a scripted engine reply, shows a view
// and looks items up by object name to compare their properties with what the reply should
// produce. Replies travel from status through the model into QML over several turns of the event
// loop, which is why so many checks wait with the QTRY macros. Input goes the other way:
// synthesized clicks and keys reach the model, and the requests they cause are read back from the
// transport's record. Order matters throughout: a reply has to be scripted before the action that
// makes the model ask for it, and a counter has to be read before the click it measures.
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_RenamePlugin)

class TestViews : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and again before each data row, and a
    // failOnWarning filter does not outlast the test function, so it has to be set here and not
    // once for the class. The pattern matches whatever text a warning has, so one raised from C++
    // fails the test just like one from QML.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void paneShowsTheProposal()
    {
        // The Scene is declared before the view, so the view is destroyed first and its bindings
        // do not outlive the model they read.
        Scene scene;
        auto view = showPane(scene, {960, 1100});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();

        // One row per item, in the model's order.
        QTRY_COMPARE(findAll(root, "renameRow").size(), 3);
        QStringList newNames;
        for (QQuickItem* r : findAll(root, "renameRow"))
            newNames.append(find(r, "newName")->property("text").toString());
        // The file without a date carries the word UNDATED where the other two carry their date,
        // both in its new name and in the date column checked below.
        QCOMPARE(newNames,
                 (QStringList{"2024-03-01 scan 0012.pdf", "UNDATED IMG_2231.jpg", "2024-03-01 Lease agreement.docx"}));
        // The indexes below rely on the rows coming back in list order: 0 is the scan, 1 the
        // undated picture, 2 the lease.
        const QList<QQuickItem*> rows = findAll(root, "renameRow");
        QCOMPARE(find(rows[1], "dateText")->property("text").toString(), QStringLiteral("UNDATED"));
        QVERIFY(find(rows[0], "concernMark")->isVisible());
        QVERIFY(!find(rows[2], "concernMark")->isVisible());

        QVERIFY(shown(root, "reviewBadge"));
        QCOMPARE(find(root, "reviewBadgeText")->property("text").toString(), QStringLiteral("2 to review"));
        QVERIFY(shown(root, "copyButton"));
        // In the ready phase both run buttons are shown and enabled, while Stop and Skip, which
        // belong to a scan or a run, are hidden.
        QVERIFY(find(root, "copyButton")->isEnabled());
        QVERIFY(find(root, "inPlaceButton")->isEnabled());
        QVERIFY(!shown(root, "stopButton"));
        QVERIFY(!shown(root, "skipButton"));
        QVERIFY(shown(root, "loadedCard"));
        QVERIFY(!shown(root, "backLink"));
        QCOMPARE(find(root, "statusLine")->property("text").toString(), QString("3 files  \u00B7  2 to review"));
        save(*view, "pane-ready");

        // The chosen task's row offers no switch that could do nothing: the chooser changes the task.
        std::function<int(QQuickItem*)> switches = [&](QQuickItem* from) {
            // A type defined in QML gets a generated suffix on its class name, so the name is
            // compared by its beginning. A switch that is not visible does not count.
            int n = from->isVisible() && QByteArray(from->metaObject()->className()).startsWith("BrandSwitch") ? 1 : 0;
            // The walk follows the visual children, so switches nested at any depth below the row
            // are counted. The lambda is held in a std::function because it has to call itself by
            // name.
            for (QQuickItem* child : from->childItems())
                n += switches(child);
            return n;
        };
        // The row has to exist before it is handed on, because switches() dereferences its
        // argument at once.
        QVERIFY(find(root, "chosenTaskRow"));
        QCOMPARE(switches(find(root, "chosenTaskRow")), 0);

        // Collapsing the results hides the rows, the export button and the badge.
        click(*view, find(root, "reviewRunHeader"));
        // The rows go once the view has processed the click, so the count is waited for; the
        // checks after it can then be immediate.
        QTRY_COMPARE(findAll(root, "renameRow").size(), 0);
        QVERIFY(!shown(root, "reviewBadge"));
        QVERIFY(!shown(root, "exportIndex"));
        // The header is a toggle: the same click that collapsed the results opens them again, with
        // the three rows back.
        click(*view, find(root, "reviewRunHeader"));
        QTRY_COMPARE(findAll(root, "renameRow").size(), 3);

        // Removing a row goes to the model.
        click(*view, find(findAll(root, "renameRow")[2], "removeButton"));
        // The row to remove was looked up anew after the collapse, since the items in the earlier
        // list may not have outlived it. The model is checked before the view because the view
        // follows the model.
        QTRY_COMPARE(scene.model.itemCount(), 2);
        QTRY_COMPARE(findAll(root, "renameRow").size(), 2);
    }

    void chooserPanels()
    {
        Scene scene;
        // The proposal is loaded before the view exists, so the pane comes up in the ready phase
        // and the test needs no wait for a scan.
        QVERIFY(loadReady(scene));
        // The view is built with show() and its own properties here because this test passes
        // cameFromLabel, which brings up the back link checked below.
        auto view = show("RenameFiles.qml",
                         {{"model", QVariant::fromValue(&scene.model)},
                          {"review", QVariant::fromValue(&scene.review)},
                          {"cameFromLabel", "Dashboard"}},
                         {960, 1100});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QVERIFY(shown(root, "backLink"));

        // Pills: Search, Auto, Recent, Favourites, AI, All tasks (no suggestions here).
        for (const char* pill : {"pill_search", "pill_auto", "pill_recent", "pill_favorites", "pill_ai", "pill_all"})
            QVERIFY2(shown(root, pill), pill);
        QVERIFY(!shown(root, "pill_suggested"));
        QVERIFY(!shown(root, "chooserPanelCard"));

        click(*view, find(root, "pill_all"));
        // The card and its rows appear after the click has been handled, so both are waited for;
        // the other rows of the same panel are then checked directly.
        QTRY_VERIFY(shown(root, "chooserPanelCard"));
        QTRY_VERIFY(shown(root, "chooserRow_Auto"));
        QVERIFY(shown(root, "chooserRow_Legal"));
        QVERIFY(shown(root, "chooserRow_Photos"));
        save(*view, "pane-chooser-all");

        // The search scores with the kit's rule: "leg" finds Legal by its name.
        click(*view, find(root, "pill_search"));
        QTRY_VERIFY(shown(root, "taskSearchField"));
        // The pane exposes its chooser as an object property. Setting taskQuery on it directly
        // keeps the test of the search independent of keyboard focus and of the text field.
        auto* chooser = qvariant_cast<QObject*>(root->property("chooser"));
        QVERIFY(chooser);
        chooser->setProperty("taskQuery", "leg");
        // Waiting for Legal first shows that the new query has been applied; the check that Photos
        // is gone would otherwise be made on an unknown state.
        QTRY_VERIFY(shown(root, "chooserRow_Legal"));
        QVERIFY(!shown(root, "chooserRow_Photos"));
        save(*view, "pane-chooser-search");
        chooser->setProperty("taskQuery", "zzz ");
        QTRY_VERIFY(shown(root, "noMatch"));
        // The message quotes the query as typed, with its trailing space: "zzz " stays "zzz "
        // between the curly quotes.
        QCOMPARE(find(root, "noMatch")->property("text").toString(), QString("No task matches \u201Czzz \u201D."));

        // Choosing a task closes the panel, clears the search and plans again.
        chooser->setProperty("taskQuery", "pho");
        QTRY_VERIFY(shown(root, "chooserRow_Photos"));
        // Loading the scene has already sent plan requests, so the count is taken just before the
        // click and compared with the count after it, not with a fixed number.
        const int plansBefore = int(scene.s.transport->methods().count("plan"));
        // The inner find searches within the Photos row, so a rowArea belonging to another task's
        // row cannot be clicked by mistake.
        click(*view, find(find(root, "chooserRow_Photos"), "rowArea"));
        // An empty openPanel means that no panel is open. Once it is empty the query has been
        // cleared too, which the next line checks without waiting.
        QTRY_COMPARE(chooser->property("openPanel").toString(), QString());
        QCOMPARE(chooser->property("taskQuery").toString(), QString());
        QTRY_VERIFY(scene.s.transport->methods().count("plan") > plansBefore);
        // The chosen task is read from the model and not from the pane, so this shows that the
        // click went all the way through.
        QTRY_COMPARE(scene.model.chosen()->name, QStringLiteral("Photos"));
    }

    // At the narrowest the pills go on over a second line: the chosen task's
    // row and every pill stay inside the task card.
    void chooserStaysInsideItsCard_data()
    {
        QTest::addColumn<int>("width");
        // The data rows give the window's width; the height stays at 900 for both.
        QTest::newRow("minimum") << 660;
        QTest::newRow("default") << 900;
    }
    void chooserStaysInsideItsCard()
    {
        QFETCH(int, width);
        Scene scene;
        // The reply is set before the view is shown so that the first proposal already carries a
        // suggestion. The candidate Legal, matching 2 of 2 files, brings up the suggested pill,
        // which makes the line of pills one longer than in chooserPanels.
        scene.status = [] {
            return replyLine(
                {{"phase", "ready"},
                 {"items", proposal()},
                 {"suggestions",
                  QJsonObject{{"candidates", QJsonArray{QJsonObject{
                                                 {"task", "Legal"}, {"score", 0.9}, {"matched", 2}, {"total", 2}}}}}}});
        };
        auto view = showPane(scene, {width, 900});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        // The edges are measured once the suggested pill is there; measuring earlier would test a
        // shorter line of pills than the one that has to fit.
        QTRY_VERIFY(shown(root, "pill_suggested"));
        QQuickItem* row = find(root, "chosenTaskRow");
        QVERIFY(row);
        // The card is reached as the visual grandparent of the row. Putting another item between
        // the two would make the test measure the wrong box without failing here.
        QQuickItem* card = row->parentItem()->parentItem();
        // Row, pills and card have different parents, so their x positions cannot be compared
        // directly. Mapping the right edge to the scene puts them in one coordinate system.
        const auto right = [](QQuickItem* item) { return item->mapToScene({item->width(), 0}).x(); };
        // Half a pixel of slack allows for fractional layout positions. The condition is retried
        // because wrapping the pills may take another layout pass, and the message gives both
        // edges when it still fails.
        QTRY_VERIFY2(right(row) <= right(card) + 0.5,
                     qPrintable(QStringLiteral("row ends at %1, card at %2").arg(right(row)).arg(right(card))));
        for (const char* name :
             {"pill_search", "pill_suggested", "pill_auto", "pill_recent", "pill_favorites", "pill_ai", "pill_all"}) {
            QQuickItem* pill = find(root, QString::fromLatin1(name));
            QVERIFY2(pill && pill->isVisible(), name);
            QVERIFY2(
                right(pill) <= right(card) + 0.5,
                qPrintable(QStringLiteral("%1 ends at %2, card at %3").arg(name).arg(right(pill)).arg(right(card))));
            // The left edge is checked as well, since a pill pushed out on that side would pass
            // the test of the right edge.
            QVERIFY2(pill->mapToScene({0, 0}).x() >= card->mapToScene({0, 0}).x(), name);
        }
        save(*view, QStringLiteral("pane-chooser-pills-%1").arg(width));
    }

    void paneWhileScanning()
    {
        Scene scene;
        // The pane lists rows during a scan when an earlier plan has left some, so a finished
        // proposal is loaded before the scanning reply is scripted.
        QVERIFY(loadReady(scene));
        // Planning again (say with another task) scans with the rows still listed.
        scene.status = [] {
            return replyLine({{"phase", "scanning"}, {"stage", "Reading PDFs"}, {"detail", "2 of 3"}});
        };
        scene.model.requestPlan();
        // The phase changes when the engine's answer arrives, up to three seconds later. The view
        // is created after that, so it starts out in the scanning phase with no change of phase to
        // go through.
        QVERIFY(QTest::qWaitFor([&] { return scene.model.phaseName() == "scanning"; }, 3000));
        auto view = show("RenameFiles.qml",
                         {{"model", QVariant::fromValue(&scene.model)}, {"review", QVariant::fromValue(&scene.review)}},
                         {960, 760});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QTRY_VERIFY(shown(root, "stopButton"));
        QVERIFY(shown(root, "skipButton"));
        QVERIFY(shown(root, "statusShimmer"));
        // The rows still listed belong to the previous plan, and this marker tells the user that
        // they are being worked out again.
        QVERIFY(shown(root, "recalculating"));
        QVERIFY(!shown(root, "copyButton"));
        QVERIFY(!shown(root, "inPlaceButton"));
        save(*view, "pane-scanning");

        click(*view, find(root, "skipButton"));
        // Skip and Stop are told apart by the request they send: Skip sends "skip" and Stop sends
        // "cancel". The scripted status stays at scanning throughout, so the second button is
        // still there after the first click.
        QTRY_VERIFY(scene.s.transport->methods().contains("skip"));
        click(*view, find(root, "stopButton"));
        QTRY_VERIFY(scene.s.transport->methods().contains("cancel"));
    }

    // The first proposal arriving leaves the drop zone's title in view; the run
    // buttons that replace Stop ignore a click for a moment; a stopped scan offers
    // to scan again; files handed over during a run are reported in the pane.
    void paneAsAScanEnds()
    {
        Scene scene;
        // Here the view is shown before the files are loaded, because the test is about what the
        // pane does while the scan turns into a proposal.
        scene.status = [] { return replyLine({{"phase", "scanning"}, {"stage", "Reading PDFs"}}); };
        auto view = show("RenameFiles.qml",
                         {{"model", QVariant::fromValue(&scene.model)}, {"review", QVariant::fromValue(&scene.review)}},
                         {902, 560});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        auto* list = find(root, "paneList");
        // The load starts the scan with the view already watching, and Stop appears as soon as the
        // scanning reply has arrived.
        scene.load();
        QTRY_VERIFY(shown(root, "stopButton"));
        // No call to the model follows this line. While a scan is going on the model asks for the
        // status again by itself and so picks up the new reply.
        scene.status = [] { return replyLine({{"phase", "ready"}, {"items", proposal()}}); };
        QTRY_VERIFY(shown(root, "inPlaceButton"));
        click(*view, find(root, "inPlaceButton")); // meant for Stop
        QTRY_COMPARE(findAll(root, "renameRow").size(), 3);
        // The short wait gives a confirmation sheet opened late the time to show up; without it
        // the next check could pass too early.
        QTest::qWait(50);
        QVERIFY(!root->property("showingInPlaceConfirm").toBool());
        // A ListView may move its origin while it works out the heights of its rows and header, so
        // contentY alone does not say how far it is scrolled. The difference to originY is 0
        // exactly at the top.
        QCOMPARE(list->property("contentY").toDouble() - list->property("originY").toDouble(), 0.0);
        // Even in this small window the first row has to start above the action bar, so that the
        // user sees that a proposal has arrived.
        QVERIFY(findAll(root, "renameRow").first()->mapToScene({0, 0}).y() <
                find(root, "actionBar")->mapToScene({0, 0}).y());
        // The click that was ignored before is repeated once the buttons are armed, and now opens
        // the confirmation. The pair shows that the delay blocks the click and not some other
        // state of the button.
        QTRY_VERIFY(root->property("buttonsArmed").toBool());
        click(*view, find(root, "inPlaceButton"));
        QVERIFY(root->property("showingInPlaceConfirm").toBool());
        // The sheet is closed through the pane's property because its own buttons are tested in
        // paneWhileRunning.
        root->setProperty("showingInPlaceConfirm", false);
        save(*view, "pane-minimum-size");

        // A stopped scan: the run buttons are off and Scan Again plans the batch anew.
        scene.status = [] { return replyLine({{"phase", "cancelled"}, {"items", proposal()}}); };
        // Planning again with a reply that says cancelled brings the model into the same phase as
        // a scan the user stopped. The proposal's items are still in the reply.
        scene.model.requestPlan();
        QTRY_COMPARE(scene.model.phaseName(), QStringLiteral("cancelled"));
        QTRY_VERIFY(shown(root, "planAgainButton"));
        QVERIFY(!find(root, "inPlaceButton")->isEnabled());
        // A scan that was stopped on purpose is no problem to report, so the report row stays away
        // until the failure below.
        QVERIFY(!shown(root, "renameReportRow"));
        // A failed scan offers the problem report for this pane.
        scene.status = [] { return replyLine({{"phase", "error"}, {"errors", QJsonArray{"The disk went away."}}}); };
        scene.model.requestPlan();
        // The engine's word for this phase is "error" and the model's is "failed", so the two
        // strings in this step differ on purpose.
        QTRY_COMPARE(scene.model.phaseName(), QStringLiteral("failed"));
        QTRY_VERIFY(shown(root, "renameReportRow"));
        QCOMPARE(find(root, "reportToggle")->property("text").toString(), QString("Report a problem"));
        save(*view, "pane-failed");
        scene.status = [] { return replyLine({{"phase", "cancelled"}, {"items", proposal()}}); };
        // Back to the cancelled phase: it offers Scan Again, and it shows that the report row goes
        // away once the failure is over.
        scene.model.requestPlan();
        QTRY_COMPARE(scene.model.phaseName(), QStringLiteral("cancelled"));
        QTRY_VERIFY(!shown(root, "renameReportRow"));
        // The phase has just changed, so the buttons may still be ignoring clicks. Without this
        // wait the click on Scan Again could be lost.
        QTRY_VERIFY(root->property("buttonsArmed").toBool());
        scene.status = [] { return replyLine({{"phase", "ready"}, {"items", proposal()}}); };
        // The earlier steps have already planned several times. The count is taken directly before
        // the click so that exactly one more request can be demanded after it.
        const int plans = int(scene.s.transport->methods().count("plan"));
        click(*view, find(root, "planAgainButton"));
        QTRY_COMPARE(scene.model.phaseName(), QStringLiteral("ready"));
        // Exactly one more: a second plan request for one click would fail here as well.
        QCOMPARE(scene.s.transport->methods().count("plan"), plans + 1);
        QVERIFY(!shown(root, "planAgainButton"));

        // Handed over during a run: said in the pane, not silently dropped.
        scene.status = [] { return replyLine({{"phase", "running"}, {"done", 1}, {"total", 3}}); };
        // The run is started on the model directly, without the sheet, since this part is about
        // the notice and not about the confirmation.
        scene.model.requestRun("copy");
        QTRY_VERIFY(shown(root, "runProgress"));
        // The notice is checked to be absent first, so that its appearance can be put down to the
        // files added on the next line.
        QVERIFY(!shown(root, "noticeBar"));
        scene.model.add({"/home/me/Later"});
        QTRY_VERIFY(shown(root, "noticeBar"));
        QVERIFY(find(root, "noticeText")->property("text").toString().contains("was not added"));
        save(*view, "pane-notice");
    }

    void manyLoadedItemsScrollInsideTheirCard()
    {
        Scene scene;
        auto view = showPane(scene, {960, 900});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QTRY_VERIFY(shown(root, "loadedCard"));
        // The height with the scene's first few items serves as the measure for the growth awaited
        // below.
        const qreal one = find(root, "loadedCard")->height();
        QStringList many;
        for (int i = 0; i < 20; ++i)
            many << QStringLiteral("/home/me/letter-%1.txt").arg(i);
        scene.model.add(many);
        // Waiting for the card to grow comes first. Otherwise the limit below could be met by a
        // card that has not taken in the new items yet.
        QTRY_VERIFY(find(root, "loadedCard")->height() > one);
        // Twenty items take no more room than four and a half rows: the proposal stays in view.
        QVERIFY(find(root, "loadedCard")->height() <= 4.5 * 37 + 1);
    }

    void paneWhileRunning()
    {
        Scene scene;
        auto view = showPane(scene, {960, 900});
        QVERIFY(view);
        // The sheets lie over the whole window, beside the pane.
        QQuickItem* root = view->contentItem();

        // Rename in Place asks first; the sheet's confirm starts the run.
        click(*view, find(root, "inPlaceButton"));
        QTRY_VERIFY(shown(root, "sheetCard"));
        // The count in the title covers the whole proposal, including the undated file, to which
        // the line checked next refers.
        QCOMPARE(find(root, "sheetTitle")->property("text").toString(), QStringLiteral("Rename 3 files in place"));
        QVERIFY(shown(root, "undatedLine"));
        // The reply for the run is scripted while the sheet is still open, so the first status
        // asked for after the confirmation already says running.
        scene.status = [] {
            return replyLine({{"phase", "running"}, {"stage", "Renaming"}, {"done", 1}, {"total", 3}});
        };
        click(*view, find(root, "sheetConfirm"));
        QTRY_VERIFY(!shown(root, "sheetCard"));
        QTRY_COMPARE(scene.model.phaseName(), QStringLiteral("running"));
        // The transport keeps the requests in the order they were sent, with plan and status among
        // them, so the execute request is searched for by its method.
        const auto execute = std::find_if(scene.s.transport->requests.begin(), scene.s.transport->requests.end(),
                                          [](const auto& r) { return r.method == QLatin1String("execute"); });
        QVERIFY(execute != scene.s.transport->requests.end());
        // The same execute request serves copying and renaming in place, so its mode is what shows
        // that the right button was wired up.
        QCOMPARE(execute->params.value("mode").toString(), QStringLiteral("in_place"));

        // While running: progress and Stop only; nothing about the batch can change.
        QTRY_VERIFY(shown(root, "runProgress"));
        // The bar takes its value from the reply's done and its upper end from total, here 1 of 3.
        // The value is waited for because the bar can be visible before the number has reached it.
        QTRY_COMPARE(find(root, "runProgress")->property("value").toDouble(), 1.0);
        QCOMPARE(find(root, "runProgress")->property("to").toDouble(), 3.0);
        QVERIFY(shown(root, "stopButton"));
        QVERIFY(!shown(root, "skipButton"));
        QVERIFY(!shown(root, "copyButton"));
        QVERIFY(!shown(root, "inPlaceButton"));
        // Controls that change the batch stay in view but are disabled: the drop zone, Remove All,
        // the row's own buttons and the task pills. Changing the list during a run would put it at
        // odds with the files being renamed.
        QVERIFY(!find(root, "dropZone")->isEnabled());
        QVERIFY(!find(root, "removeAll")->isEnabled());
        QVERIFY(!find(findAll(root, "renameRow")[0], "removeButton")->isEnabled());
        QVERIFY(!find(findAll(root, "renameRow")[0], "dateButton")->isEnabled());
        QVERIFY(!find(root, "pill_all")->isEnabled());
        save(*view, "pane-running");

        // As with a scan, the model finds out about the end of the run by asking for the status
        // itself, so changing the reply is enough.
        scene.status = [] { return replyLine({{"phase", "finished"}, {"done", 3}, {"total", 3}}); };
        QTRY_COMPARE(scene.model.phaseName(), QStringLiteral("finished"));
        QTRY_VERIFY(shown(root, "copyButton"));
        // The run buttons come back after the run but stay disabled, as these files have already
        // been dealt with.
        QVERIFY(!find(root, "copyButton")->isEnabled());
        QVERIFY(!find(root, "inPlaceButton")->isEnabled());
        QVERIFY(!shown(root, "planAgainButton")); // the renamed files are not planned again
        // The rows remain listed as a record of what was renamed.
        QCOMPARE(findAll(root, "renameRow").size(), 3);
        save(*view, "pane-finished");
    }

    void copySheetFromThePane()
    {
        Scene scene;
        QVERIFY(loadReady(scene));
        // The name has spaces around it and a line break at its end, to show that they are trimmed
        // before the path is built: the result below is "/home/me/Out/Inbox renamed".
        scene.model.setOutputName(QStringLiteral("  Inbox renamed \n"));
        auto view = show("RenameFiles.qml",
                         {{"model", QVariant::fromValue(&scene.model)}, {"review", QVariant::fromValue(&scene.review)}},
                         {960, 900});
        QVERIFY(view);
        // The sheets lie over the whole window, beside the pane.
        QQuickItem* root = view->contentItem();
        // Giving the pane a copy destination is enough to open the sheet, so the test needs no
        // folder dialog.
        view->rootObject()->setProperty("copyDestination", "/home/me/Out");
        QTRY_VERIFY(shown(root, "sheetCard"));
        QCOMPARE(find(root, "sheetTitle")->property("text").toString(), QStringLiteral("Copy 3 renamed files"));
        QCOMPARE(find(root, "finalPath")->property("text").toString(), QStringLiteral("/home/me/Out/Inbox renamed"));
        // Two of the three files carry a concern or lack a date. The warning names them but does
        // not keep the user from copying.
        QCOMPARE(find(root, "copyReviewWarning")->property("text").toString(),
                 QStringLiteral("2 files still want a look - you can copy anyway and fix them after."));
        save(*view, "sheet-copy");

        // A name that is not one folder is refused, and the confirm is held back.
        scene.model.setOutputName(QStringLiteral("../elsewhere"));
        // "../elsewhere" would lead out of the chosen folder, so the sheet shows a problem in
        // place of accepting it as a folder name.
        QTRY_VERIFY(shown(root, "nameProblem"));
        QVERIFY(!find(root, "sheetConfirm")->isEnabled());
        // Return is tried in addition to the button's state, because a key handler could start the
        // run even though the button is disabled.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(!scene.s.transport->methods().contains("execute"));
        save(*view, "sheet-copy-refused");

        // Cancel keeps the typed name and leaves the output folder alone.
        click(*view, find(root, "sheetCancel"));
        QTRY_VERIFY(!shown(root, "sheetCard"));
        QCOMPARE(scene.model.outputName(), QStringLiteral("../elsewhere"));
        // Opening the sheet does not write the destination to the model; it is still empty after
        // Cancel and is set by the confirmed copy at the end.
        QCOMPARE(scene.model.outputFolder(), QString());

        // An empty name copies straight into the chosen folder; Return confirms.
        scene.model.setOutputName(QStringLiteral("   "));
        // Choosing the same folder a second time has to open the sheet again after a cancel.
        view->rootObject()->setProperty("copyDestination", "/home/me/Out");
        QTRY_VERIFY(shown(root, "sheetCard"));
        // A name made of spaces counts as empty once trimmed, so no subfolder is added to the
        // path.
        QCOMPARE(find(root, "finalPath")->property("text").toString(), QStringLiteral("/home/me/Out"));
        // The reply is in place before Return is pressed, so the copy is reported as finished the
        // first time the model asks.
        scene.status = [] { return replyLine({{"phase", "finished"}, {"done", 3}, {"total", 3}}); };
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!shown(root, "sheetCard"));
        QTRY_VERIFY(scene.s.transport->methods().contains("execute"));
        // The folder is now stored in the model, in contrast to the cancelled attempt above.
        QCOMPARE(scene.model.outputFolder(), QStringLiteral("/home/me/Out"));
    }

    // 2,000 rows: the proposal shows above the fold, a date set by hand on row 1,500
    // leaves the list where it was, and the popover of the last row stays in the window.
    // The keys scroll the proposal: a page, a line, to the end and back; not
    // while a sheet of the window is up, nor for keys a text field takes. A row
    // makes its date popover only when it is opened.
    void keysScrollTheProposal()
    {
        Scene scene;
        // The files are named by index, from "scan 0000.pdf" to "scan 1999.pdf", so a row can be
        // recognised by its original name wherever the list has been scrolled to.
        const QJsonArray many = scans(2000);
        auto view = showProposal(scene, many);
        QVERIFY(view);
        view->requestActivate();
        // Key events are handled by the focused item of an active window, so the test has to wait
        // for the activation before it sends the first key.
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QQuickItem* root = view->rootObject();
        auto* list = qobject_cast<QQuickItem*>(find(root, "paneList"));
        // A ListView creates items just for the rows in and near its view, so the test waits for
        // some rows and not for 2,000 of them.
        QTRY_VERIFY(findAll(root, "renameRow").size() > 0);
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));
        // This counts the popovers in the rows that exist at the moment. It is 0 until a date
        // button is clicked, which keeps a long list from creating one for each row it scrolls
        // past.
        auto popovers = [&] {
            qsizetype n = 0;
            for (QQuickItem* r : findAll(root, "renameRow"))
                n += r->findChildren<QObject*>("datePopover").size();
            return n;
        };
        QCOMPARE(popovers(), 0);
        // The distance scrolled from the top, measured from originY because that origin can shift
        // while the list estimates the heights of rows it has not created.
        auto y = [list] { return list->property("contentY").toDouble() - list->property("originY").toDouble(); };
        // True when the row with this original name exists and lies wholly within the list's box
        // in the scene. A row scrolled far away has no item and so gives false.
        auto rowShown = [&](const QString& original) {
            const QRectF box(list->mapToScene({0, 0}), list->size());
            for (QQuickItem* r : findAll(root, "renameRow"))
                if (r->property("item").value<PlanItem>().original == original)
                    return box.contains(QRectF(r->mapToScene({0, 0}), r->size()));
            return false;
        };
        QTRY_COMPARE(y(), 0.0);
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));

        QTest::keyClick(view.get(), Qt::Key_PageDown);
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));
        const double page = y();
        // A page has to move more than half the list's height but less than all of it, so some of
        // what was visible stays in view to read on from.
        QVERIFY2(page > list->height() / 2 && page < list->height(), qPrintable(QString::number(page)));
        QTest::keyClick(view.get(), Qt::Key_PageDown);
        // The second page is compared without a wait and has to be exactly as long as the first,
        // so the step is a fixed distance that takes effect at once.
        QCOMPARE(y(), 2 * page);
        QTest::keyClick(view.get(), Qt::Key_Down);
        QVERIFY(y() > 2 * page);
        QTest::keyClick(view.get(), Qt::Key_Up);
        // Down and Up have to cancel out exactly, as do the two kinds of page step below; a
        // rounded step would drift.
        QCOMPARE(y(), 2 * page);
        QTest::keyClick(view.get(), Qt::Key_PageUp);
        QCOMPARE(y(), page);

        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));
        // The jump crosses rows whose heights were so far estimated, so the list may need to
        // settle before the last file is wholly in view.
        QTRY_VERIFY(rowShown("scan 1999.pdf"));
        save(*view, "pane-keys-end");
        // Rows clip to their holders, so a row must lie wholly inside its holder.
        for (QQuickItem* r : findAll(root, "renameRow")) {
            QQuickItem* holder = r->parentItem();
            QVERIFY(holder->clip());
            // Since the holder cuts off whatever sticks out of it, a row larger than its holder or
            // shifted within it would lose part of its content with no other sign. The message
            // names the file concerned.
            QVERIFY2(QRectF(0, 0, holder->width(), holder->height()).contains(QRectF(r->position(), r->size())),
                     qPrintable(r->property("item").value<PlanItem>().original));
        }
        // Past the end nothing moves.
        const double end = y();
        QTest::keyClick(view.get(), Qt::Key_PageDown);
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));
        // The end position is remembered and compared exactly, so an extra page cannot overshoot
        // into empty space.
        QCOMPARE(y(), end);
        QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));
        QTRY_COMPARE(y(), 0.0);
        // Reaching 0 is not enough by itself; the first file has to be created again and be
        // visible as well.
        QVERIFY(rowShown("scan 0000.pdf"));

        // A sheet of the window takes the keys.
        root->setProperty("keysEnabled", false);
        // With keysEnabled off the pane has to ignore the key, as it does while a sheet lies over
        // it. The property is switched on again below because the rest of the test depends on the
        // pane taking part.
        QTest::keyClick(view.get(), Qt::Key_PageDown);
        QCOMPARE(y(), 0.0);
        root->setProperty("keysEnabled", true);

        // The popover of one row, made when opened; its field keeps Home and End.
        QQuickItem* first = nullptr;
        // The row is picked by its file name and not by position, since the order in which a
        // list's items are found need not match the files after so much scrolling.
        for (QQuickItem* r : findAll(root, "renameRow"))
            if (r->property("item").value<PlanItem>().original == "scan 0001.pdf")
                first = r;
        QVERIFY(first);
        click(*view, find(first, "dateButton"));
        // The click creates the popover of this one row; the other rows still have none.
        QCOMPARE(popovers(), 1);
        auto* popover = first->findChild<QObject*>("datePopover");
        QVERIFY(popover);
        QTRY_VERIFY(popover->property("opened").toBool());
        auto* typed = popover->findChild<QQuickItem*>("typedDate");
        click(*view, typed);
        // The date is typed key by key, so it passes through the field's own input handling as it
        // would for a user.
        for (const char c : QByteArray("2015-06-01"))
            QTest::keyClick(view.get(), c);
        QTest::keyClick(view.get(), Qt::Key_Home);
        QTest::keyClick(view.get(), Qt::Key_End);
        // Home and End were sent while the field had focus: the list has not moved, and the cursor
        // is behind the last of the ten characters of "2015-06-01", at position 10.
        QCOMPARE(y(), 0.0);
        QCOMPARE(typed->property("cursorPosition").toInt(), 10);
        QMetaObject::invokeMethod(popover, "close");
        QTRY_VERIFY(!popover->property("opened").toBool());
        // Opened again, the same popover serves.
        click(*view, find(first, "dateButton"));
        QTRY_VERIFY(popover->property("opened").toBool());
        // The count is still 1, so closing the popover keeps it and opening it again does not
        // create a second one.
        QCOMPARE(popovers(), 1);
    }

    void longProposalKeepsItsPlace()
    {
        Scene scene;
        const QJsonArray many = scans(2000);
        auto view = showProposal(scene, many);
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        auto* list = qobject_cast<QQuickItem*>(find(root, "paneList"));
        QTRY_VERIFY(findAll(root, "renameRow").size() > 0);
        // The drop zone's title is in view and several rows fit at the window's default height.
        QTRY_COMPARE(list->property("contentY").toDouble() - list->property("originY").toDouble(), 0.0);
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));
        // Counts the rows whose lower edge lies at or above the upper edge of the action bar, that
        // is, the rows that can be read without scrolling.
        int above = 0;
        for (QQuickItem* r : findAll(root, "renameRow"))
            above += r->mapToScene({0, r->height()}).y() <= find(root, "actionBar")->mapToScene({0, 0}).y() ? 1 : 0;
        QVERIFY2(above >= 4, qPrintable(QString::number(above)));
        save(*view, "pane-long-top");

        // Row 1,500 in the middle of the view; a typed date set on it.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 1500), Q_ARG(int, 1 /* ListView.Center */));
        // Positioning the view creates a new set of rows. Their layout has to be done before
        // contentY is read, or the value kept for the later comparison would not be the final one.
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));
        const double y = list->property("contentY").toDouble();
        QQuickItem* target = nullptr;
        for (QQuickItem* r : findAll(root, "renameRow"))
            if (r->property("item").value<PlanItem>().original == "scan 1500.pdf")
                target = r;
        // The row has an item just because the view was moved to it; from the top of the list the
        // loop would have found nothing.
        QVERIFY(target);
        // The engine answers a manual date with the whole list, so the scripted reply is a copy of
        // all 2,000 entries with number 1,500 replaced.
        QJsonArray after = many;
        QJsonObject set = row("scan 1500.pdf", false, "2015-06-01");
        // This source text is what marks a date as set by hand; proposalRow uses the same words to
        // get a Clear button.
        set.insert("date_source", "date you set manually");
        after[1500] = set;
        // The result has to be registered before Set is clicked, as the click sends the request
        // that it answers.
        scene.s.transport->onResult("set_manual_date", {{"items", after}});
        click(*view, find(target, "dateButton"));
        auto* popover = target->findChild<QObject*>("datePopover");
        QTRY_VERIFY(popover->property("opened").toBool());
        auto* typed = popover->findChild<QQuickItem*>("typedDate");
        click(*view, typed);
        for (const char c : QByteArray("2015-06-01"))
            QTest::keyClick(view.get(), c);
        // The typed text moves the calendar: 2015-06-01 makes it show June 2015. The month name
        // comes from the locale in its standalone form, so the test does not depend on the
        // machine's language.
        QCOMPARE(popover->findChild<QQuickItem*>("shownMonth")->property("text").toString(),
                 QLocale().standaloneMonthName(6) + " 2015");
        save(*view, "pane-row-1500-typed");
        click(*view, popover->findChild<QQuickItem*>("setDate"));
        QTRY_COMPARE(scene.model.items().at(1500).dateText(), QStringLiteral("2015-06-01"));
        // The date goes out in ISO form whatever the locale shows on screen.
        QCOMPARE(scene.s.transport->requests.last().params.value("iso").toString(), QStringLiteral("2015-06-01"));
        // A list that was rebuilt might jump a moment later, so the test waits before it compares
        // the position.
        QTest::qWait(50);
        QCOMPARE(list->property("contentY").toDouble(), y);
        // The text is read from the row item found before the change, so this also checks that the
        // row was updated in place and not replaced.
        QCOMPARE(find(target, "dateText")->property("text").toString(), QStringLiteral("2015-06-01"));
        save(*view, "pane-row-1500-set");

        // The last row: the popover opens above its button, inside the window.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));
        QQuickItem* last = nullptr;
        for (QQuickItem* r : findAll(root, "renameRow"))
            if (r->property("item").value<PlanItem>().original == "scan 1999.pdf")
                last = r;
        QVERIFY(last);
        click(*view, find(last, "dateButton"));
        popover = last->findChild<QObject*>("datePopover");
        QTRY_VERIFY(popover->property("opened").toBool());
        QVERIFY(QQuickTest::qWaitForPolish(view.get()));
        // The popover itself is not an item with a place in the scene. Its background is, and
        // stands for the card's outline.
        auto* card = popover->property("background").value<QQuickItem*>();
        const QRectF box(card->mapToScene({0, 0}), card->size());
        // The card's whole box has to lie within the window; the message gives its position and
        // size when it does not.
        QVERIFY2(QRectF(0, 0, view->width(), view->height()).contains(box),
                 qPrintable(QString("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        auto* setButton = popover->findChild<QQuickItem*>("setDate");
        // The Set button is checked by itself as well, since content could stick out below a card
        // that fits.
        QVERIFY(setButton->mapToScene({0, setButton->height()}).y() <= view->height());
        QVERIFY(box.bottom() <= find(last, "dateButton")->mapToScene({0, 0}).y()); // flipped above
        save(*view, "pane-last-row-popover");

        // A year at a time.
        const QString shown = popover->findChild<QQuickItem*>("shownMonth")->property("text").toString();
        click(*view, popover->findChild<QQuickItem*>("previousYear"));
        // The month stays and the year falls by one, so June 2031 would become June 2030. The
        // expected text is made from the one shown before the click, which avoids spelling out a
        // month in the machine's language.
        QCOMPARE(popover->findChild<QQuickItem*>("shownMonth")->property("text").toString(),
                 QString(shown).replace(QString::number(QDate::currentDate().year()),
                                        QString::number(QDate::currentDate().year() - 1)));
        QMetaObject::invokeMethod(popover, "close");
    }

    // The token and chip texts are asked for whenever the pane appears, until they load.
    void paneRetriesTheCatalogues()
    {
        Scene scene;
        // Both catalogues are declared after the Scene whose engine they use, so they are
        // destroyed before it.
        TokenCatalog tokens(scene.s.engine);
        ChipCatalog chips(scene.s.engine);
        // The catalogues are wrapped as plain QObject pointers so that QML receives them as a list
        // of objects and can call them without knowing their C++ types.
        const QVariantList catalogs{QVariant::fromValue<QObject*>(&tokens), QVariant::fromValue<QObject*>(&chips)};
        scene.s.transport->onError("token_palette", "The engine is starting.");
        scene.s.transport->onError("chip_help", "The engine is starting.");
        // The first answers fail, as at a launch; later ones give the texts.
        scene.s.transport->onResult(
            "token_palette",
            {{"groups", QJsonArray{QJsonObject{
                            {"tokens", QJsonArray{QJsonObject{
                                           {"name", "date"}, {"label", "Date"}, {"description", "The date."}}}}}}}});
        scene.s.transport->onResult("chip_help", {{"help", QJsonObject{{"Reads EXIF", "Reads the camera's date."}}}});
        // The view belongs to the lambda and is destroyed when it returns, so each call amounts to
        // the pane appearing anew, while the catalogues live on and keep what they have loaded.
        auto appear = [&] {
            auto view = show("RenameFiles.qml", {{"model", QVariant::fromValue(&scene.model)}, {"catalogs", catalogs}},
                             {902, 600});
            QVERIFY(view);
            // The requests are answered through the event loop, which has to run before the view
            // goes away and the counts are read.
            QTest::qWait(50);
        };
        appear();
        // The first appearance asks once for each catalogue and both answers are errors, so the
        // texts are still empty afterwards.
        QCOMPARE(scene.s.transport->methods().count("token_palette"), 1);
        QCOMPARE(scene.s.transport->methods().count("chip_help"), 1);
        QVERIFY(tokens.help().isEmpty());

        appear();
        // The failure was not taken for an answer: the second appearance asks again and this time
        // the texts arrive.
        QCOMPARE(scene.s.transport->methods().count("token_palette"), 2);
        QCOMPARE(scene.s.transport->methods().count("chip_help"), 2);
        QVERIFY(!tokens.help().isEmpty());
        QVERIFY(!chips.help().isEmpty());

        appear(); // loaded: not asked again
        QCOMPARE(scene.s.transport->methods().count("token_palette"), 2);
        QCOMPARE(scene.s.transport->methods().count("chip_help"), 2);
    }

    // A proposed name too long for its row breaks between words where it has
    // spaces, and anywhere only where a word alone is wider than the row.
    void proposedNameBreaksBetweenWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("spaced");
        // The first name can break at its spaces. The second has none, so it can be made to fit
        // just by breaking inside the word.
        QTest::newRow("words") << "2013-02-12 - Alice - Meeting notes about the lease.eml" << true;
        QTest::newRow("one long word") << "2013-02-12_Alice_Meeting_notes_about_the_lease_and_more.eml" << false;
    }
    void proposedNameBreaksBetweenWords()
    {
        QFETCH(QString, name);
        QFETCH(bool, spaced);
        // The row takes a plain map with the same field names as a model item, so this test needs
        // neither a Scene nor an engine.
        auto view = show("RenameRow.qml",
                         {{"item", QVariantMap{{"original", "mail1.eml"},
                                               {"newName", name},
                                               {"dated", true},
                                               {"date", "2013-02-12"},
                                               {"source", "e-mail sent date"},
                                               {"confidence", "high"},
                                               {"concerns", QVariantList{}}}}},
                         {560, 80});
        QVERIFY(view);
        QQuickItem* text = find(view->rootObject(), "newName");
        QVERIFY(text);
        // The test means something only if the name does not fit on one line, so the wrap itself
        // is checked first.
        QTRY_VERIFY(text->property("lineCount").toInt() > 1);
        QVERIFY(text->property("contentWidth").toReal() <= text->width() + 0.5);
        const int lines = text->property("lineCount").toInt();
        // The lines share one font, so the content height divided by their number gives the height
        // of one.
        const qreal lineHeight = text->property("contentHeight").toReal() / lines;
        for (int line = 1; line < lines; ++line) {
            int start = -1;
            // Asking for the text position at x = 0 and half way down a line gives the index of
            // that line's first character.
            QVERIFY(QMetaObject::invokeMethod(text, "positionAt", Q_RETURN_ARG(int, start), Q_ARG(qreal, 0),
                                              Q_ARG(qreal, line * lineHeight + lineHeight / 2)));
            QVERIFY(start > 0 && start < name.size());
            // The character before a line's start has to be a space. If a line begins with
            // "about", its start is 35 and the character at 34 is the space after "notes".
            if (spaced)
                QVERIFY2(name.at(start - 1) == u' ', qPrintable(name.left(start) + QStringLiteral("|")));
        }
    }

    // A name in a right-to-left script starts at the left of its column, beside
    // the row's icon, as the names of the other rows do.
    void rightToLeftNamesStartAtTheLeft_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("newName");
        QTest::newRow("hebrew undated") << QString::fromUtf8("חשבונית מאי.txt") << QString::fromUtf8("חשבונית מאי.txt");
        // Here the left-to-right date comes first in the new name, while the original name is
        // purely right-to-left; the two texts of one row thus begin in different directions.
        QTest::newRow("arabic dated") << QString::fromUtf8("فاتورة.txt") << QString::fromUtf8("2018-06-07 فاتورة.txt");
    }
    void rightToLeftNamesStartAtTheLeft()
    {
        QFETCH(QString, original);
        QFETCH(QString, newName);
        auto view = show("RenameRow.qml",
                         {{"item", QVariantMap{{"original", original},
                                               {"newName", newName},
                                               {"dated", true},
                                               {"date", "2018-06-07"},
                                               {"source", "document text"},
                                               {"confidence", "high"},
                                               {"concerns", QVariantList{}}}}},
                         {720, 60});
        QVERIFY(view);
        for (const char* name : {"originalName", "newName"}) {
            QQuickItem* text = find(view->rootObject(), name);
            QVERIFY(text);
            // The text has to leave more than 100 pixels of its column free. In a column it fills,
            // left and right alignment would look the same and the check would prove nothing.
            QVERIFY(text->width() > text->property("contentWidth").toReal() + 100);
            // A Text aligns itself by the direction of its content unless told otherwise, so the
            // alignment in effect is compared.
            QCOMPARE(text->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignLeft));
        }
    }

    // The review screen starts a right-to-left name at the left of its card too.
    void reviewShowsRightToLeftNamesAtTheLeft()
    {
        Scene scene;
        // The review lists flagged files, so the row is given a concern; without one there would
        // be nothing on the card to measure.
        QJsonObject flagged = withConcerns(row(QString::fromUtf8("חשבונית מאי.txt"), true, ""),
                                           {concern("uncertain", "No date was found.")});
        // The new name is set to the original one, so both texts on the card are purely
        // right-to-left.
        flagged.insert("new_name", QString::fromUtf8("חשבונית מאי.txt"));
        scene.status = [flagged] { return replyLine({{"phase", "ready"}, {"items", QJsonArray{flagged}}}); };
        auto view = showReview(scene, {900, 720});
        QVERIFY(view);
        for (const char* name : {"currentOriginal", "currentNewName"}) {
            QQuickItem* text = find(view->rootObject(), name);
            QVERIFY(text);
            // The card's texts are filled in after the view has loaded. An empty text would pass
            // the width check below without testing anything.
            QTRY_VERIFY(!text->property("text").toString().isEmpty());
            QVERIFY(text->width() > text->property("contentWidth").toReal() + 100);
            QVERIFY2(text->property("effectiveHorizontalAlignment").toInt() == Qt::AlignLeft, name);
        }
    }

    void proposalRow()
    {
        Scene scene;
        QVERIFY(loadReady(scene));
        auto view = show("RenameRow.qml", {{"item", scene.model.itemList()->get(0)}}, {720, 60});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QCOMPARE(find(root, "dateText")->property("text").toString(), QStringLiteral("2024-03-01"));
        // The remove button keeps its place and shows only under the pointer.
        QTest::mouseMove(view.get(), QPoint(360, 30));
        QTRY_COMPARE(find(root, "removeButton")->opacity(), 1.0);
        // A position outside the window ends the hover, so the button fades out again.
        QTest::mouseMove(view.get(), QPoint(-40, -40));
        QTRY_COMPARE(find(root, "removeButton")->opacity(), 0.0);
        // The button is hidden by its opacity and keeps its width, so the texts beside it do not
        // jump when the pointer enters the row.
        QVERIFY(find(root, "removeButton")->width() > 0);
        QVERIFY(find(root, "concernMark")->isVisible());
        QCOMPARE(find(root, "concernMark")->property("symbol").toString(), QStringLiteral("questionmark.circle"));
        save(*view, "row");

        // The popover opens on today; Set sends the day; Clear only for a date set by hand.
        click(*view, find(root, "dateButton"));
        // The popover is looked up after the click because the row creates it when it is first
        // opened. The same object is used to the end of the test, also after the row has been
        // given other items.
        auto* popover = root->findChild<QObject*>("datePopover");
        QVERIFY(popover);
        QTRY_VERIFY(popover->property("opened").toBool());
        // This date was not set by hand, so there is nothing to take back and Clear is not
        // offered.
        QCOMPARE(popover->property("canClear").toBool(), false);
        // The window was just high enough for the row; it is enlarged so that the picture shows
        // the popover too.
        view->resize(720, 420);
        save(*view, "row-date-popover");
        QMetaObject::invokeMethod(popover, "close");
        QTRY_VERIFY(!popover->property("opened").toBool());

        // An undated row shows UNDATED in red and announces itself as undated.
        root->setProperty("item", scene.model.itemList()->get(1));
        // The row is given another item in place, so its texts have to follow the property and not
        // just its first value.
        QCOMPARE(find(root, "dateText")->property("text").toString(), QStringLiteral("UNDATED"));
        view->resize(720, 60);
        save(*view, "row-undated");

        // A date set by hand can be cleared; Set sends today as the machine reads it.
        root->setProperty("item", QVariantMap{{"original", "memo.txt"},
                                              {"newName", "2023-05-06 memo.txt"},
                                              {"dated", true},
                                              {"date", "2023-05-06"},
                                              {"source", "date you set manually"},
                                              {"concerns", QVariantList{}}});
        // Clear depends on the source text of the item, so handing the row a map with "date you
        // set manually" is enough to turn it on.
        QCOMPARE(popover->property("canClear").toBool(), true);
        // The popover's type exists in QML alone, with no C++ signal to point to, so the spy is
        // connected by the signal's signature as text.
        QSignalSpy set(popover, SIGNAL(dateSet(QString)));
        view->resize(720, 420);
        click(*view, find(root, "dateButton"));
        QTRY_VERIFY(popover->property("opened").toBool());
        auto* setButton = popover->findChild<QQuickItem*>("setDate");
        QVERIFY(popover->findChild<QQuickItem*>("clearDate")->isVisible());
        click(*view, setButton);
        QTRY_COMPARE(set.size(), 1);
        // Nothing was typed or picked, so Set sends the day the calendar opened on: today, in ISO
        // form, and not the row's own 2023-05-06.
        QCOMPARE(set.first().first().toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QTRY_VERIFY(!popover->property("opened").toBool());
    }

    // Every footer button of the review stays on screen: one row where it
    // fits, Skip and Accept on a line of their own below it where it does not.
    // The date and remove buttons ring while they have keyboard focus; the remove button,
    // otherwise shown only under the pointer, shows itself then too. Focus from the mouse draws nothing.
    void rowButtonsShowKeyboardFocus_data()
    {
        // The second column names the button that serves as the other place for the focus, so that
        // the ring can be seen to belong to the button under test.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("other");
        QTest::newRow("date") << "dateButton"
                              << "removeButton";
        QTest::newRow("remove") << "removeButton"
                                << "dateButton";
    }
    void rowButtonsShowKeyboardFocus()
    {
        QFETCH(QString, name);
        QFETCH(QString, other);
        Scene scene;
        QVERIFY(loadReady(scene));
        auto view = show("RenameRow.qml", {{"item", scene.model.itemList()->get(0)}}, {720, 60});
        QVERIFY(view);
        // The pointer is moved out of the window so that hovering cannot be the reason why the
        // remove button is visible.
        QTest::mouseMove(view.get(), QPoint(-40, -40));
        QQuickItem* button = find(view->rootObject(), name);
        QQuickItem* elsewhere = find(view->rootObject(), other);
        QVERIFY(button && elsewhere);
        checkKeyboardRing(button, elsewhere, [&] {
            // The pointer is outside the row, so full opacity here comes from the keyboard focus.
            QTRY_COMPARE(button->opacity(), 1.0);
            save(*view, "row-focus-" + name);
            // Brand is a name that QML resolves, so dark mode is switched by an expression
            // evaluated in the button's own context. It is set back after the picture so that what
            // follows in this view is drawn in the light colours.
            QQmlExpression(qmlContext(button), button, "Brand.dark = true").evaluate();
            save(*view, "row-focus-" + name + "-dark");
            QQmlExpression(qmlContext(button), button, "Brand.dark = false").evaluate();
        });
    }

    void reviewFooterFits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        // At 660 pixels the buttons are expected on two lines and at 1,100 on one.
        QTest::newRow("minimum") << 660 << false;
        QTest::newRow("wide") << 1100 << true;
    }
    void reviewFooterFits()
    {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        Scene scene;
        auto view = showReview(scene, {width, 560});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QQuickItem* footer = find(root, "reviewFooter");
        QVERIFY(footer);
        QTRY_VERIFY(shown(root, "acceptButton"));
        // The footer keeps 26 pixels free on either side: the right limit is its width less 26,
        // and the left limit of 25.5 used below is the same margin with half a pixel of slack.
        const qreal inner = footer->mapToScene({footer->width() - 26, 0}).x();
        for (const char* name : {"previousButton", "nextButton", "openButton", "revealButton", "removeButton",
                                 "skipButton", "acceptButton"}) {
            // The search starts from the footer, so a button of the same name elsewhere on the
            // screen is not measured in its place.
            QQuickItem* button = find(footer, QString::fromLatin1(name));
            QVERIFY2(button && button->isVisible(), name);
            const QRectF at = button->mapRectToScene({0, 0, button->width(), button->height()});
            QVERIFY2(at.right() <= inner + 0.5 && at.left() >= 25.5,
                     qPrintable(QStringLiteral("%1 from %2 to %3, room to %4")
                                    .arg(name)
                                    .arg(at.left())
                                    .arg(at.right())
                                    .arg(inner)));
            // The lower edge is checked too, as a second line of buttons could otherwise run out
            // of a footer that has not grown with it.
            QVERIFY2(at.bottom() <= footer->mapToScene({0, footer->height()}).y() + 0.5, name);
        }
        // Gives the vertical centre of a button in the scene, so that buttons of different height
        // on one line still compare as equal.
        const auto middle = [footer](const char* name) {
            QQuickItem* item = find(footer, QString::fromLatin1(name));
            return item->mapToScene({0, item->height() / 2}).y();
        };
        // Centres less than a pixel apart mean one line. The result is compared with the
        // expectation and not just required, so the narrow window fails if it does not wrap and
        // the wide one if it does.
        QCOMPARE(qAbs(middle("openButton") - middle("acceptButton")) < 1, oneRow);
        // Accept keeps to the trailing edge.
        QQuickItem* accept = find(footer, "acceptButton");
        // On either number of lines the right edge of Accept has to meet the inner margin to
        // within a pixel.
        QVERIFY(qAbs(accept->mapToScene({accept->width(), 0}).x() - inner) < 1);
        save(*view, QStringLiteral("review-footer-%1").arg(width));
    }

    // The results header, the review badge and the chooser's clear search ring while they have
    // keyboard focus, not from the mouse.
    void paneButtonsShowKeyboardFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("results header") << "reviewRunHeader";
        QTest::newRow("review badge") << "reviewBadge";
        QTest::newRow("clear search") << "clearSearch";
    }
    void paneButtonsShowKeyboardFocus()
    {
        QFETCH(QString, name);
        Scene scene;
        auto view = showPane(scene, {960, 1100});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        // The clear button shows when there is a query to clear, so this data row opens the search
        // and sets one first.
        if (name == "clearSearch") {
            click(*view, find(root, "pill_search"));
            QTRY_VERIFY(shown(root, "taskSearchField"));
            qvariant_cast<QObject*>(root->property("chooser"))->setProperty("taskQuery", "leg");
        }
        QTRY_VERIFY(shown(root, name));
        QQuickItem* button = find(root, name);
        // The Copy button is where the focus goes in between; the picture is taken from within the
        // check, while the ring can be seen.
        checkKeyboardRing(button, find(root, "copyButton"), [&] { save(*view, "pane-focus-" + name); });
    }

    // The review screen's close, date and step buttons ring while they have keyboard focus, not from the mouse.
    void reviewButtonsShowKeyboardFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stepOn");
        QTest::newRow("close") << "closeButton" << false;
        QTest::newRow("date") << "reviewDateButton" << false;
        QTest::newRow("next") << "nextButton" << false;
        // Previous is disabled on the first file and a disabled button takes no focus, so this row
        // steps on to the second file first.
        QTest::newRow("previous") << "previousButton" << true;
    }
    void reviewButtonsShowKeyboardFocus()
    {
        QFETCH(QString, name);
        QFETCH(bool, stepOn);
        Scene scene;
        auto view = showReview(scene, {900, 720});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        if (stepOn)
            click(*view, find(root, "nextButton"));
        QQuickItem* button = find(root, name);
        QVERIFY(button);
        // After the step the button's state follows the review, so the test waits for it to be
        // enabled.
        QTRY_VERIFY(button->isEnabled());
        checkKeyboardRing(button, find(root, "acceptButton"), [&] {
            save(*view, "review-focus-" + name);
            QQmlExpression(qmlContext(button), button, "Brand.dark = true").evaluate();
            save(*view, "review-focus-" + name + "-dark");
            QQmlExpression(qmlContext(button), button, "Brand.dark = false").evaluate();
        });
    }

    void reviewNavigation()
    {
        Scene scene;
        auto view = showReview(scene, {900, 720});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        // The proposal has three files, but the review counts the two that are flagged.
        QCOMPARE(find(root, "progressLine")->property("text").toString(), QString("1 of 2  \u00B7  0 accepted"));
        QCOMPARE(find(root, "currentOriginal")->property("text").toString(), QStringLiteral("scan 0012.pdf"));
        // The first file is shown, so there is nothing to go back to; on the second file it is
        // Next that is disabled.
        QVERIFY(!find(root, "previousButton")->isEnabled());
        QVERIFY(find(root, "nextButton")->isEnabled());
        QVERIFY(shown(root, "concernsSection"));
        // Texts come from the engine's copy once it is loaded.
        QTRY_COMPARE(find(root, "reviewTitle")->property("text").toString(), QStringLiteral("Review these files"));
        QTRY_VERIFY(shown(root, "reasonLabel"));
        // The label is the wording for the file's reason, given in plain words and not as the key
        // the engine uses.
        QCOMPARE(find(root, "reasonLabel")->property("text").toString(), QStringLiteral("Low confidence"));
        save(*view, "review-first");

        // Accept moves on to the next undecided file.
        click(*view, find(root, "acceptButton"));
        // Accepting is both a decision and a step: the index goes from 0 to 1 and the accepted
        // count from 0 to 1.
        QTRY_COMPARE(scene.review.index(), 1);
        QCOMPARE(find(root, "currentOriginal")->property("text").toString(), QStringLiteral("IMG_2231.jpg"));
        QCOMPARE(find(root, "reviewDate")->property("text").toString(), QStringLiteral("UNDATED"));
        QCOMPARE(find(root, "progressLine")->property("text").toString(), QString("2 of 2  \u00B7  1 accepted"));
        // This file is in the review because it has no date. It has no concerns to list, so the
        // section is hidden and not left empty.
        QVERIFY(!shown(root, "concernsSection"));
        QVERIFY(!find(root, "nextButton")->isEnabled());
        save(*view, "review-second");

        // Arrow keys move without wrapping.
        QTest::keyClick(view.get(), Qt::Key_Right);
        // Right on the last file has to leave the index at 1 and not wrap round to 0; Left on the
        // first file is checked the same way below.
        QCOMPARE(scene.review.index(), 1);
        QTest::keyClick(view.get(), Qt::Key_Left);
        QTRY_COMPARE(scene.review.index(), 0);
        // The decision on the first file is kept and shown when the user returns to it.
        QVERIFY(shown(root, "acceptedBadge"));
        QTest::keyClick(view.get(), Qt::Key_Left);
        QCOMPARE(scene.review.index(), 0);

        // While the date popover is open the keys change nothing and Accept is off.
        QTest::keyClick(view.get(), Qt::Key_D);
        auto* popover = root->findChild<QObject*>("reviewDatePopover");
        QTRY_VERIFY(popover->property("opened").toBool());
        // Accepting while a date is being chosen would decide on the file before its date is
        // settled.
        QVERIFY(!find(root, "acceptButton")->isEnabled());
        QTest::keyClick(view.get(), Qt::Key_Right);
        QTest::keyClick(view.get(), Qt::Key_S);
        // Neither key has moved the review: Right would have gone to index 1, and the popover has
        // to keep such keys from reaching the screen behind it.
        QCOMPARE(scene.review.index(), 0);
        save(*view, "review-date-popover");
        QMetaObject::invokeMethod(popover, "close");
        QTRY_VERIFY(!popover->property("opened").toBool());

        // Every flagged file accepted: the all-done hint.
        QTest::keyClick(view.get(), Qt::Key_Right);
        // The arrow key that had no effect with the popover open works again after it has closed,
        // and leads to the one file still undecided.
        QTRY_COMPARE(scene.review.index(), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        // Just the beginning of the hint is compared, so the wording after the first sentence can
        // change freely.
        QTRY_VERIFY(
            find(root, "hintLine")->property("text").toString().startsWith("Every flagged file has a decision."));
        save(*view, "review-all-done");

        // Removing both flagged files leaves the empty state; Escape still closes.
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        // Backspace takes the shown file out of the review, including one already accepted, and
        // leaves one flagged file. Waiting for the count keeps the second key from being sent too
        // soon.
        QTRY_COMPARE(scene.review.flaggedCount(), 1);
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        QTRY_VERIFY(shown(root, "emptyState"));
        // With no file left there is no position to report, so the progress line goes as well.
        QVERIFY(!shown(root, "progressLine"));
        save(*view, "review-empty");
    }

    void inPlaceSheetTexts_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("undated");
        // The number of undated files that keep their current name is part of undated, not an
        // addition to it. The difference between the two is the number that get a marked name.
        QTest::addColumn<int>("undatedKept");
        QTest::addColumn<int>("review");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("undatedLine");
        QTest::addColumn<QString>("reviewLine");
        // An empty expected text means that the line has to be hidden.
        QTest::newRow("one file, nothing to say") << 1 << 0 << 0 << 0 << "Rename 1 file in place"
                                                  << ""
                                                  << "";
        QTest::newRow("none is plural") << 0 << 0 << 0 << 0 << "Rename 0 files in place"
                                        << ""
                                        << "";
        QTest::newRow("one undated keeps its name, one to review") << 4 << 1 << 1 << 1 << "Rename 4 files in place"
                                                                   << "1 file without a date keeps its current name."
                                                                   << "1 more want a look first.";
        // Two undated files of which none keeps its name leave 2 - 0 = 2 that get the names shown
        // in the list.
        QTest::newRow("undated files marked by the task") << 5 << 2 << 0 << 0 << "Rename 5 files in place"
                                                          << "2 files without a date get the names shown in the list."
                                                          << "";
        // Three undated files of which two keep their name leave 3 - 2 = 1, so the line has two
        // sentences, one in the plural and one in the singular.
        QTest::newRow("some kept, one marked")
            << 6 << 3 << 2 << 0 << "Rename 6 files in place"
            << "2 files without a date keep their current name. 1 file without a date gets the name shown in the list."
            << "";
    }

    void inPlaceSheetTexts()
    {
        QFETCH(int, files);
        QFETCH(int, undated);
        QFETCH(int, undatedKept);
        QFETCH(int, review);
        QFETCH(QString, title);
        QFETCH(QString, undatedLine);
        QFETCH(QString, reviewLine);
        // The sheet works from four numbers alone, so it is shown without a model.
        auto view = show("RenameInPlaceConfirm.qml",
                         {{"fileCount", files},
                          {"undatedCount", undated},
                          {"undatedKeptCount", undatedKept},
                          {"reviewCount", review}},
                         {700, 520});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QCOMPARE(find(root, "sheetTitle")->property("text").toString(), title);
        // Visibility is compared with whether a text is expected, so one check covers both a
        // missing line and one shown without need.
        QCOMPARE(find(root, "undatedLine")->isVisible(), !undatedLine.isEmpty());
        if (!undatedLine.isEmpty())
            QCOMPARE(find(root, "undatedLine")->property("text").toString(), undatedLine);
        // The marker belongs to file names; the sheet says in words that a file has no date.
        QVERIFY(!find(root, "undatedLine")->property("text").toString().contains("UNDATED"));
        QCOMPARE(find(root, "reviewLine")->isVisible(), !reviewLine.isEmpty());
        if (!reviewLine.isEmpty())
            QCOMPARE(find(root, "reviewLine")->property("text").toString(), reviewLine);
        if (undated > 0)
            save(*view, "sheet-in-place");
    }
};

// The macro supplies main() with the application object that the views need. The class is declared
// in a .cpp file with Q_OBJECT, so the code moc generates for it has to be included at the end.
QTEST_MAIN(TestViews)
#include "tst_views.moc"
