import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// One row of the tray panel's menu: icon, label, an optional figure or key
// label, and a chevron for a row that opens something further.
Item {
    id: row

    property string icon
    property string label
    property string value
    property string shortcut
    property bool chevron: false
    property bool danger: false
    property bool highlighted: false
    property bool hovering: hover.hovered
    readonly property bool active: hovering || highlighted
    signal clicked()

    implicitHeight: content.implicitHeight + 14
    Layout.fillWidth: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: 7
        visible: row.active
        color: row.danger ? Qt.rgba(Brand.destructive.r, Brand.destructive.g, Brand.destructive.b, 0.12)
             : row.chevron ? Qt.rgba(Brand.accent.r, Brand.accent.g, Brand.accent.b, 0.13)
             : Qt.rgba(Brand.secondaryText.r, Brand.secondaryText.g, Brand.secondaryText.b, 0.14)
    }
    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 9
        Item {
            implicitWidth: 15
            implicitHeight: 15
            Symbol {
                anchors.centerIn: parent
                symbol: row.icon
                size: 12
                color: row.active && row.danger ? Brand.destructive
                     : row.active && row.chevron ? Brand.accent : Brand.secondaryText
            }
        }
        Text {
            objectName: "rowLabel"
            text: row.label
            font.pixelSize: 13
            color: row.active && row.danger ? Brand.destructive : Brand.primaryText
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 6 }
        Text {
            objectName: "rowValue"
            visible: row.value !== ""
            text: row.value
            font.pixelSize: 11
            color: Brand.tertiaryText
        }
        Text {
            visible: row.shortcut !== ""
            text: row.shortcut
            font.pixelSize: 11
            color: Brand.tertiaryText
        }
        Symbol {
            visible: row.chevron
            symbol: "chevron.right"
            size: 9
            color: row.active ? Brand.accent : Brand.tertiaryText
        }
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: row.clicked() }
}
