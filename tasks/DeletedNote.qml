import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// After a deletion: the message and the way to the default tasks in Settings.
RowLayout {
    id: note
    property string text
    signal openSettings()

    spacing: 8

    Text {
        text: note.text
        font.pixelSize: 12
        color: Brand.secondaryText
        wrapMode: Text.Wrap
        Layout.maximumWidth: note.width * 0.6
    }
    AbstractButton {
        objectName: "restoreDefaults"
        hoverEnabled: true
        Accessible.name: "Restore the default tasks in Settings…"
        contentItem: Text {
            text: "Restore the default tasks in Settings…"
            font.pixelSize: 12; font.weight: Font.Medium
            color: Brand.accent
        }
        onClicked: note.openSettings()
    }
    Item { Layout.fillWidth: true }
}
