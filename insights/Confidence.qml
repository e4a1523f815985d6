import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// The confidence mix: one bar split by each level's share, and a legend.
ColumnLayout {
    id: mix
    property var items: []
    readonly property int total: Math.max(1, items.reduce((sum, i) => sum + i.value, 0))

    spacing: 8

    Item {
        id: track
        Layout.fillWidth: true
        Layout.preferredHeight: 14
        Accessible.ignored: true
        Rectangle { anchors.fill: parent; radius: height / 2; color: Brand.quaternary; opacity: 0.4 }
        Row {
            anchors.fill: parent
            spacing: 2
            Repeater {
                model: mix.items
                delegate: Rectangle {
                    required property var modelData
                    objectName: "confidenceSegment"
                    height: track.height
                    width: Math.max(2, (track.width - 6) * modelData.value / mix.total)
                    radius: 3
                    color: Brand.confidenceColour(modelData.label)
                }
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 3
        Repeater {
            model: mix.items
            delegate: RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 6
                Accessible.role: Accessible.StaticText
                Accessible.name: legendLabel.text + ", " + modelData.value
                Rectangle { width: 7; height: 7; radius: 3.5; color: Brand.confidenceColour(modelData.label) }
                Text {
                    id: legendLabel
                    text: modelData.label ? modelData.label.charAt(0).toUpperCase() + modelData.label.slice(1) : ""
                    font.pixelSize: 11
                    color: Brand.primaryText
                }
                Item { Layout.fillWidth: true }
                Text { text: String(modelData.value); font.pixelSize: 11; font.family: "monospace"; color: Brand.secondaryText }
            }
        }
    }
}
