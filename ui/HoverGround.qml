import QtQuick
import Datewright.Ui

// A fill that appears under the pointer; put it behind a control.
Rectangle {
    id: ground
    property real radiusValue: 0
    property bool forced: false
    anchors.fill: parent
    radius: radiusValue
    color: Brand.withAlpha(Brand.quaternary, hover.hovered || forced ? 0.45 : 0)
    Behavior on color { enabled: !Motion.reduceMotion; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
    HoverHandler { id: hover }
}
