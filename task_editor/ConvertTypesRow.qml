import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// The file types a converting task turns into PDFs: a folding row with a
// summary, and a box per type the engine converts, grouped as it groups them.
ColumnLayout {
    id: row
    property PresetsModel model: null
    property bool expanded: false
    Layout.leftMargin: 18
    spacing: 6

    readonly property var groups: ConvertTypesCatalog.groups
    readonly property string summary: row.model ? (row.model.values, row.groups, ConvertTypesCatalog.summary(row.model)) : ""
    readonly property string note: row.model ? row.model.copyText("output_convert_types", "description", "") : ""

    Component.onCompleted: ConvertTypesCatalog.requestLoad()

    AbstractButton {
        objectName: "convertTypesHeader"
        Layout.fillWidth: true
        implicitHeight: head.implicitHeight
        focusPolicy: Qt.NoFocus
        onClicked: row.expanded = !row.expanded
        background: Item {}
        contentItem: Item {}
        RowLayout {
            id: head
            width: parent.width
            spacing: 6
            Symbol { symbol: row.expanded ? "chevron.down" : "chevron.right"; size: 9; color: Brand.secondaryText }
            Text {
                text: row.model ? row.model.copyText("output_convert_types", "label", "File types converted") : "File types converted"
                font.pixelSize: 12; font.weight: Font.Medium; color: Brand.primaryText
            }
            Item { Layout.fillWidth: true }
            Text { objectName: "convertTypesSummary"; visible: text !== ""; text: row.summary; font.pixelSize: 11; color: Brand.secondaryText }
        }
    }
    Text {
        visible: row.expanded && row.note !== ""
        Layout.fillWidth: true
        text: row.note
        font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.Wrap
    }
    ColumnLayout {
        visible: row.expanded
        Layout.fillWidth: true
        Layout.topMargin: 2
        spacing: 10
        Repeater {
            model: row.groups
            delegate: ColumnLayout {
                id: block
                required property var modelData
                Layout.fillWidth: true
                spacing: 4
                Text { text: block.modelData.label; font.pixelSize: 11; font.weight: Font.DemiBold; color: Brand.secondaryText }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 3
                    rowSpacing: 4
                    columnSpacing: 8
                    Repeater {
                        model: block.modelData.extensions
                        delegate: TickBox {
                            required property string modelData
                            objectName: "convertType_" + modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 10
                            Layout.minimumWidth: 10
                            text: modelData
                            textSize: 11
                            ticked: row.model ? (row.model.values, row.groups, ConvertTypesCatalog.isTicked(row.model, modelData)) : false
                            onToggledTo: value => ConvertTypesCatalog.setExtension(row.model, modelData, value)
                        }
                    }
                }
            }
        }
    }
}
