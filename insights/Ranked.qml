import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// A ranked list: each row's label, a bar against the largest value, the value.
ColumnLayout {
    id: ranked
    property var items: []
    readonly property int topValue: Math.max(1, ...items.map(i => i.value), 1)

    spacing: 6

    Text {
        visible: ranked.items.length === 0
        Layout.fillWidth: true
        text: "Nothing yet."
        font.pixelSize: 12
        color: Brand.secondaryText
    }
    Repeater {
        model: ranked.items
        delegate: RowLayout {
            required property var modelData
            objectName: "rankedRow"
            Layout.fillWidth: true
            spacing: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.label + ", " + modelData.value
            Text {
                Layout.preferredWidth: 168
                text: modelData.label
                font.pixelSize: 12
                color: Brand.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                id: track
                Layout.fillWidth: true
                Layout.preferredHeight: 7
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Brand.quaternary
                    opacity: 0.4
                }
                Ramp {
                    objectName: "rankedBar"
                    height: parent.height
                    radius: height / 2
                    width: Math.max(3, track.width * modelData.value / ranked.topValue)
                }
            }
            Text {
                Layout.preferredWidth: 38
                horizontalAlignment: Text.AlignRight
                text: String(modelData.value)
                font.pixelSize: 11
                font.family: "monospace"
                color: Brand.secondaryText
            }
        }
    }
}
