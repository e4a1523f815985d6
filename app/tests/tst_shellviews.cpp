// The window shell over the rename pane and a scripted engine: sheets cover the
// whole window, the shell hosts both panes, and the quick-action sheet hands the
// shell its task. Any QML warning fails the test.
#include "ShellState.h"
#include "ViewScene.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Datewright_AppPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_Task_editorPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_RenamePlugin)
Q_IMPORT_QML_PLUGIN(Datewright_WatchPlugin)

class TestShellViews : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // In the window, a confirmation covers the sidebar too: a sidebar click does not
    // take the user away from it, and it fades out when cancelled.
    void sheetsCoverTheWindow()
    {
        Scene scene;
        ShellState shell;
        shell.setEngine(&scene.s.engine);
        shell.setRenameWorkflow(&scene.model);
        QQmlApplicationEngine qml;
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        qml.setInitialProperties({{"shell", QVariant::fromValue(&shell)},
                                  {"renameModel", QVariant::fromValue(&scene.model)},
                                  {"reviewModel", QVariant::fromValue(&scene.review)}});
        qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Datewright/App/Main.qml")));
        QCOMPARE(qml.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(qml.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        scene.load();
        QVERIFY(QTest::qWaitFor([&] { return scene.model.phaseName() == "ready"; }, 3000));
        shell.setPane(QStringLiteral("rename"));
        QQuickItem* content = window->contentItem();
        QObject* pane = find(content, "paneLoader")->property("item").value<QObject*>();
        QVERIFY(pane);

        for (const char* which : {"inPlaceSheet", "copySheet"}) {
            if (QByteArray(which) == "inPlaceSheet")
                pane->setProperty("showingInPlaceConfirm", true);
            else
                pane->setProperty("copyDestination", "/home/me/Out");
            QTRY_VERIFY(shown(content, "sheetCard"));
            QQuickItem* host = find(content, which);
            QCOMPARE(host->mapToScene({0, 0}), QPointF(0, 0));
            QCOMPARE(host->size(), QSizeF(window->size()));
            QTRY_COMPARE(host->opacity(), 1.0);
            save(*window, QStringLiteral("window-") + which);

            QQuickItem* tasks = find(content, "sidebarRow_presets");
            QTest::mouseClick(window, Qt::LeftButton, {},
                              tasks->mapToScene({tasks->width() / 2, tasks->height() / 2}).toPoint());
            QTest::qWait(20);
            QCOMPARE(shell.pane(), QStringLiteral("rename"));
            QVERIFY(shown(content, "sheetCard"));

            QQuickItem* path = find(content, "finalPath");
            const QString shownPath = path ? path->property("text").toString() : QString();
            click(*window, find(content, "sheetCancel"));
            QVERIFY(host->isVisible()); // fading, not gone at once
            QVERIFY(host->opacity() > 0);
            if (path)
                QCOMPARE(path->property("text").toString(), shownPath); // and unchanged while it fades
            QTRY_VERIFY(!shown(content, "sheetCard"));
        }
        QVERIFY(!scene.s.transport->methods().contains("execute"));
    }

    // The window shell hosts both panes and the quick-action sheet.
    void shellPanesAndQuickAction()
    {
        Scene scene;
        ShellState shell;
        shell.setRenameWorkflow(&scene.model);
        scene.load();
        QVERIFY(QTest::qWaitFor([&] { return scene.model.phaseName() == "ready"; }, 3000));
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties({{"shell", QVariant::fromValue(&shell)},
                                    {"renameModel", QVariant::fromValue(&scene.model)},
                                    {"reviewModel", QVariant::fromValue(&scene.review)}});
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Datewright/App/RootView.qml")));
        QCOMPARE(view->status(), QQuickView::Ready);
        view->resize(1120, 760);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QQuickItem* root = view->contentItem(); // the sheets lie beside the shell's view

        // Rename Files, reached from the dashboard, links back to it.
        shell.openRenameFrom(QStringLiteral("dashboard"));
        QTRY_VERIFY(shown(root, "paneList"));
        QVERIFY(shown(root, "backLink"));
        QCOMPARE(find(root, "backLink")->property("to").toString(), QStringLiteral("Dashboard"));
        click(*view, find(root, "backLink"));
        QTRY_COMPARE(shell.pane(), QStringLiteral("dashboard"));

        // The AI Model pane is the page itself, its back link returning to Settings.
        shell.openAI();
        QTRY_VERIFY(shown(root, "aiNotice"));
        QCOMPARE(find(root, "aiBackLink")->property("to").toString(), shell.settingsBackTo());
        click(*view, find(root, "aiBackLink"));
        QTRY_COMPARE(shell.pane(), QStringLiteral("settings"));

        // The review badge opens the review screen; its close returns to Rename Files.
        shell.setPane(QStringLiteral("rename"));
        QTRY_VERIFY(shown(root, "reviewBadge"));
        QVERIFY(!shown(root, "backLink"));
        click(*view, find(root, "reviewBadge"));
        QTRY_COMPARE(shell.pane(), QStringLiteral("review"));
        QTRY_VERIFY(shown(root, "reviewFooter"));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(shell.pane(), QStringLiteral("rename"));

        // Files of the quick action: the sheet over the window (here over the review
        // screen, whose keys it holds back), offering the active task.
        shell.setPane(QStringLiteral("review"));
        QTRY_VERIFY(shown(root, "reviewFooter"));
        shell.setWelcoming(true);
        shell.setPendingDateify({"/x/scan.pdf"});
        QVERIFY(!shown(root, "sheetCard")); // the walkthrough goes first
        shell.setWelcoming(false);
        QTRY_VERIFY(shown(root, "sheetCard"));
        QCOMPARE(find(root, "sheetTitle")->property("text").toString(), QStringLiteral("Dateify 1 item"));
        QCOMPARE(find(root, "taskPicker")->property("currentText").toString(), QStringLiteral("Legal"));
        save(*view, "window-dateify");

        // Confirming closes it and plans the handed-over files alone in Rename Files.
        const qsizetype before = scene.s.transport->requests.size();
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!shown(root, "sheetCard"));
        QVERIFY(!shell.hasPendingDateify());
        QVERIFY(scene.review.accepted().isEmpty());
        QCOMPARE(shell.pane(), QStringLiteral("rename"));
        QTRY_COMPARE(scene.model.paths(), QStringList{"/x/scan.pdf"});
        QTRY_VERIFY(std::any_of(scene.s.transport->requests.begin() + before, scene.s.transport->requests.end(),
                                [](const auto& r) {
                                    return r.method == QLatin1String("plan") &&
                                           r.params.value("paths").toArray() == QJsonArray{"/x/scan.pdf"};
                                }));
        QCOMPARE(scene.model.chosen()->name, QStringLiteral("Legal"));

        // Cancel removes the sheet and changes nothing else.
        shell.setPendingDateify({"/x/a.pdf", "/x/b.pdf"});
        QTRY_VERIFY(shown(root, "sheetCard"));
        click(*view, find(root, "sheetCancel"));
        QTRY_VERIFY(!shown(root, "sheetCard"));
        QVERIFY(!shell.hasPendingDateify());
        QCOMPARE(scene.model.paths(), QStringList{"/x/scan.pdf"});
    }

    void dateifySheet()
    {
        Scene scene;
        scene.model.requestRefreshPresets();
        QVERIFY(QTest::qWaitFor([&] { return scene.model.hasChosen(); }, 3000));
        const QVariantList presets = scene.model.presetList();

        // With a default the picker opens on it; its description follows.
        auto view = show("DateifyConfirm.qml",
                         {{"paths", QStringList{"/x/a.pdf"}}, {"presets", presets}, {"defaultPreset", presets.at(2)}},
                         {700, 520});
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QCOMPARE(find(root, "sheetTitle")->property("text").toString(), QStringLiteral("Dateify 1 item"));
        QCOMPARE(find(root, "taskPicker")->property("currentText").toString(), QStringLiteral("Photos"));
        QVERIFY(!find(root, "taskDescription")->isVisible()); // Photos has no description
        QSignalSpy confirmed(root, SIGNAL(confirmedTask(QVariant)));
        root->setProperty("picked", presets.at(0));
        QTRY_VERIFY(find(root, "taskDescription")->isVisible());
        QCOMPARE(find(root, "taskDescription")->property("text").toString(),
                 QStringLiteral("Deeds and contracts by their signing date."));
        save(*view, "sheet-dateify");
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(confirmed.size(), 1);
        QCOMPARE(confirmed.first().first().value<Preset>().name, QStringLiteral("Legal"));
        QCOMPARE(ShellState::taskName(confirmed.first().first()), QStringLiteral("Legal"));

        // No tasks: nothing to pick, and only Cancel acts.
        auto empty = show("DateifyConfirm.qml",
                          {{"paths", QStringList{"/x/a.pdf", "/x/b"}}, {"presets", QVariantList{}}}, {700, 520});
        QVERIFY(empty);
        QCOMPARE(find(empty->rootObject(), "sheetTitle")->property("text").toString(),
                 QStringLiteral("Dateify 2 items"));
        QVERIFY(!find(empty->rootObject(), "sheetConfirm")->isEnabled());
    }
};

QTEST_MAIN(TestShellViews)
#include "tst_shellviews.moc"
