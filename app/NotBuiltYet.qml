import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// Stands in for a pane that has no view yet.
Rectangle {
    id: placeholder

    property string name

    objectName: "notBuiltYet"
    color: Brand.windowBackground

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width
        spacing: 8

        Label {
            objectName: "notBuiltYetName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: placeholder.name
            font.family: Brand.serifFamily
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Brand.primaryText
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "This pane is not in this version of Datewright yet.\nRename Files and Tasks are ready to use."
            font.pixelSize: 13
            color: Brand.secondaryText
        }
    }
}
