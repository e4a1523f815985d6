import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// One row of the sidebar: a symbol tile and the pane's label.
AbstractButton {
    id: row

    property string paneId
    property string label
    property string symbol
    property bool muted: false
    property bool selected: false

    signal activated()

    objectName: "sidebarRow_" + paneId
    implicitHeight: 34
    hoverEnabled: true
    Accessible.role: Accessible.ListItem
    Accessible.name: label
    Accessible.selected: selected
    onClicked: activated()

    background: Rectangle {
        radius: 8
        color: row.selected ? Brand.selection : (row.hovered ? Brand.hover : "transparent")
        FocusRingSweep { objectName: "focusRing"; focused: row.visualFocus }
    }

    contentItem: RowLayout {
        spacing: 9
        IconTile {
            Layout.leftMargin: 6
            systemName: row.symbol
            muted: row.muted
        }
        Label {
            Layout.fillWidth: true
            text: row.label
            font.pixelSize: 13
            color: Brand.primaryText
            elide: Text.ElideRight
        }
    }
}
