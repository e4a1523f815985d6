// Behaviour of kit components, each loaded in a small scene.
#include "Motion.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <functional>

// Refers to the module's static plugin by symbol, so the linker keeps it and the import line that
// show() writes into each scene can be resolved.
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)

class Components : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> show(const QByteArray& body, QSize size = {800, 600})
    {
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view->engine());
        // The body follows the two imports directly, so a scene may begin with further imports of
        // its own. The URL only gives the in-memory text a base for relative paths and a name in
        // error messages; nothing is read from that file.
        component.setData("import QtQuick\nimport Datewright.Ui\n" + body,
                          QUrl::fromLocalFile(QDir::tempPath() + "/kit-scene.qml"));
        // A scene that does not compile is only logged here. create() then yields null, the cast
        // gives null, and the caller's QVERIFY(view) fails with the QML errors already printed.
        if (!component.isReady())
            qWarning() << component.errors();
        auto* root = qobject_cast<QQuickItem*>(component.create());
        if (!root)
            return nullptr;
        // The view takes over the root, so the scene lives exactly as long as the returned
        // pointer, and the local component may go at the end of this function.
        view->setContent(QUrl(), nullptr, root);
        view->resize(size);
        // The root gets the window's size as well, because tests work out positions from it, such
        // as the right edge at 800 in the hover card test.
        root->setSize(size);
        view->show();
        // Mouse events, key events and window grabs need a window that is really on screen. A
        // timeout gives null, which callers treat like a broken scene.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }
    // Searches the visual tree, so items made by a Repeater are found too.
    static QQuickItem* findIn(QQuickItem* item, const QString& name)
    {
        // The item itself is tested before its children, depth first, so with duplicate names the
        // first one in child order wins. Search from a narrower item when a name such as focusRing
        // may occur more than once.
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = findIn(child, name))
                return found;
        return nullptr;
    }
    static QQuickItem* find(QQuickView* view, const char* name)
    {
        // Gives null when nothing matches; some tests use that to prove that an item is absent.
        return findIn(view->rootObject(), QString::fromLatin1(name));
    }
    static QPoint centreOf(QQuickItem* item)
    {
        // Scene coordinates are the window coordinates that QTest's mouse functions expect, so the
        // result can be passed on however deeply the item is nested.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private slots:
    // Qt Test runs these slots in declared order. A slot whose name ends in _data is not a test
    // itself: it fills a table, and the test of the same name then runs once for each row.
    void warningDefaultsAndKeys();
    void warningTakesKeysInsideALoader();
    void switchRowShowsWhatTheCallerKeeps();
    void warningPointsShowEmphasisOnly();
    void dropZoneHandsOverFilePathsInOrder();
    void favouriteStarBumpsEachPress();
    void favouriteStarShowsKeyboardFocus();
    void kitControlsShowKeyboardFocus_data();
    void kitControlsShowKeyboardFocus();
    void taskRowButtonsShowKeyboardFocus_data();
    void taskRowButtonsShowKeyboardFocus();
    void taskRowWidthThresholds();
    void panelRowDrawsItsMarksOnce();
    void chipFormWithoutActionIsDisabled();
    void selectableLineActivatesButItsStarDoesNot();
    void backLinkReadsBackTo();
    void hoverCardFollowsItsAnchor();
    void brandButtonHoverAndReduceMotion();
    void fileIconsLoadOffTheMainThread();
    void toolTipFrameSuitsTheAppearance_data();
    void toolTipFrameSuitsTheAppearance();
    void filePanelNamesItsAcceptButton_data();
    void filePanelNamesItsAcceptButton();
};

// The shared tool tip's frame, drawn on the appearance's own palette: a faint
// line in dark (not the bright text colour), the text colour in light.
void Components::toolTipFrameSuitsTheAppearance_data()
{
    // base and text go into the tip's palette and are compared with the pixels drawn; ground only
    // colours the scene behind the tip.
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("dark") << true << QColor("#1e1f22") << QColor("#2c2c2e") << QColor("#f2f2f7");
    QTest::newRow("light") << false << QColor("#fbfaf7") << QColor("#ffffff") << QColor("#1d1d1f");
}

void Components::toolTipFrameSuitsTheAppearance()
{
    // The scene text is joined from plain and raw strings. The raw string starts with the quote
    // that closes the ground colour and ends with the quote that opens the base colour, so edits
    // at either end must keep those quotes.
    QFETCH(bool, dark);
    QFETCH(QColor, ground);
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    // The appearance's palette, as the shared tip takes it from the application.
    auto view = show("import QtQuick.Controls\nRectangle {\n    id: scene\n    property bool dark: " +
                     QByteArray(dark ? "true" : "false") + "\n    color: \"" + ground.name().toLatin1() + R"("
    Binding { target: Brand; property: "dark"; value: scene.dark }
    property bool helping: false
    property Item frame: button.ToolTip.toolTip.background
    Button { id: button; x: 40; y: 40; text: "Go"; ToolTip.text: "Some help"; ToolTip.visible: scene.helping }
    Component.onCompleted: {
        button.ToolTip.toolTip.palette.toolTipBase = ")" +
                     base.name().toLatin1() + "\"\n        button.ToolTip.toolTip.palette.toolTipText = \"" +
                     text.name().toLatin1() + "\"\n    }\n}");
    QVERIFY(view);
    // The tip is opened only now, after Component.onCompleted has put the row's colours into its
    // palette.
    view->rootObject()->setProperty("helping", true);
    auto* frame = view->rootObject()->property("frame").value<QQuickItem*>();
    QVERIFY(frame);
    // The sample point below is worked out from the frame's width, so the test waits for the frame
    // to be laid out as well as visible.
    QTRY_VERIFY(frame->isVisible() && frame->width() > 0);
    const QImage shot = view->grabWindow();
    // Halfway along the top edge, clear of the corners. Row 0 should hold the border and the pixel
    // 3 below it the fill.
    const QPoint top = frame->mapToScene(QPointF(frame->width() / 2, 0)).toPoint();
    const QColor drawn = shot.pixelColor(top);
    QCOMPARE(shot.pixelColor(top + QPoint(0, 3)), base); // the sample is the tip's own edge
    // Lightness runs from 0 to 255. In the dark row the fill #2c2c2e is about 45 and the text
    // #f2f2f7 about 244, so 128 parts a faint line from one drawn in the text colour.
    if (dark)
        QVERIFY2(drawn.lightness() < 128, qPrintable(drawn.name())); // near the tip's ground, not its text
    else
        QCOMPARE(drawn, text);
}

// The accept button of the file panel says what pressing it does.
void Components::filePanelNamesItsAcceptButton_data()
{
    // mode is pasted into the QML after "FileDialog." and so must be an enum name there; accept is
    // the label expected on the button.
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("accept");
    QTest::newRow("save") << QByteArray("SaveFile") << QString("Save");
    QTest::newRow("open") << QByteArray("OpenFile") << QString("Open");
}

void Components::filePanelNamesItsAcceptButton()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, accept);
    auto view = show("import QtQuick.Dialogs\nItem {\n    property alias panel: panel\n"
                     "    FilePanel { id: panel; fileMode: FileDialog." +
                     mode + " }\n}");
    QVERIFY(view);
    // The alias on the root hands the panel over as a plain QObject, so the test needs no C++ type
    // for it and works through property names and invokeMethod.
    QObject* panel = view->rootObject()->property("panel").value<QObject*>();
    QVERIFY(panel);
    panel->setProperty("parentWindow", QVariant::fromValue<QWindow*>(view.get())); // built before the view had it
    // invokeMethod returns false if the panel has no such method, so a renamed function fails here
    // and not later as a missing button.
    QVERIFY(QMetaObject::invokeMethod(panel, "open"));
    // Collects the labels of visible buttons. It starts at the window's content item, not the
    // scene root, so that items placed beside the root are found too. Buttons are recognised by
    // class name, which avoids Qt's private headers, and std::function is there because the lambda
    // calls itself.
    const auto buttonTexts = [&view] {
        QStringList texts;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->isVisible() && item->inherits("QQuickAbstractButton"))
                texts << item->property("text").toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(view->contentItem());
        return texts;
    };
    // The Cancel button serves as the sign that the panel has opened; the labels are read again on
    // each try until it appears or the wait runs out.
    QTRY_VERIFY2(buttonTexts().contains("Cancel"), qPrintable(buttonTexts().join(", ")));
    const QStringList texts = buttonTexts();
    QVERIFY2(texts.contains(accept), qPrintable(texts.join(", ")));
    // The other mode's label must be missing, so a panel that showed both Save and Open would
    // fail.
    QVERIFY(!texts.contains(accept == "Save" ? "Open" : "Save"));
    QVERIFY(QMetaObject::invokeMethod(panel, "close"));
}

void Components::fileIconsLoadOffTheMainThread()
{
    auto view = show(R"(
Row {
    FileIconView { objectName: "disk"; path: "/etc/hostname"; size: 32 }
    FileIconView { objectName: "item"; kind: "attachment"; original: "Inbox.mbox > Bill.PDF"; newName: "x"; size: 32 }
})");
    QVERIFY(view);
    // One icon is described by a path on disk, the other only by a kind and an original name; both
    // must go through the same image provider.
    for (const char* name : {"disk", "item"}) {
        QQuickItem* image = nullptr;
        // The Image is an unnamed direct child, so it is picked out by class name.
        for (QQuickItem* child : find(view.get(), name)->childItems())
            if (child->inherits("QQuickImage"))
                image = child;
        QVERIFY(image);
        QVERIFY2(image->property("source").toString().startsWith("image://fileicon/"), name);
        // The status is polled, since an image loaded in the background is not ready when the
        // scene appears. The width checked after it, 64, is twice the size of 32 given to the
        // icon.
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, 5000); // Image.Ready
        QCOMPARE(image->property("sourceSize").toSize().width(), 64);
    }
}

void Components::warningDefaultsAndKeys()
{
    auto view = show(R"(
Item {
    property int confirmed: 0
    property int cancelled: 0
    PrivacyWarning { objectName: "sheet"; confirm: function() { parent.confirmed++ }; cancel: function() { parent.cancelled++ } }
})");
    QVERIFY(view);
    auto* sheet = find(view.get(), "sheet");
    QVERIFY(sheet);
    // The scene sets no labels, so these are the texts the component supplies by itself.
    QCOMPARE(find(view.get(), "warningConfirm")->property("text").toString(), QString("I understand"));
    QCOMPARE(find(view.get(), "warningCancel")->property("text").toString(), QString("Not now"));
    QVERIFY(!find(view.get(), "warningPoint")); // no points
    // The sheet is given focus by hand, so this test covers only what the keys do. Whether the
    // sheet takes focus unaided is left to the Loader test below.
    sheet->forceActiveFocus();
    QTest::keyClick(view.get(), Qt::Key_Return);
    QCOMPARE(view->rootObject()->property("confirmed").toInt(), 1);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QCOMPARE(view->rootObject()->property("cancelled").toInt(), 1);
    // The click must raise cancelled from 1 to 2 and leave confirmed at 1, so the button and the
    // Escape key lead to the same callback.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(find(view.get(), "warningCancel")));
    QCOMPARE(view->rootObject()->property("cancelled").toInt(), 2);
    QCOMPARE(view->rootObject()->property("confirmed").toInt(), 1);
}

// Shown by a Loader, as the set-up overlay shows it, with nothing focused first.
void Components::warningTakesKeysInsideALoader()
{
    auto view = show(R"(
Item {
    property int confirmed: 0
    property int cancelled: 0
    property bool on: false
    Loader {
        anchors.fill: parent
        active: parent.on
        sourceComponent: PrivacyWarning { confirm: function() { confirmed++ }; cancel: function() { cancelled++ } }
    }
})");
    QVERIFY(view);
    QQuickItem* root = view->rootObject();
    // Nothing is focused by hand here. Setting the flag makes the Loader build the sheet at once,
    // and the sheet has to claim the keyboard before the next line sends a key.
    root->setProperty("on", true);
    QTest::keyClick(view.get(), Qt::Key_Return);
    QCOMPARE(root->property("confirmed").toInt(), 1);
    // Qt reports the main Return key and the keypad's Enter as different keys, so each is tried
    // and each must confirm.
    QTest::keyClick(view.get(), Qt::Key_Enter);
    QCOMPARE(root->property("confirmed").toInt(), 2);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QCOMPARE(root->property("cancelled").toInt(), 1);
}

void Components::switchRowShowsWhatTheCallerKeeps()
{
    // The caller in this scene records every request in asked but changes value only while allow
    // is true. The test can therefore tell what the switch asked for from what it was granted.
    auto view = show(R"(
Item {
    property bool value: false
    property bool allow: false
    property var asked: []
    SwitchRow {
        width: 400
        title: "Look up places"
        checked: parent.value
        onToggled: (on) => { parent.asked = parent.asked.concat([on]); if (parent.allow) parent.value = on }
    }
})");
    QVERIFY(view);
    QQuickItem* root = view->rootObject();
    // The inner switch is what gets clicked and read, since the row's own checked property could
    // be right while the switch drawn on screen is not.
    auto* control = find(view.get(), "switchRowSwitch");
    QVERIFY(control);
    // Refused: the switch asked for "on" but shows "off" again.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(control));
    QCOMPARE(root->property("asked").toList(), QVariantList{true});
    QCOMPARE(control->property("checked").toBool(), false);
    // The caller's value still reaches the switch after a toggle.
    root->setProperty("value", true);
    // If the refused click had broken the link from value to the switch, neither of these two
    // changes would show.
    QCOMPARE(control->property("checked").toBool(), true);
    root->setProperty("value", false);
    QCOMPARE(control->property("checked").toBool(), false);
    // Accepted: it follows the caller.
    root->setProperty("allow", true);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(control));
    QCOMPARE(control->property("checked").toBool(), true);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(control));
    // One refused click and two accepted ones give true, true, false: the second request is true
    // again because the refusal left the switch off.
    QCOMPARE(root->property("asked").toList(), (QVariantList{true, true, false}));
    QCOMPARE(control->property("checked").toBool(), false);
}

void Components::warningPointsShowEmphasisOnly()
{
    // One point holds three kinds of markup: emphasis, a link and raw HTML. Only the emphasis may
    // come through as formatting.
    auto view = show(R"(
PrivacyWarning { points: ["Only the *coordinates* go, see [the terms](https://example.com/t) <b>now</b>."] }
)");
    QVERIFY(view);
    auto* point = find(view.get(), "warningPoint");
    QVERIFY(point);
    const QString text = point->property("text").toString();
    QVERIFY2(text.contains("<i>coordinates</i>"), qPrintable(text));
    // Both the anchor tag and the address must be gone, so the address may not be left behind as
    // plain text either.
    QVERIFY2(!text.contains("<a") && !text.contains("https"), qPrintable(text));
    QVERIFY2(text.contains("&lt;b&gt;now"), qPrintable(text)); // markup in engine text stays text
    QVERIFY(point->property("hoveredLink").toString().isEmpty());
}

void Components::dropZoneHandsOverFilePathsInOrder()
{
    auto view = show(R"(
FileDropZone {
    property var got: []
    property int calls: 0
    title: "Drop"
    accept: function(paths) { got = paths; calls++ }
})");
    QVERIFY(view);
    QQuickItem* zone = view->rootObject();
    QVERIFY(!find(view.get(), "chooseButtons")->isVisible());
    // The list mixes an encoded space, a web address, a folder and a plain file. The result should
    // have %20 decoded, the web address dropped, the folder kept, and the rest in the order given.
    const QVariantList urls = {QUrl("file:///tmp/a%20b.pdf"), QUrl("https://example.com/x"), QUrl("file:///tmp/folder"),
                               QUrl("file:///tmp/c.txt")};
    // A QML function with untyped parameters takes QVariant, so the list is wrapped in one; passed
    // as a QVariantList argument, the method would not be matched.
    QMetaObject::invokeMethod(zone, "hand", Q_ARG(QVariant, QVariant(urls)));
    QCOMPARE(zone->property("calls").toInt(), 1);
    QCOMPARE(zone->property("got").toStringList(), (QStringList{"/tmp/a b.pdf", "/tmp/folder", "/tmp/c.txt"}));
    QMetaObject::invokeMethod(zone, "hand", Q_ARG(QVariant, QVariant(QVariantList{QUrl("https://example.com/x")})));
    QCOMPARE(zone->property("calls").toInt(), 1); // nothing readable: nothing called
    zone->setProperty("showChooseButtons", true);
    QVERIFY(find(view.get(), "chooseButtons")->isVisible());
}

void Components::favouriteStarBumpsEachPress()
{
    auto view = show(R"(
Item {
    property int presses: 0
    FavoriteToggle { objectName: "star"; x: 10; y: 10; toggleAction: function() { parent.presses++ } }
})");
    QVERIFY(view);
    auto* star = find(view.get(), "star");
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(star));
    // The last argument is a delay of 80 ms before the press, so the second click comes soon after
    // the first and must still count as a press of its own.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(star), 80);
    QCOMPARE(view->rootObject()->property("presses").toInt(), 2);
    // The bump is still on straight after the second click, then has to clear by itself within a
    // second.
    QVERIFY(star->property("bump").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!star->property("bump").toBool(), 1000);
}

// Tabbing onto the star rings it; focus that a click gives it does not.
void Components::favouriteStarShowsKeyboardFocus()
{
    auto view = show(R"(import QtQuick.Controls
Item {
    Button { objectName: "before"; x: 10; y: 10; text: "Before"; focus: true }
    FavoriteToggle { objectName: "star"; x: 120; y: 10; toggleAction: function() {} }
})");
    QVERIFY(view);
    auto* before = find(view.get(), "before");
    auto* star = find(view.get(), "star");
    auto* ring = find(view.get(), "focusRing");
    QVERIFY(before && star && ring);
    // A window can become active a little after it is exposed, so the starting focus is waited
    // for; a Tab sent earlier might not start from this button.
    QTRY_VERIFY(before->hasActiveFocus());
    QVERIFY(!ring->isVisible());
    QTest::keyClick(view.get(), Qt::Key_Tab);
    QTRY_VERIFY(star->hasActiveFocus());
    QVERIFY(ring->isVisible());
    QCOMPARE(ring->size(), star->size());
    QTest::keyClick(view.get(), Qt::Key_Backtab);
    QTRY_VERIFY(before->hasActiveFocus());
    QVERIFY(!ring->isVisible());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(star));
    // Focus is confirmed before the ring is checked, because a star that took no focus at all
    // would also show no ring.
    QTRY_VERIFY(star->hasActiveFocus());
    QVERIFY(!ring->isVisible());
}

void Components::kitControlsShowKeyboardFocus_data()
{
    // Each entry is a QML object left open on purpose. The test appends the object name, the
    // position and the closing brace, so an entry must end after a property value, without a brace
    // or semicolon.
    QTest::addColumn<QByteArray>("control");
    QTest::newRow("destructive button") << QByteArray("DestructiveButton { text: \"Remove\"");
    QTest::newRow("back link") << QByteArray("BackLink { to: \"Settings\"");
    QTest::newRow("utility row") << QByteArray("UtilityRow { width: 300; utility: ({ label: \"Merge\" })");
    QTest::newRow("switch") << QByteArray("BrandSwitch { checked: false");
}

// Tabbing onto each control rings it, leaving it clears the ring, and a click draws none.
void Components::kitControlsShowKeyboardFocus()
{
    QFETCH(QByteArray, control);
    auto view = show("import QtQuick.Controls\nItem {\n"
                     "    Button { objectName: \"before\"; x: 10; y: 10; text: \"Before\"; focus: true }\n    " +
                     control + "; objectName: \"control\"; x: 120; y: 14 }\n}");
    QVERIFY(view);
    auto* before = find(view.get(), "before");
    auto* item = find(view.get(), "control");
    QVERIFY(before && item);
    // Searched from the control and not from the root, so a ring that belongs to another item
    // cannot be picked up.
    auto* ring = findIn(item, QStringLiteral("focusRing"));
    QVERIFY(ring);
    QTRY_VERIFY(before->hasActiveFocus());
    QVERIFY(!ring->isVisible());
    QTest::keyClick(view.get(), Qt::Key_Tab);
    QTRY_VERIFY(item->hasActiveFocus());
    QVERIFY(ring->isVisible());
    // The ring need not match the control's size here, as it must for the star. It has to be at
    // least 10 by 10 and overlap the control, with both rectangles mapped to the scene because
    // they may have different parents.
    const QRectF around = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    QVERIFY(around.width() >= 10 && around.height() >= 10);
    QVERIFY(around.intersects(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))));
    QTest::keyClick(view.get(), Qt::Key_Backtab);
    QTRY_VERIFY(before->hasActiveFocus());
    QVERIFY(!ring->isVisible());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(item));
    QTRY_VERIFY(item->hasActiveFocus());
    QVERIFY(!ring->isVisible());
}

void Components::taskRowButtonsShowKeyboardFocus_data()
{
    // row adds properties to a shared TaskRow, and target names the button that these properties
    // bring up. The chip entry passes an activateAction because a chip without one is disabled,
    // and a disabled item cannot take focus.
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("target");
    QTest::newRow("chip") << QByteArray("form: \"chip\"; activateAction: function() {}") << "chipBody";
    QTest::newRow("menu") << QByteArray("form: \"panel\"; editAction: function() {}") << "menuButton";
    QTest::newRow("details") << QByteArray("isOpen: false") << "detailsButton";
}

// Tab reaches each of a task row's own buttons and rings it; focus given otherwise draws no ring.
void Components::taskRowButtonsShowKeyboardFocus()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, target);
    auto view = show("import QtQuick.Controls\nItem {\n"
                     "    Button { objectName: \"before\"; x: 10; y: 10; text: \"Before\"; focus: true }\n"
                     "    TaskRow { x: 10; y: 50; width: 500; rowData: ({ name: \"Scans\", category: \"pdf\" }); " +
                     row + " }\n}");
    QVERIFY(view);
    auto* before = find(view.get(), "before");
    QQuickItem* button = findIn(view->rootObject(), target);
    QVERIFY(before && button && button->isVisible());
    auto* ring = findIn(button, QStringLiteral("focusRing"));
    QVERIFY(ring);
    QTRY_VERIFY(before->hasActiveFocus());
    // The number of focus stops before the target differs between the rows, so Tab is pressed
    // until the target has focus. The limit of 8 ends the loop if it is never reached, and the
    // next check then fails.
    for (int i = 0; i < 8 && !button->hasActiveFocus(); ++i)
        QTest::keyClick(view.get(), Qt::Key_Tab);
    QVERIFY(button->hasActiveFocus());
    QVERIFY(ring->isVisible());
    QCOMPARE(ring->size(), button->size());
    before->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!ring->isVisible());
    // Gives focus with the reason a click would have, but without pressing the button and setting
    // off its action.
    button->forceActiveFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(button->hasActiveFocus());
    QVERIFY(!ring->isVisible());
}

void Components::taskRowWidthThresholds()
{
    auto view = show(R"(
TaskRow {
    rowData: ({ name: "Scans", category: "pdf", template: "{date}", chips: ["Adds a watermark"] })
    favoriteAction: function() {}
})");
    QVERIFY(view);
    QQuickItem* row = view->rootObject();
    auto* inlineTemplate = find(view.get(), "inlineTemplate");
    auto* star = find(view.get(), "favorite");
    // Each entry holds the row width, whether the inline template shows and whether the star
    // shows. The pairs 249/250 and 359/360 sit on either side of a limit: the star appears from
    // 250, the template from 360.
    const QList<std::tuple<double, bool, bool>> widths = {
        {249, false, false}, {250, false, true}, {359, false, true}, {360, true, true}};
    for (const auto& [width, inlineShown, starShown] : widths) {
        row->setWidth(width);
        QTRY_COMPARE(inlineTemplate->isVisible(), inlineShown);
        QTRY_COMPARE(star->isVisible(), starShown);
    }
    // The row is still 360 wide from the last step, where the template was visible, so only the
    // density can have hidden it.
    row->setProperty("density", "roomy");
    QVERIFY(!inlineTemplate->isVisible()); // roomy puts the template on its own line
}

void Components::panelRowDrawsItsMarksOnce()
{
    auto view = show(R"(
TaskRow {
    form: "panel"
    width: 600
    rowData: ({ name: "Scans", category: "pdf", template: "{date}", chips: ["Adds a watermark", "Stamps pages", "Merges"] })
})");
    QVERIFY(view);
    int marks = 0;
    std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
        // The class name of a type defined in QML carries a generated suffix, so only its
        // beginning is compared. Hidden marks are not counted.
        if (QByteArray(item->metaObject()->className()).startsWith("TaskMark") && item->isVisible())
            ++marks;
        for (QQuickItem* child : item->childItems())
            count(child);
    };
    QTRY_VERIFY(view->rootObject()->height() > 0);
    count(view->rootObject());
    // Equals the number of chips in rowData; a row that drew the same chips in two places would
    // give more.
    QCOMPARE(marks, 3);
}

void Components::chipFormWithoutActionIsDisabled()
{
    auto view = show(R"(TaskRow { form: "chip"; rowData: ({ name: "Scans" }) })");
    QVERIFY(view);
    auto* chip = find(view.get(), "chipBody");
    // The chip must stay on show while disabled, so both states are checked.
    QVERIFY(chip->isVisible());
    QVERIFY(!chip->isEnabled());
}

void Components::selectableLineActivatesButItsStarDoesNot()
{
    auto view = show(R"(
Item {
    property int activations: 0
    property int stars: 0
    TaskRow {
        objectName: "row"
        width: 500
        selectable: true
        rowData: ({ name: "Scans", category: "pdf" })
        activateAction: function() { parent.activations++ }
        favoriteAction: function() { parent.stars++ }
    }
})");
    QVERIFY(view);
    auto* row = find(view.get(), "row");
    // Clicks the body of the row, 120 from its left end. The star count of 1 checked further down
    // also proves that this click missed the star.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, row->mapToScene(QPointF(120, row->height() / 2)).toPoint());
    QCOMPARE(view->rootObject()->property("activations").toInt(), 1);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(find(view.get(), "favorite")));
    QCOMPARE(view->rootObject()->property("stars").toInt(), 1);
    // Still 1, so the click on the star did not reach the row behind it as well.
    QCOMPARE(view->rootObject()->property("activations").toInt(), 1);
}

void Components::backLinkReadsBackTo()
{
    auto view = show(R"(
Item {
    property int backs: 0
    BackLink { objectName: "link"; to: ""; back: function() { parent.backs++ } }
})");
    QVERIFY(view);
    auto* link = find(view.get(), "link");
    QCOMPARE(link->property("accessibleName").toString(), QString("Back to "));
    QVERIFY(link->width() > 0); // the chevron still shows
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centreOf(link));
    QCOMPARE(view->rootObject()->property("backs").toInt(), 1);
}

void Components::hoverCardFollowsItsAnchor()
{
    auto view = show(R"(
Item {
    Rectangle {
        objectName: "anchor"
        x: 700; y: 20; width: 60; height: 20
        HoverHelp { objectName: "help"; text: "A body text long enough to make a wide card"; showing: false }
    }
    HoverCardLayer { anchors.fill: parent }
})");
    QVERIFY(view);
    auto* help = find(view.get(), "help");
    QQuickItem* layer = nullptr;
    // The layer has no object name, so it is found among the root's children by the start of its
    // class name.
    for (QQuickItem* child : view->rootObject()->childItems())
        if (QString(child->metaObject()->className()).startsWith("HoverCardLayer"))
            layer = child;
    QVERIFY(layer);
    // The card is taken to be the layer's first child. value(0) gives null for an empty list, so
    // the next check fails where an index would crash.
    QQuickItem* shown = layer->childItems().value(0);
    QVERIFY(shown);
    QVERIFY(!shown->isVisible());
    help->setProperty("showing", true);
    QTRY_VERIFY(shown->isVisible());
    // Near the top: below the anchor; near the right edge: pulled in to end 8 from it.
    QTRY_COMPARE(shown->y(), 48.0);
    // The anchor covers y 20 to 40, so a card top of 48 leaves a gap of 8. The right end at 792
    // leaves the same gap to the window edge at 800.
    QCOMPARE(shown->x() + shown->width(), 800.0 - 8);
    QVERIFY(!layer->isEnabled()); // pointer events pass through
    help->setProperty("showing", false);
    QTRY_VERIFY(!shown->isVisible());
}

void Components::brandButtonHoverAndReduceMotion()
{
    auto view = show(R"(
Item {
    BrandButton { objectName: "on"; x: 10; y: 10; text: "Go" }
    BrandButton { objectName: "off"; x: 10; y: 60; text: "No"; enabled: false }
})");
    QVERIFY(view);
    // Fetches the singleton from this view's own engine, so a change made through it reaches the
    // buttons in the scene.
    auto* motion = view->engine()->singletonInstance<MotionSettings*>(qmlTypeId("Datewright.Ui", 1, 0, "Motion"));
    QVERIFY(motion);
    // The QProcess child exists while the setting is being read. Waiting for it to go keeps a late
    // result from arriving after the value set on the next line.
    QTRY_VERIFY_WITH_TIMEOUT(!motion->findChild<QProcess*>(), 5000); // the desktop setting has been read
    motion->setReduceMotion(false);
    auto* on = find(view.get(), "on");
    auto* off = find(view.get(), "off");
    // A disabled button must ignore the pointer: no hover and no sweep.
    QTest::mouseMove(view.get(), centreOf(off));
    QTRY_COMPARE(off->property("sweepStart").toDouble(), 0.0);
    QVERIFY(!off->property("hovering").toBool());
    QTest::mouseMove(view.get(), centreOf(on));
    QTRY_VERIFY(on->property("hovering").toBool());
    QVERIFY(on->property("sweepStart").toDouble() > 0);
    // An empty spot far from both buttons, so the hover ends and the sweep has to run back to 0.
    QTest::mouseMove(view.get(), QPoint(700, 500));
    QTRY_COMPARE(on->property("sweepStart").toDouble(), 0.0);

    motion->setReduceMotion(true);
    QTest::mouseMove(view.get(), centreOf(on));
    QTRY_VERIFY(on->property("hovering").toBool());
    QCOMPARE(on->property("sweepStart").toDouble(), 0.0); // no sweep, resting colour
    motion->setReduceMotion(false);
}

// Supplies main() and runs the slots above. The moc include after it is needed because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Components)
#include "tst_components.moc"
