import QtQuick
import QtQuick.Controls
import Datewright.Ui

// Removing or discarding.
AbstractButton {
    id: button
    readonly property color red: Qt.rgba(0.86, 0.31, 0.27, 1)
    property string symbol: ""
    property int fontSize: 13

    hoverEnabled: true
    leftPadding: 12; rightPadding: 12; topPadding: 7; bottomPadding: 7
    font.pixelSize: fontSize
    font.weight: Font.Medium
    opacity: pressed ? Brand.pressedOpacity : 1
    Accessible.name: text

    contentItem: Item {
        implicitWidth: button.symbol !== "" ? glyph.width : label.implicitWidth
        implicitHeight: button.symbol !== "" ? glyph.height : label.implicitHeight
        Text {
            id: label
            anchors.centerIn: parent
            visible: button.symbol === ""
            text: button.text
            font: button.font
            color: button.hovered ? "white" : button.red
        }
        Symbol {
            id: glyph
            anchors.centerIn: parent
            visible: button.symbol !== ""
            symbol: button.symbol
            size: button.fontSize
            color: button.hovered ? "white" : button.red
        }
    }
    background: Rectangle {
        implicitHeight: 28
        radius: 8
        color: Brand.withAlpha(button.red, button.hovered ? 1 : 0.12)
        border.width: 1
        border.color: Brand.withAlpha(button.red, button.hovered ? 0 : 0.35)
        Behavior on color { enabled: !Motion.reduceMotion; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        FocusRingSweep { objectName: "focusRing"; focused: button.visualFocus }
    }
}
