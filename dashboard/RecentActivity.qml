import QtQuick
import Datewright.Ui

// The latest renames, each showing its file; then the way to History.
Column {
    id: list
    property var activities: []
    property int highlighted: -1
    property var reveal: function (index) {}
    property var openHistory: function () {}
    readonly property int shownCount: Math.min(6, activities.length)

    Text {
        visible: list.activities.length === 0
        leftPadding: 17; rightPadding: 17; topPadding: 9; bottomPadding: 9
        text: "Nothing yet."
        font.pixelSize: 12
        color: Brand.secondaryText
    }
    Repeater {
        model: list.activities.slice(0, 6)
        MenuRow {
            required property var modelData
            required property int index
            objectName: "activity_" + index
            width: list.width
            forceHighlight: list.highlighted === index
            onClicked: list.reveal(index)
            Row {
                spacing: 10
                Text {
                    id: when
                    width: Math.max(100, implicitWidth)
                    text: modelData.when
                    font.family: Brand.monoFamily
                    font.pixelSize: 11
                    color: Brand.secondaryText
                }
                Column {
                    width: list.width - when.width - 10 - 34
                    // Right-to-left names start at the left, as the others do.
                    Text { objectName: "activityNew"; width: parent.width; text: modelData.newName; font.pixelSize: 12; color: Brand.primaryText; elide: Text.ElideMiddle; horizontalAlignment: Text.AlignLeft }
                    Text { objectName: "activityOld"; width: parent.width; text: modelData.oldName; font.pixelSize: 11; color: Brand.secondaryText; elide: Text.ElideMiddle; horizontalAlignment: Text.AlignLeft }
                }
            }
        }
    }
    Rectangle {
        visible: list.activities.length > 0
        x: 12; width: list.width - 24; height: 1
        color: Brand.separator
    }
    MenuRow {
        objectName: "activityHistory"
        visible: list.activities.length > 0
        width: list.width
        forceHighlight: list.highlighted === list.shownCount
        onClicked: list.openHistory()
        Text { text: "View all in History"; font.pixelSize: 12; color: Brand.secondaryText }
    }
}
