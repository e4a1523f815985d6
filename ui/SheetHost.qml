import QtQuick
import Datewright.Ui

// Shows a confirmation sheet over the whole window, whichever item declares it:
// the sheet is made when `shown` turns true and fades out before it goes. While
// it fades out it takes no keys (`sheetShown` is false) and still holds clicks.
Loader {
    id: host

    property bool shown: false
    readonly property bool sheetShown: shown

    // Moved onto the window's content once the declaring item is in a window.
    readonly property Item content: Window.contentItem
    function lift() { if (content && parent !== content) parent = content }
    onContentChanged: lift()

    anchors.fill: parent
    z: 100
    active: false
    visible: active
    opacity: shown ? 1 : 0
    Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }

    onShownChanged: if (shown) active = true; else Qt.callLater(release)
    // Later, not inside the handler of the sheet's own signal that closed it.
    onOpacityChanged: if (opacity === 0 && !shown) Qt.callLater(release)
    function release() { if (!shown && opacity === 0) active = false }
    Component.onCompleted: { lift(); if (shown) active = true }
}
