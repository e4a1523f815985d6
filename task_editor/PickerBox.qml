import QtQuick
import QtQuick.Controls
import Datewright.Ui

// A compact choice list drawn in the kit's colours.
ComboBox {
    id: box
    font.pixelSize: 11
    implicitHeight: 26
    background: Rectangle {
        radius: 6
        color: Brand.surface
        border.width: 1
        border.color: box.activeFocus ? Brand.accent : Brand.hairline
    }
    contentItem: Text {
        leftPadding: 8
        rightPadding: box.indicator ? box.indicator.width : 0
        text: box.displayText
        font: box.font
        color: Brand.primaryText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
