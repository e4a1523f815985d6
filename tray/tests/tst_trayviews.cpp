// The tray's panel and folder sub-pane rendered offscreen against a scripted
// engine (pictures in light and dark), their texts and rows, and where the
// windows are placed.
#include "MenuBar.h"
#include "MenuBarPanelModel.h"
#include "ScriptedTransport.h"
#include "TrayItem.h"
#include "TrayPlacement.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Static QML plugins have to be named in the program, or the linker may leave them out and the
// scenes' imports would not resolve.
Q_IMPORT_QML_PLUGIN(Datewright_TrayPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)

namespace {

// One folder for each state: active, paused with 2 files still in the cloud, and missing. The
// texts expected below count on this, such as "1 of 3 active". Scans has no preset and so shows no
// task.
QJsonArray threeFolders()
{
    return {QJsonObject{{"path", "/home/ana/Downloads"},
                        {"name", "Downloads"},
                        {"home_relative", "~/Downloads"},
                        {"exists", true},
                        {"readable", true},
                        {"preset", "Letters"}},
            QJsonObject{{"path", "/home/ana/Nextcloud/Scans"},
                        {"name", "Scans"},
                        {"home_relative", "~/Nextcloud/Scans"},
                        {"exists", true},
                        {"readable", true},
                        {"enabled", false},
                        {"cloud", "Nextcloud"},
                        {"waiting", 2}},
            QJsonObject{{"path", "/media/ana/old-disk/Post"},
                        {"name", "Post"},
                        {"home_relative", "/media/ana/old-disk/Post"},
                        {"exists", false},
                        {"preset", "Invoices"}}};
}

// The tray's panes in one window, driven by a real controller over a scripted engine. The view is
// declared last so that it is destroyed first: its QML holds a pointer to the bar, which in turn
// uses the panel and the engine.
struct Scene {
    ScriptedEngine s;
    MenuBarPanelModel panel{nullptr};
    MenuBar bar{s.engine, panel};
    QQuickView view;
    Scene(bool dark, const QJsonArray& folders)
    {
        panel.setFolders(readWatchFolders({{"folders", folders}}));
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        // Initial properties only reach a root object that is created afterwards, so they must be
        // set before setSource().
        view.setInitialProperties({{"controller", QVariant::fromValue(&bar)}, {"dark", dark}});
        view.setSource(QUrl::fromLocalFile(QStringLiteral(TRAY_SCENE)));
    }
    QQuickItem* item(const QString& name) const { return find(view.rootObject(), name); }
    QString text(const QString& name) const
    {
        QQuickItem* i = item(name);
        return i ? i->property("text").toString() : QStringLiteral("<none>");
    }
    // Hidden items are left out, so the list holds what a user would see, in the order findAll()
    // returns it.
    QStringList texts(const QString& name) const
    {
        QStringList out;
        for (QQuickItem* i : findAll(view.rootObject(), name))
            if (i->isVisible())
                out.append(i->property("text").toString());
        return out;
    }
    bool show()
    {
        // A scene whose QML did not load has no root object. Returning false here stops the test
        // before it looks for items in it.
        if (view.status() != QQuickView::Ready)
            return false;
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
};

} // namespace

class TestTrayViews : public QObject {
    Q_OBJECT
private slots:
    void pictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("light-confirm") << false << true;
        QTest::newRow("dark-confirm") << true << true;
    }
    // Nothing is compared: the pictures are saved to be looked at, and the row's tag becomes part
    // of the name, as in "tray-light-confirm". The confirmation face is set directly rather than
    // by a click.
    void pictures()
    {
        QFETCH(bool, dark);
        QFETCH(bool, confirm);
        Scene scene(dark, threeFolders());
        scene.panel.setDropStatus("/home/ana/Downloads", QStringLiteral("Filing 2 files…"));
        QVERIFY(scene.show());
        if (confirm)
            scene.item("panel")->setProperty("face", "confirmOff");
        QTest::qWait(400);
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QStringLiteral("tray-") + QTest::currentDataTag());
    }

    // Each window of the tray is its own view over the window's white clear
    // colour: its edge must still be the faint line on its own ground.
    void windowEdgesSitOnTheirGround_data()
    {
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<bool>("dark");
        QTest::newRow("panel, dark") << QByteArray("MenuBarPanel") << true;
        QTest::newRow("panel, light") << QByteArray("MenuBarPanel") << false;
        QTest::newRow("folder pane, dark") << QByteArray("MenuBarFolderPane") << true;
        QTest::newRow("folder pane, light") << QByteArray("MenuBarFolderPane") << false;
    }
    // Hosts one pane alone in a window, with Brand's dark flag bound in a small QML text, and
    // compares two pixels halfway down: x = 0 on the edge and x = 3 on the ground just inside it.
    void windowEdgesSitOnTheirGround()
    {
        QFETCH(QByteArray, root);
        QFETCH(bool, dark);
        ScriptedEngine s;
        MenuBarPanelModel panel{nullptr};
        panel.setFolders(readWatchFolders({{"folders", threeFolders()}}));
        MenuBar bar{s.engine, panel};
        QTemporaryDir dir;
        const QByteArray qml = "import QtQuick\nimport Datewright.Ui\nimport Datewright.Tray\n" + root +
                               " {\n    Binding { target: Brand; property: \"dark\"; value: " +
                               (dark ? "true" : "false") + " }\n}\n";
        auto view = hostView(dir.path(), qml.constData(), {{"controller", QVariant::fromValue(&bar)}});
        QVERIFY(view);
        view->setResizeMode(QQuickView::SizeViewToRootObject);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // Until the layout has given the pane its height, the middle row could fall on a corner or
        // on nothing.
        QTRY_VERIFY(view->rootObject()->height() > 40);
        const QImage shot = view->grabWindow();
        const int middle = int(view->rootObject()->height() / 2);
        const QColor edge = shot.pixelColor(0, middle);
        const QColor ground = shot.pixelColor(3, middle);
        QCOMPARE(ground.lightness() < 128, dark);
        // On a dark ground, lightness is below 128. The window's white, 255, showing through at
        // the edge would differ by more than 127, far over the 60 allowed to a faint line.
        QVERIFY2(qAbs(edge.lightness() - ground.lightness()) < 60,
                 qPrintable(QStringLiteral("edge %1 on ground %2").arg(edge.name(), ground.name())));
    }

    void panelAndPaneShowTheFolders()
    {
        Scene scene(false, threeFolders());
        QVERIFY(scene.show());
        QCOMPARE(scene.text("trayHeadline"), "Watching 1 folder");
        QCOMPARE(scene.texts("rowValue"), QStringList{"1 of 3"});
        QCOMPARE(scene.text("activeCount"), "1 of 3 active");
        QCOMPARE(scene.texts("folderBadge"), (QStringList{"WATCHING", "PAUSED", "MISSING"}));
        QCOMPARE(scene.texts("folderTask"), (QStringList{"Letters", "Invoices"}));
        QCOMPARE(scene.texts("cloudNote"),
                 QStringList{"In Nextcloud. 2 files have not downloaded yet, so Datewright waits for them."});
        const auto rows = findAll(scene.view.rootObject(), "panelFolderRow");
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0]->opacity(), 1.0);
        QCOMPARE(rows[1]->opacity(), 0.7);
        // A missing folder has no pause button; a paused one offers to resume.
        QStringList buttons;
        // A row's state is read from its button's symbol, with "none" for a button that is absent
        // or hidden, so one comparison covers all three rows in order.
        for (QQuickItem* row : rows) {
            QQuickItem* b = find(row, "pauseButton");
            buttons.append(b && b->isVisible() ? find(b, "pauseSymbol")->property("symbol").toString()
                                               : QStringLiteral("none"));
        }
        QCOMPARE(buttons, (QStringList{"pause.fill", "play.fill", "none"}));

        // A drop's line stands in for the task and the cloud note, then they come back.
        scene.panel.setDropStatus("/home/ana/Nextcloud/Scans", QStringLiteral("Filed 2 files."));
        QTRY_COMPARE(scene.texts("dropStatus"), QStringList{"Filed 2 files."});
        QCOMPARE(scene.texts("cloudNote"), QStringList{});
        scene.panel.setDropStatus("/home/ana/Nextcloud/Scans", {});
        QTRY_COMPARE(scene.texts("cloudNote").size(), 1);

        // The "Watched folders" row has told the model where it is.
        QTRY_VERIFY(!scene.panel.discloseFrame().isNull());
        QVERIFY(scene.panel.discloseFrame().top() > 40);
        QCOMPARE(scene.panel.discloseFrame().width(), 274.0);
    }

    // The icon and the windows are gone before the application object is: made
    // later, they outlive the Qt objects they need and the program crashes at exit.
    void theIconAndWindowsGoWhenTheApplicationQuits()
    {
        Scene scene(false, threeFolders());
        TrayItem tray(scene.bar);
        tray.show();
        scene.bar.togglePanel();
        QTRY_VERIFY(tray.panelView() && tray.panelView()->isVisible());
        QVERIFY(tray.icon());
        // Sends the application's signal by hand. The direct connection runs what is attached to
        // it before the call returns, so the results can be checked at once, while the application
        // itself goes on for the tests that follow.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        QVERIFY(!tray.icon());
        QVERIFY(!tray.panelView());
    }

    // The list stops growing at 340 and the pane stays under 400, however many rows there are to
    // scroll. The entries give neither "enabled" nor "readable", yet all nine count as active.
    void manyFoldersScrollInsideTheList()
    {
        QJsonArray many;
        for (int i = 0; i < 9; ++i)
            many.append(QJsonObject{{"path", QStringLiteral("/w/f%1").arg(i)}, {"name", "f"}, {"exists", true}});
        Scene scene(false, many);
        QVERIFY(scene.show());
        QTRY_COMPARE(scene.item("folderList")->height(), 340.0);
        QVERIFY(scene.item("pane")->height() < 400);
        QCOMPARE(scene.text("activeCount"), "9 of 9 active");
    }

    void noFolders()
    {
        Scene scene(false, {});
        QVERIFY(scene.show());
        QCOMPARE(scene.text("trayHeadline"), "Not watching anything yet");
        QCOMPARE(scene.texts("rowValue"), QStringList{"0 of 0"});
        QCOMPARE(scene.text("activeCount"), "");
        QVERIFY(scene.item("emptyState")->isVisible());
        QVERIFY(!scene.item("folderList")->isVisible());
    }

    void confirmationFace_data()
    {
        QTest::addColumn<QJsonArray>("folders");
        QTest::addColumn<QString>("note");
        const QString tail = " Only the icon goes. Datewright's launcher still opens the window, and Settings, "
                             "Permissions puts this back.";
        QTest::newRow("one") << threeFolders()
                             << "Datewright keeps running and your 1 watched folder stays live." + tail;
        QJsonArray two = threeFolders();
        // Takes the place of the paused folder. With Downloads that makes two live ones, while the
        // missing third still does not count, and the note turns to the plural.
        two[1] = QJsonObject{{"path", "/b"}, {"exists", true}};
        QTest::newRow("two") << two << "Datewright keeps running and your 2 watched folders stay live." + tail;
        QTest::newRow("none") << QJsonArray{} << "Datewright keeps running." + tail;
    }
    void confirmationFace()
    {
        QFETCH(QJsonArray, folders);
        Scene scene(false, folders);
        scene.s.transport->onResult("settings_update", {});
        QVERIFY(scene.show());
        click(scene.view, scene.item("turnOffRow"));
        QTRY_VERIFY(scene.item("confirmNote")->isVisible());
        QTEST(scene.text("confirmNote"), "note");
        // "Keep it" goes back and calls nothing; "Turn it off" goes back and turns the icon off.
        click(scene.view, scene.item("keepIt"));
        QTRY_VERIFY(scene.item("turnOffRow")->isVisible());
        // Opening the confirmation and going back must not reach the engine; the first request may
        // come only from "Turn it off".
        QVERIFY(scene.s.transport->requests.isEmpty());
        click(scene.view, scene.item("turnOffRow"));
        QTRY_VERIFY(scene.item("turnItOff")->isVisible());
        click(scene.view, scene.item("turnItOff"));
        QTRY_VERIFY(scene.item("turnOffRow")->isVisible());
        QTRY_COMPARE(scene.s.transport->methods(), QStringList{"settings_update"});
    }

    // The icon goes even when its setting could not be saved, and the panel says so where it was.
    void aFailedTurnOffIsTold()
    {
        Scene scene(false, threeFolders());
        TrayItem tray(scene.bar);
        int hidden = 0;
        // Set after the TrayItem is made, so this counter replaces any hook put there before it.
        // The test can then count the call while the panel stays up to show the notice.
        scene.bar.hideIcon = [&hidden] { ++hidden; };
        scene.s.transport->onError("settings_update", "The settings store is read-only.");
        scene.bar.togglePanel();
        QTRY_VERIFY(tray.panelView() && tray.panelView()->isVisible());
        scene.bar.turnOffIcon();
        QTRY_COMPARE(hidden, 1);
        QTRY_VERIFY(tray.panelView()->isVisible());
        QQuickItem* note = find(tray.panelView()->rootObject(), "trayNotice");
        QVERIFY(note && note->isVisible());
        QVERIFY(note->property("text").toString().contains("The settings store is read-only."));
        QVERIFY(!shown(tray.panelView()->rootObject(), "turnOffRow"));
        saveShot(*tray.panelView(), QStringLiteral(SHOTS_OUT), QStringLiteral("tray-notice"));
        click(*tray.panelView(), find(tray.panelView()->rootObject(), "noticeOk"));
        QTRY_VERIFY(!tray.panelView()->isVisible());
        QCOMPARE(scene.bar.notice(), QString());
    }

    // The review switch opens the panel on the main window, and only when it is "1".
    void reviewPanel_data()
    {
        // A null value stands for a variable that is not set at all, which is a different case
        // from one set to another text.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("opens");
        QTest::newRow("unset") << QByteArray() << true << false;
        QTest::newRow("true is not 1") << QByteArray("true") << true << false;
        QTest::newRow("1 without a window") << QByteArray("1") << false << false;
        QTest::newRow("1 with a window") << QByteArray("1") << true << true;
    }
    void reviewPanel()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, window);
        Scene scene(false, threeFolders());
        TrayItem tray(scene.bar);
        QVERIFY(scene.show());
        scene.view.setPosition(100, 80);
        // The variable belongs to the whole process, so the "unset" row removes it instead of
        // trusting that it was absent. It is removed again right after the call, before a check
        // can leave the test.
        if (value.isNull())
            qunsetenv("DATEWRIGHT_MENU_PANEL");
        else
            qputenv("DATEWRIGHT_MENU_PANEL", value);
        tray.openForReview(window ? &scene.view : nullptr);
        qunsetenv("DATEWRIGHT_MENU_PANEL");
        QTEST(scene.bar.panelOpen(), "opens");
        QTEST(tray.panelView() != nullptr && tray.panelView()->isVisible(), "opens");
        QVERIFY(!tray.shown()); // the review never makes the icon
        // The rows that must not open the panel end here; there may be no panel view to measure.
        if (!scene.bar.panelOpen())
            return;
        // At the window's top right, and it stays open when the focus goes elsewhere.
        const QRect w = scene.view.geometry();
        const QRect p = tray.panelView()->geometry();
        // A loose bound: the panel may reach past the window's right edge by up to half its own
        // width, but its left edge has to lie inside.
        QVERIFY(p.right() <= w.right() + p.width() / 2);
        QVERIFY(p.left() > w.left());
        scene.view.requestActivate();
        QTest::qWait(20);
        QVERIFY(tray.panelView()->isVisible());
    }

    // Each row runs trayAnchor() and popupBeside() together. In the first, the icon's centre is x
    // = 1011, less half of 286 gives 868, and its bottom 23 plus 1 and the gap of 4 gives 28. In
    // the last, the 22 by 22 icon does not contain the pointer, so a 1 by 1 anchor at (1012, 12)
    // gives 1012 - 143 = 869 and 12 + 5 = 17.
    void placement_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("panel");
        // 286 by 220 on a 1280 by 800 screen.
        QTest::newRow("top bar: centred below the icon")
            << QRect(1000, 0, 24, 24) << QPoint(1010, 12) << QPoint(868, 28);
        // Centring would give 1267 - 143 = 1124, which runs off the screen, so x is pulled back to
        // 1280 - 286 = 994.
        QTest::newRow("right edge: kept on the screen") << QRect(1256, 0, 24, 24) << QPoint(1270, 3) << QPoint(994, 28);
        // Below the icon the popup would start at 804 and not fit, so it goes above: 776 - 4 - 220
        // = 552.
        QTest::newRow("bottom bar: above the icon") << QRect(600, 776, 24, 24) << QPoint(610, 790) << QPoint(468, 552);
        // An empty rectangle is no anchor, so the pointer is used. 20 - 143 is negative and x
        // becomes 0; there is no room below, so y is 790 - 4 - 220 = 566.
        QTest::newRow("no icon geometry: at the pointer") << QRect() << QPoint(20, 790) << QPoint(0, 566);
        // An embedded icon that reports its place inside the tray, not on the screen.
        QTest::newRow("geometry away from the pointer: at the pointer")
            << QRect(0, 0, 22, 22) << QPoint(1012, 12) << QPoint(869, 17);
    }
    void placement()
    {
        QFETCH(QRect, icon);
        QFETCH(QPoint, cursor);
        const QRect screen(0, 0, 1280, 800);
        QTEST(popupBeside(trayAnchor(icon, cursor), QSize(286, 220), screen), "panel");
    }

    // The row is in the panel's coordinates, so its top is added to the panel's: 28 + 60 = 88. To
    // the left, 869 - 4 - 320 = 545. In the last case 552 + 60 = 612 would run off the bottom, so
    // y is held at 800 - 300 = 500.
    void subpanePlacement()
    {
        const QRect screen(0, 0, 1280, 800);
        const QRectF row(6, 60, 274, 30);
        // Left of the panel, level with the row; on the right where the left has no room.
        QCOMPARE(subpaneBeside(QRect(869, 28, 286, 220), row, QSize(320, 300), screen), QPoint(545, 88));
        // To the left, 100 - 4 - 320 is off the screen, so the pane starts after the panel's last
        // column, 385, plus 1 and the gap: 390.
        QCOMPARE(subpaneBeside(QRect(100, 28, 286, 220), row, QSize(320, 300), screen), QPoint(390, 88));
        // Kept above the bottom edge.
        QCOMPARE(subpaneBeside(QRect(869, 552, 286, 220), row, QSize(320, 300), screen), QPoint(545, 500));
    }
};

// These tests open windows, so they need a GUI application rather than a core one.
QTEST_MAIN(TestTrayViews)
#include "tst_trayviews.moc"
