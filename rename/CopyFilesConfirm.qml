import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// Asks before copying: the new folder's name, where the copies go, and a
// warning while files still want review.
SheetFrame {
    id: copy

    property string destinationParent   // a folder path
    property string folderName          // the rename model's outputName
    property int fileCount: 0
    property int reviewCount: 0
    // Why the typed name cannot be used ("" when it can); the pane asks the model.
    property string nameProblem

    signal folderNameEdited(string name)

    readonly property string trimmedName: folderName.trim()
    readonly property string finalPath: {
        if (trimmedName === "") return destinationParent
        return destinationParent.endsWith("/") ? destinationParent + trimmedName : destinationParent + "/" + trimmedName
    }

    symbol: "doc.on.doc"
    tint: Brand.magenta
    title: "Copy " + fileCount + " renamed file" + (fileCount === 1 ? "" : "s")
    subtitle: "Your originals are not touched."
    confirmText: "Copy Files"
    confirmEnabled: nameProblem === ""

    ColumnLayout {
        width: parent.width
        spacing: 14

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            Text { text: "New folder name"; font.pixelSize: 12; font.weight: Font.Medium; color: Brand.primaryText }
            TextField {
                id: nameField
                objectName: "folderNameField"
                Layout.fillWidth: true
                text: copy.folderName
                placeholderText: ""
                font.family: Brand.monoFamily
                font.pixelSize: 12
                selectByMouse: true
                onTextEdited: copy.folderNameEdited(text)
                Accessible.name: "New folder name"
            }
            Text {
                Layout.fillWidth: true
                text: "Leave empty to write straight into the folder below."
                font.pixelSize: 11
                color: Brand.tertiaryText
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "nameProblem"
                Layout.fillWidth: true
                visible: copy.nameProblem !== ""
                text: copy.nameProblem
                font.pixelSize: 11
                color: Brand.destructive
                wrapMode: Text.Wrap
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text { text: "Will be created at"; font.pixelSize: 11; color: Brand.tertiaryText }
            TextEdit {
                objectName: "finalPath"
                Layout.fillWidth: true
                text: copy.finalPath
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: Brand.monoFamily
                font.pixelSize: 11
                color: Brand.secondaryText
            }
        }
        Text {
            objectName: "copyReviewWarning"
            Layout.fillWidth: true
            visible: copy.reviewCount >= 1
            text: copy.reviewCount + " file" + (copy.reviewCount === 1 ? "" : "s") + " still want a "
                  + "look - you can copy anyway and fix them after."
            font.pixelSize: 12
            color: Brand.coral
            wrapMode: Text.Wrap
        }
    }
}
