import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// One file change: when, the old name, the new name, the AI model and kind.
Item {
    id: line
    property var change: ({})
    property bool divider: false
    implicitHeight: row.implicitHeight + 20

    Rectangle { visible: line.divider; width: parent.width; height: 1; color: Brand.separator }
    RowLayout {
        id: row
        x: 16; y: 10
        width: parent.width - 32
        spacing: 12
        Text {
            Layout.preferredWidth: 152
            Layout.alignment: Qt.AlignTop
            text: line.change.when || ""
            font.family: Brand.monoFamily
            font.pixelSize: 11
            color: Brand.secondaryText
            elide: Text.ElideRight
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "changeOld"
                Layout.fillWidth: true
                text: line.change.old || ""
                // A right-to-left name starts at the left, as the other lines do.
                horizontalAlignment: Text.AlignLeft
                font.family: Brand.monoFamily
                font.pixelSize: 12
                color: Brand.primaryText
                elide: Text.ElideMiddle
            }
            Text {
                objectName: "changeNew"
                Layout.fillWidth: true
                text: "→ " + (line.change["new"] || "")
                horizontalAlignment: Text.AlignLeft
                font.family: Brand.monoFamily
                font.pixelSize: 12
                color: Brand.secondaryText
                elide: Text.ElideMiddle
            }
        }
        Text {
            visible: text !== ""
            Layout.alignment: Qt.AlignTop
            text: line.change.aiModel || ""
            font.pixelSize: 11
            color: Brand.secondaryText
        }
        Text {
            visible: text !== ""
            Layout.alignment: Qt.AlignTop
            text: line.change.kind || ""
            font.pixelSize: 11
            color: Brand.secondaryText
        }
    }
}
