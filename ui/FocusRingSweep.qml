import QtQuick
import Datewright.Ui

// The colour-cycling keyboard-focus ring, drawn over its parent's edge.
Rectangle {
    id: ring
    property bool focused: false
    property double now: Date.now()
    anchors.fill: parent
    radius: 8
    color: "transparent"
    border.width: 2
    visible: focused
    border.color: Motion.focusRing(now, Brand.separator, [Brand.violet, Brand.magenta, Brand.pink, Brand.amber])
    Timer {
        interval: 16
        repeat: true
        running: ring.focused
        onTriggered: ring.now = Date.now()
    }
}
