import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// What a proposal looks like before anything is written.
ColumnLayout {
    spacing: 0
    RowLayout {
        Layout.bottomMargin: 9
        spacing: 8
        Text { text: "Proposed for 24 files"; font.pixelSize: 11; color: Brand.secondaryText }
        Item { Layout.fillWidth: true }
        Badge { text: "NOTHING WRITTEN YET"; variant: "brand" }
    }
    Repeater {
        model: [["high", "Scan 0912.pdf", "2019-04-12 Deed of settlement.pdf", false],
                ["high", "IMG_4471.HEIC", "2021-08-02 Site photograph.heic", false],
                ["medium", "letter.docx", "2018-11-14 Letter of advice.docx", true]]
        delegate: RowLayout {
            required property var modelData
            required property int index
            objectName: "proposalRow" + index
            Layout.fillWidth: true
            Layout.topMargin: 3.5; Layout.bottomMargin: 3.5
            spacing: 9
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData[1] + " would become " + modelData[2] + (modelData[3] ? ", flagged for review." : ".")
            Rectangle { width: 7; height: 7; radius: 3.5; color: Brand.confidenceColour(modelData[0]) }
            Text { text: modelData[1]; font.family: Brand.monoFamily; font.pixelSize: 11; color: Brand.secondaryText }
            Symbol { symbol: "arrow.right"; size: 9; color: Brand.secondaryText }
            Text { Layout.fillWidth: !modelData[3]; Layout.maximumWidth: implicitWidth
                text: modelData[2]; font.family: Brand.monoFamily; font.pixelSize: 11; color: Brand.primaryText; elide: Text.ElideMiddle }
            Item { visible: modelData[3]; Layout.fillWidth: true; Layout.minimumWidth: 6 }
            Badge { visible: modelData[3]; text: "NEEDS A LOOK"; variant: "warn" }
        }
    }
}
