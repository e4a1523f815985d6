import QtQuick
import QtQuick.Controls

// The "back" link at the top of a sub-page.
AbstractButton {
    id: link
    property string to
    property var back: null
    visible: true
    hoverEnabled: true
    onClicked: if (back) back()
    readonly property string accessibleName: "Back to " + to
    Accessible.name: accessibleName
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    contentItem: Row {
        id: row
        spacing: 4
        Symbol { symbol: "chevron.backward"; size: 11; color: Brand.secondaryText; anchors.verticalCenter: parent.verticalCenter }
        Text { text: link.to; font.pixelSize: 12; color: Brand.secondaryText; anchors.verticalCenter: parent.verticalCenter }
    }
    background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -3; radius: 5; focused: link.visualFocus } }
}
