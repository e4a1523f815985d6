import QtQuick
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Rename

// The set-up's first page: the engine's lede, body and points.
ColumnLayout {
    id: intro
    required property AutoSetupModel model
    spacing: 16

    Text {
        Layout.maximumWidth: 420
        Layout.fillWidth: true
        visible: text !== ""
        text: intro.model.introLede
        font.pixelSize: 14
        color: Brand.primaryText
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        visible: text !== ""
        text: intro.model.introBody
        font.pixelSize: 12
        color: Brand.secondaryText
        wrapMode: Text.Wrap
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        Repeater {
            model: intro.model.introPoints
            delegate: RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 12
                IconTile {
                    objectName: "introPointTile"
                    Layout.alignment: Qt.AlignTop
                    systemName: modelData.symbol
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: modelData.heading
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Brand.primaryText
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.detail
                        font.pixelSize: 12
                        color: Brand.secondaryText
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
    Item { Layout.fillHeight: true }
}
