import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// Asks before renaming the originals where they are.
SheetFrame {
    id: inPlace

    property int fileCount: 0
    property int undatedCount: 0
    property int reviewCount: 0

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
            text: inPlace.undatedCount + " file" + (inPlace.undatedCount === 1 ? "" : "s") + " would be "
                  + "UNDATED and keep that word in the name."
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
