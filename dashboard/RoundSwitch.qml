import QtQuick
import Datewright.Ui

// A round borderless button holding one symbol, with a 1-point ring.
Item {
    id: button
    property string symbol
    property color symbolColor
    property color ground
    property color ring
    readonly property bool hovered: mouse.containsMouse
    signal clicked()
    signal rightClicked()

    implicitWidth: 12 + 16
    implicitHeight: 12 + 16
    Accessible.role: Accessible.Button
    activeFocusOnTab: true
    Keys.onSpacePressed: clicked()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.ground
        border.width: 1
        border.color: button.ring
        Behavior on color { enabled: !Motion.reduceMotion; ColorAnimation { duration: 180; easing.type: Easing.InOutQuad } }
    }
    Symbol {
        anchors.centerIn: parent
        symbol: button.symbol
        size: 12
        color: button.symbolColor
    }
    // Only Tab gives it focus: a click does not.
    FocusRingSweep { objectName: "focusRing"; radius: width / 2; focused: button.activeFocus }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (event) => event.button === Qt.RightButton ? button.rightClicked() : button.clicked()
    }
}
