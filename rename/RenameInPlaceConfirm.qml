import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// Asks before renaming the originals where they are.
SheetFrame {
    id: inPlace

    property int fileCount: 0
    property int undatedCount: 0
    // Undated files whose proposed name is the one they have.
    property int undatedKeptCount: 0
    property int reviewCount: 0

    function files(n) { return n + " file" + (n === 1 ? "" : "s") }

    symbol: "pencil"
    tint: Brand.coral
    title: "Rename " + fileCount + " file" + (fileCount === 1 ? "" : "s") + " in place"
    subtitle: "This writes over the originals."
    confirmText: "Rename in Place"
    destructive: true

    ColumnLayout {
        width: parent.width
        spacing: 10
        Text {
            Layout.fillWidth: true
            text: "No copy is made. Files are renamed where they are."
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Brand.primaryText
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "undatedLine"
            Layout.fillWidth: true
            visible: inPlace.undatedCount >= 1
            // Undated files are named as the proposal says: most keep their name, a
            // task may mark them or date them from the file instead.
            readonly property int renamed: inPlace.undatedCount - inPlace.undatedKeptCount
            text: {
                const parts = []
                if (inPlace.undatedKeptCount >= 1)
                    parts.push(inPlace.files(inPlace.undatedKeptCount) + " without a date "
                               + (inPlace.undatedKeptCount === 1 ? "keeps its" : "keep their") + " current name.")
                if (renamed >= 1)
                    parts.push(inPlace.files(renamed) + " without a date "
                               + (renamed === 1 ? "gets the name" : "get the names") + " shown in the list.")
                return parts.join(" ")
            }
            font.pixelSize: 12
            color: Brand.secondaryText
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "reviewLine"
            Layout.fillWidth: true
            visible: inPlace.reviewCount >= 1
            text: inPlace.reviewCount + " more want a look first."
            font.pixelSize: 12
            color: Brand.coral
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: "History can undo this run; nothing else can."
            font.pixelSize: 12
            color: Brand.secondaryText
            wrapMode: Text.Wrap
        }
    }
}
