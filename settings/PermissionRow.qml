import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// A status row: a tile and a badge for the state, what it means, what is
// wrong, and up to two buttons or a switch.
Item {
    id: row
    property string status: "off"         // granted, off, attention, unknown, unavailable
    property string word: ""
    property string title
    property string note
    property string detail
    property string problem
    property string result
    property string primary: ""
    property string secondary: ""
    property bool hasToggle: false
    property bool toggleOn: false
    signal primaryPressed()
    signal secondaryPressed()
    signal toggled(bool value)

    readonly property string shownWord: word !== "" ? word
        : ({ granted: "On", off: "Off", attention: "Needs attention", unknown: "Can't be checked", unavailable: "Not on this system" })[status]
    readonly property color green: Qt.rgba(0.2, 0.66, 0.36, 1)
    readonly property color amber: Qt.rgba(0.85, 0.62, 0.15, 1)
    readonly property color tint: status === "granted" ? green : status === "attention" ? amber : Brand.secondaryText

    implicitHeight: layout.implicitHeight + 32
    Accessible.name: title
    Accessible.description: shownWord

    RowLayout {
        id: layout
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 25; implicitHeight: 25; radius: 6.5
            color: Brand.withAlpha(row.tint, row.status === "granted" || row.status === "attention" ? 0.14 : 0.1)
            Symbol {
                anchors.centerIn: parent
                size: 13
                color: row.tint
                symbol: row.status === "granted" ? "checkmark.circle.fill" : row.status === "attention" ? "exclamationmark.triangle.fill"
                      : row.status === "unknown" ? "questionmark.circle" : row.status === "unavailable" ? "slash.circle" : "circle"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 7
                Text { text: row.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
                Badge {
                    objectName: "stateBadge"
                    text: row.shownWord.toUpperCase()
                    variant: row.status === "granted" ? "ok" : row.status === "attention" ? "warn" : "neutral"
                }
                Item { Layout.fillWidth: true }
                BrandSwitch {
                    visible: row.hasToggle
                    small: true
                    checked: row.toggleOn
                    Accessible.name: row.title
                    onToggled: row.toggled(checked)
                }
            }
            Text { visible: row.note !== ""; Layout.fillWidth: true; text: row.note; wrapMode: Text.Wrap; font.pixelSize: 12; color: Brand.secondaryText }
            Text { visible: row.detail !== ""; Layout.fillWidth: true; text: row.detail; wrapMode: Text.Wrap; font.pixelSize: 12; color: Brand.secondaryText }
            Rectangle {
                visible: row.problem !== ""
                Layout.fillWidth: true
                implicitHeight: problemText.implicitHeight + 16
                radius: 6
                color: Brand.withAlpha(row.amber, 0.12)
                border.width: 1
                border.color: Brand.withAlpha(row.amber, 0.35)
                Text { id: problemText; x: 10; y: 8; width: parent.width - 20; text: row.problem; wrapMode: Text.Wrap; font.pixelSize: 12; color: Brand.primaryText }
            }
            RowLayout {
                visible: row.primary !== "" || row.secondary !== ""
                Layout.topMargin: 2
                spacing: 10
                SecondaryButton { objectName: "primaryButton"; visible: row.primary !== ""; text: row.primary; fontSize: 12; enabled: row.status !== "unavailable"; onClicked: row.primaryPressed() }
                SecondaryButton { objectName: "secondaryButton"; visible: row.secondary !== ""; text: row.secondary; fontSize: 12; onClicked: row.secondaryPressed() }
                Text { visible: row.result !== ""; text: row.result; font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap; Layout.fillWidth: true }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
