import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// One engine group as a card: its header, then its rows, each drawn by the
// widget its kind picks. Absent when the engine sent no such group.
Card {
    id: card
    required property var settings          // the Settings view
    required property string groupKey
    property bool showHeading: true
    property bool actionsOnly: false
    readonly property var group: { settings.pane.copyGroups; return settings.pane.copyGroup(groupKey) }
    readonly property bool present: group.key !== undefined
    readonly property var rows: { settings.pane.copyGroups; settings.model.values; return settings.pane.cardRows(groupKey, actionsOnly) }

    objectName: "group_" + groupKey
    visible: present
    Layout.fillWidth: true
    implicitHeight: present ? column.implicitHeight : 0

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
        ColumnLayout {
            objectName: "groupHeader"
            visible: card.showHeading || (card.group.blurb ?? "") !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 14; Layout.bottomMargin: 12
            spacing: 3
            Text { visible: card.showHeading; text: card.group.heading ?? ""; font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
            Text {
                visible: (card.group.blurb ?? "") !== ""
                Layout.fillWidth: true
                text: card.group.blurb ?? ""
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Brand.secondaryText
            }
        }
        Rectangle { visible: (card.showHeading || (card.group.blurb ?? "") !== "") && card.rows.length > 0; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
        Repeater {
            model: card.rows
            delegate: ColumnLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 0
                Rectangle { visible: modelData.divider; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
                SettingRow {
                    visible: modelData.widget !== ""
                    Layout.fillWidth: true
                    settings: card.settings
                    row: modelData
                }
            }
        }
    }
}
