import QtQuick
import QtQuick.Controls
import Datewright.Ui

// A check box in the kit's colours. The caller decides: after a click the box
// shows `ticked` again, so a refused change does not stay on screen.
AbstractButton {
    id: box
    property bool ticked: false
    property real textSize: 12
    signal toggledTo(bool value)
    checkable: false
    focusPolicy: Qt.NoFocus
    implicitWidth: mark.width + 6 + label.implicitWidth
    implicitHeight: Math.max(mark.height, label.implicitHeight)
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: ticked
    onClicked: toggledTo(!ticked)
    contentItem: Item {}
    background: Item {}
    Rectangle {
        id: mark
        width: 14; height: 14
        anchors.verticalCenter: parent.verticalCenter
        radius: 4
        color: box.ticked ? Brand.accent : Brand.surface
        border.width: 1
        border.color: box.ticked ? Brand.accent : Brand.withAlpha(Brand.primaryText, box.hovered ? 0.45 : 0.3)
        Symbol {
            anchors.centerIn: parent
            visible: box.ticked
            symbol: "checkmark"
            size: 10
            color: "white"
        }
    }
    Text {
        id: label
        x: mark.width + 6
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, box.width - x)
        text: box.text
        font.pixelSize: box.textSize
        color: Brand.primaryText
        elide: Text.ElideRight
    }
}
