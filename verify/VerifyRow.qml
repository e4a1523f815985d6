import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// One flagged file: how wrong it is, its kind, its name and the name it would
// get, what is wrong with it, and a button that shows it in its folder.
Item {
    id: row

    property var item: ({})     // a PlanItem
    property var reveal: null   // function (path)
    readonly property var concerns: item.concerns || []

    implicitWidth: 560
    implicitHeight: content.implicitHeight + 20

    RowLayout {
        id: content
        anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: 16; anchors.rightMargin: 16
        anchors.top: parent.top; anchors.topMargin: 10
        spacing: 12

        Symbol {
            objectName: "severityMark"
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 3
            visible: row.concerns.length > 0
            readonly property bool wrong: row.concerns.length > 0 && row.concerns[0].severity === "wrong"
            symbol: wrong ? "exclamationmark.triangle.fill" : "questionmark.circle"
            color: wrong ? Brand.destructive : Brand.coral
            size: 10
            Accessible.ignored: true
        }
        FileKindGlyph {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            Layout.preferredWidth: 14
            path: row.item.original || ""
            size: 12
            Accessible.ignored: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Text {
                objectName: "originalName"
                Layout.fillWidth: true
                text: row.item.original || ""
                font.family: Brand.monoFamily
                font.pixelSize: 12
                color: Brand.primaryText
                elide: Text.ElideMiddle
                // A right-to-left name starts at the left, beside its icon.
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 5
                Symbol { symbol: "arrow.turn.down.right"; size: 9; color: Brand.tertiaryText; Accessible.ignored: true }
                TextEdit {
                    objectName: "newName"
                    Layout.fillWidth: true
                    text: row.item.newName || ""
                    horizontalAlignment: TextEdit.AlignLeft
                    readOnly: true
                    selectByMouse: true
                    font.family: Brand.monoFamily
                    font.pixelSize: 12
                    color: Brand.secondaryText
                    wrapMode: TextEdit.WrapAnywhere
                }
            }
            Repeater {
                model: row.concerns
                Text {
                    objectName: "concernText"
                    required property var modelData
                    Layout.fillWidth: true
                    text: modelData.message || ""
                    font.pixelSize: 11
                    color: Brand.secondaryText
                    wrapMode: Text.Wrap
                }
            }
        }
        Item { Layout.minimumWidth: 12; implicitWidth: 12; Layout.fillWidth: false }
        AbstractButton {
            id: revealButton
            objectName: "revealButton"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 24; implicitHeight: 22
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Show in Folder"
            Accessible.name: "Show in Folder"
            background: HoverGround {
                radiusValue: 6
                FocusRingSweep { objectName: "focusRing"; radius: 6; focused: revealButton.visualFocus }
            }
            contentItem: Item {
                Symbol { anchors.centerIn: parent; symbol: "arrow.up.forward.square"; size: 13; color: Brand.secondaryText }
            }
            onClicked: if (row.reveal) row.reveal(row.item.sourcePath || "")
        }
    }
}
