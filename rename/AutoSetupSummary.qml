import QtQuick
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Rename

// The set-up's last page: how each kind of file will be named.
ColumnLayout {
    id: summary
    required property AutoSetupModel model
    readonly property var columns: model.finishColumns
    spacing: 14
    // The first column is 150 wide; the others share the rest.
    readonly property real shareWidth: Math.max(0, (width - 24 - 150 - 20) / 2)

    // Engine texts, re-read when the model's texts arrive.
    function finishText(key, fallback) { summary.model.finish; return summary.model.finishWord(key, fallback) }

    Text {
        Layout.fillWidth: true
        visible: text !== ""
        text: summary.finishText("note", "")
        font.pixelSize: 12
        color: Brand.secondaryText
        wrapMode: Text.Wrap
    }

    Rectangle {
        objectName: "autoSetupPlanTable"
        Layout.fillWidth: true
        Layout.preferredHeight: table.implicitHeight
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Brand.hairline
        clip: true

        ColumnLayout {
            id: table
            width: parent.width
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 7
                Layout.bottomMargin: 7
                spacing: 10
                Repeater {
                    model: summary.columns
                    delegate: Text {
                        required property int index
                        required property string modelData
                        Layout.preferredWidth: index === 0 ? 150 : summary.shareWidth
                        text: modelData.toUpperCase()
                        font.pixelSize: 9
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.4
                        color: Brand.secondaryText
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Brand.separator }

            Repeater {
                model: summary.model.planRows
                delegate: ColumnLayout {
                    required property int index
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle { visible: index > 0; Layout.fillWidth: true; Layout.preferredHeight: 1; color: Brand.separator }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8
                        spacing: 10
                        Text {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 150
                            text: modelData.label
                            font.pixelSize: 12
                            color: Brand.primaryText
                            wrapMode: Text.Wrap
                        }
                        Text {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: summary.shareWidth
                            text: modelData.inherited ? summary.finishText("inherited", "the everyday name")
                                                      : modelData.template
                            font.family: Brand.monoFamily
                            font.pixelSize: 11
                            color: Brand.secondaryText
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        }
                        Text {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: summary.shareWidth
                            text: modelData.example
                            font.family: Brand.monoFamily
                            font.pixelSize: 11
                            color: Brand.primaryText
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        }
                    }
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        visible: text !== ""
        text: summary.model.ruleCount !== 0 ? summary.finishText("footer", "")
                                            : summary.finishText("footer_empty", "")
        font.pixelSize: 12
        color: Brand.secondaryText
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "autoSetupFailure"
        Layout.fillWidth: true
        visible: summary.model.failure !== ""
        text: summary.model.failure
        font.pixelSize: 12
        color: Brand.destructive
        wrapMode: Text.Wrap
    }
    Item { Layout.fillHeight: true }
}
