import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// The pane's title and subtitle, with the new-task button.
RowLayout {
    id: header
    property string title
    property string subtitle
    property string newTaskLabel
    signal newTask()

    spacing: 20

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 3
        Text {
            text: header.title
            font.family: Brand.serifFamily
            font.pixelSize: 20; font.weight: Font.DemiBold
            color: Brand.primaryText
        }
        Text {
            Layout.fillWidth: true
            text: header.subtitle
            font.pixelSize: 12
            color: Brand.secondaryText
            wrapMode: Text.Wrap
        }
    }
    SecondaryButton {
        objectName: "newTask"
        Layout.alignment: Qt.AlignVCenter
        text: header.newTaskLabel
        onClicked: header.newTask()
    }
}
