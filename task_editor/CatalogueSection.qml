import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// The Catalogue tab: the run's report, and a catalogue of the documents it
// produced with its name, format and token columns, chosen by click or drag,
// with a one-row preview. The catalogue name is read once, when the tab is shown.
ColumnLayout {
    id: catalogue
    property PresetsModel model: null
    property string matter: ""
    property string filter: ""
    property bool dropTargeted: false
    spacing: 14

    function text(key, field, fallback) { return model ? model.copyText(key, field, fallback) : fallback }
    function report(field) { return model ? (model.values, model.dict("report")[field] === true) : false }
    // A report is a PDF unless the task says otherwise.
    readonly property bool reportPdf: model ? (model.values, model.dict("report").pdf !== false) : true
    readonly property bool catalogueOn: model ? (model.values, model.dict("catalogue_document").enabled === true) : false
    readonly property var columns: model ? (model.values, model.nestedStrings("catalogue_document", "columns")) : []
    readonly property string format: {
        if (!model) return "csv"
        const f = (model.values, model.nestedString("catalogue_document", "format"))
        return f === "" ? "csv" : f
    }
    readonly property var shown: model ? (model.groups, TokenTools.shownGroups(model, filter)) : []

    function setColumns(list) { model.setNestedStrings("catalogue_document", "columns", list) }
    function toggle(name) { setColumns(TokenTools.toggledColumn(columns, name)) }
    function remove(name) { setColumns(TokenTools.withoutColumn(columns, name)) }
    function switchCatalogue(on) {
        model.setNested("catalogue_document", "enabled", on)
        if (!on || columns.length > 0) return
        const defaults = model.defaultNestedStrings("catalogue_document", "columns")
        if (defaults.length > 0) setColumns(defaults)
    }
    // A drop adds a catalogue token that is not a column yet.
    function dropColumn(name) {
        if (name === "" || columns.indexOf(name) >= 0 || !TokenTools.isCatalogueToken(model, name)) return false
        setColumns(columns.concat([name]))
        return true
    }

    Component.onCompleted: if (model) matter = model.nestedString("catalogue_document", "matter")

    // The report
    SettingsBox {
        Layout.fillWidth: true
        on: true
        ColumnLayout {
            spacing: 10
            SwitchRow {
                objectName: "writeReport"
                Layout.fillWidth: true
                title: catalogue.text("review_write_report", "label", "Write a report")
                note: catalogue.text("review_write_report", "description", "")
                checked: catalogue.report("enabled")
                onToggled: value => catalogue.model.setNested("report", "enabled", value)
            }
            ColumnLayout {
                visible: catalogue.report("enabled")
                Layout.leftMargin: 18
                spacing: 8
                TickBox {
                    objectName: "reportPdf"
                    text: catalogue.text("review_report_pdf", "label", "As a PDF")
                    ticked: catalogue.reportPdf
                    onToggledTo: value => catalogue.model.setNested("report", "pdf", value)
                }
                TickBox {
                    objectName: "reportCsv"
                    text: catalogue.text("review_report_csv", "label", "As a CSV")
                    ticked: catalogue.report("csv")
                    onToggledTo: value => catalogue.model.setNested("report", "csv", value)
                }
            }
        }
    }
    SettingsBox {
        visible: catalogue.report("enabled")
        Layout.fillWidth: true
        on: true
        SwitchRow {
            objectName: "reviewInReport"
            title: catalogue.text("review_in_report", "label", "List flagged files in the report")
            note: catalogue.text("review_in_report", "description", "")
            checked: catalogue.model ? (catalogue.model.values, catalogue.model.flag("review_in_report")) : false
            onToggled: value => catalogue.model.setFlag("review_in_report", value)
        }
    }

    // The catalogue
    EditorCard {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 14
            SwitchRow {
                objectName: "catalogueSwitch"
                Layout.fillWidth: true
                title: catalogue.text("catalogue_enabled", "label", "Catalogue this run")
                note: catalogue.text("catalogue_enabled", "description",
                                     "A table of every document the run produced, one row each, in the columns chosen below.")
                checked: catalogue.catalogueOn
                onToggled: value => catalogue.switchCatalogue(value)
            }
            RowLayout {
                visible: catalogue.catalogueOn
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Text { text: catalogue.text("catalogue_matter", "label", "Catalogue name"); font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
                    FieldChrome {
                        objectName: "catalogueMatter"
                        Layout.fillWidth: true
                        font.pixelSize: 12
                        text: catalogue.matter
                        onTextEdited: { catalogue.matter = text; catalogue.model.setNestedString("catalogue_document", "matter", text) }
                        onAccepted: if (text !== catalogue.model.nestedString("catalogue_document", "matter"))
                                        catalogue.model.setNestedString("catalogue_document", "matter", text)
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Text { text: catalogue.text("catalogue_format", "label", "File format"); font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
                    OptionPicker {
                        objectName: "catalogueFormat"
                        Layout.preferredWidth: 170
                        Accessible.name: catalogue.text("catalogue_format", "label", "File format")
                        options: [{ text: catalogue.text("catalogue_format_csv", "label", "CSV"), value: "csv" },
                                  { text: catalogue.text("catalogue_format_docx", "label", "Word document"), value: "docx" }]
                        stored: catalogue.format
                        onPicked: value => catalogue.model.setNestedString("catalogue_document", "format", value)
                    }
                }
            }
        }
    }

    // The columns
    EditorCard {
        visible: catalogue.catalogueOn
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 14
            RowLayout {
                Layout.fillWidth: true
                Text { text: catalogue.text("catalogue_columns_heading", "label", "Columns"); font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
                Item { Layout.fillWidth: true }
                FieldChrome {
                    objectName: "columnFilter"
                    Layout.preferredWidth: 170
                    font.pixelSize: 12
                    placeholderText: catalogue.text("naming_filter_placeholder", "label", "Filter")
                    text: catalogue.filter
                    onTextEdited: catalogue.filter = text
                }
            }
            Text {
                Layout.fillWidth: true
                text: catalogue.text("catalogue_columns_help", "description",
                                     "Click a token to add it as a column, in the order clicked, or drag one onto the row of chosen columns. Click a chosen one again to drop it.")
                font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap
            }
            // The chosen columns, a drop target for token chips
            Rectangle {
                objectName: "chosenColumns"
                Layout.fillWidth: true
                implicitHeight: Math.max(34, chosen.implicitHeight + 12)
                radius: 10
                color: Brand.withAlpha(Brand.surface, catalogue.dropTargeted ? 0.9 : 0.4)
                border.width: catalogue.dropTargeted ? 2 : 0
                border.color: Brand.withAlpha(Brand.accent, 0.8)
                Rectangle { anchors.fill: parent; radius: 10; color: "transparent"; border.width: 1; border.color: Brand.hairline; visible: !catalogue.dropTargeted }
                Flow {
                    id: chosen
                    x: 8; y: 6
                    width: parent.width - 16
                    spacing: 6
                    Text {
                        objectName: "columnsEmpty"
                        visible: catalogue.columns.length === 0
                        width: parent.width
                        text: catalogue.text("catalogue_columns_empty", "description", "No columns chosen, so this run would write no catalogue.")
                        font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap
                        topPadding: 3
                    }
                    Repeater {
                        model: catalogue.columns
                        delegate: Rectangle {
                            id: columnChip
                            required property int index
                            required property string modelData
                            objectName: "column_" + index
                            width: chipRow.implicitWidth + 16
                            height: chipRow.implicitHeight + 8
                            radius: height / 2
                            color: Brand.withAlpha(Brand.accent, 0.16)
                            Row {
                                id: chipRow
                                x: 8; y: 4
                                spacing: 4
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: (columnChip.index + 1) + "."
                                    font.pixelSize: 10; font.weight: Font.DemiBold; color: Brand.secondaryText
                                    Accessible.name: "Column " + (columnChip.index + 1) + ": {" + columnChip.modelData + "}"
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "{" + columnChip.modelData + "}"
                                    font.family: Brand.monoFamily; font.pixelSize: 11; color: Brand.primaryText
                                    Accessible.ignored: true
                                }
                                AbstractButton {
                                    objectName: "removeColumn_" + columnChip.index
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 14; height: 14
                                    focusPolicy: Qt.NoFocus
                                    Accessible.name: "Remove {" + columnChip.modelData + "} column"
                                    background: Item {}
                                    contentItem: Symbol { symbol: "xmark.circle.fill"; size: 11; color: Brand.secondaryText }
                                    onClicked: catalogue.remove(columnChip.modelData)
                                }
                            }
                        }
                    }
                }
                DropArea {
                    anchors.fill: parent
                    keys: [TokenTools.tokenDragType]
                    onEntered: drag => { catalogue.dropTargeted = true; drag.accept(Qt.CopyAction) }
                    onExited: catalogue.dropTargeted = false
                    onDropped: drop => {
                        catalogue.dropTargeted = false
                        const name = drop.source && drop.source.tokenName !== undefined ? drop.source.tokenName
                                                                                        : drop.getDataAsString(TokenTools.tokenDragType)
                        if (catalogue.dropColumn(name)) drop.acceptProposedAction()
                        else drop.accepted = false
                    }
                }
            }
            // The tokens
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 200
                radius: 10
                color: Brand.withAlpha(Brand.surface, 0.6)
                border.width: 1
                border.color: Brand.hairline
                clip: true
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 10
                    contentWidth: availableWidth
                    Column {
                        width: parent.width - 10
                        spacing: 10
                        Repeater {
                            model: catalogue.shown
                            delegate: Column {
                                required property var modelData
                                width: parent.width
                                spacing: 6
                                Text { text: modelData.group; font.pixelSize: 11; font.weight: Font.DemiBold; color: Brand.secondaryText }
                                Flow {
                                    width: parent.width
                                    spacing: 6
                                    Repeater {
                                        model: modelData.tokens
                                        delegate: TokenChip {
                                            required property var modelData
                                            token: modelData
                                            opacity: catalogue.columns.indexOf(modelData.name) >= 0 ? 0.4 : 1
                                            onTapped: catalogue.toggle(modelData.name)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // The preview
            ColumnLayout {
                objectName: "cataloguePreview"
                visible: catalogue.columns.length > 0
                Layout.fillWidth: true
                spacing: 6
                Text { text: catalogue.text("catalogue_preview_heading", "label", "What the table will look like"); font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: table.implicitHeight
                    radius: 10
                    color: Brand.withAlpha(Brand.surface, 0.6)
                    border.width: 1
                    border.color: Brand.hairline
                    clip: true
                    Flickable {
                        anchors.fill: parent
                        contentWidth: table.implicitWidth
                        contentHeight: height
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        PreviewTable {
                            id: table
                            header: catalogue.columns
                            examples: catalogue.model ? (catalogue.model.groups, catalogue.columns.map(c => TokenTools.columnExample(catalogue.model, c))) : []
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: catalogue.text("catalogue_preview_help", "description",
                                         "One example row, built from the columns above. Each cell is that token's own example, not a document you have.")
                    font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap
                }
            }
        }
    }
}
