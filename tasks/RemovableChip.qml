import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// An applied filter: its text and a cross that removes it.
Rectangle {
    id: chip
    property string text
    signal removed()

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: Brand.withAlpha(Brand.quaternary, 0.3)

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Text { text: chip.text; font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.NoWrap }
        AbstractButton {
            id: removeButton
            objectName: "removeChip"
            implicitWidth: 12; implicitHeight: 12
            Accessible.name: "Remove " + chip.text
            contentItem: Item { Symbol { anchors.centerIn: parent; symbol: "xmark"; size: 8; color: Brand.secondaryText } }
            background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -2; radius: height / 2; focused: removeButton.visualFocus } }
            onClicked: chip.removed()
        }
    }
}
