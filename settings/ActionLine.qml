import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// A row with a title, a note and one button (for rows the page writes itself).
Item {
    id: line
    property string title
    property string note
    property string button
    signal pressed()
    implicitHeight: layout.implicitHeight + 32
    RowLayout {
        id: layout
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 14
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text { Layout.fillWidth: true; text: line.title; font.pixelSize: 13; font.weight: Font.Medium; color: line.enabled ? Brand.primaryText : Brand.secondaryText; wrapMode: Text.Wrap }
            Text { Layout.fillWidth: true; text: line.note; font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.Wrap }
        }
        SecondaryButton {
            objectName: line.objectName + "Button"
            Layout.alignment: Qt.AlignTop
            text: line.button
            fontSize: 12
            enabled: line.enabled
            onClicked: line.pressed()
        }
    }
}
