import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// After a deletion: the message, and that the deletion is for good.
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
    // Nothing brings a deleted task back yet; the note says so rather than
    // sending the user to a pane that cannot do it.
    Text {
        objectName: "deletedForGood"
        text: "A deleted task cannot be brought back."
        font.pixelSize: 12
        color: Brand.tertiaryText
        wrapMode: Text.Wrap
    }
    Item { Layout.fillWidth: true }
}
