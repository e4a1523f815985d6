import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// The PDF toolkit of the Output tab: eight tools for every PDF the task produces,
// behind a header that folds them away and counts the ones switched on. The size
// limit and merging exclude each other.
EditorCard {
    id: card
    // The Output section: its model, readers and `toolkitExpanded`.
    property var section: null
    readonly property PresetsModel model: section ? section.model : null

    function text(key, field, fallback) { return section ? section.text(key, field, fallback) : fallback }
    function on(key) { return section ? section.nestedOf(key, "enabled") : false }
    function exclusive(key, against, value) {
        if (value) model.setNested(against, "enabled", false)
        model.setNested(key, "enabled", value)
    }
    readonly property bool passwordSaved: section ? section.nestedOf("pdf_password", "user_password_saved") : false

    ColumnLayout {
        width: parent.width
        spacing: 14

        // Header
        AbstractButton {
            objectName: "toolkitHeader"
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight
            focusPolicy: Qt.NoFocus
            Accessible.name: card.text("output_toolkit_heading", "label", "PDF toolkit")
            onClicked: card.section.toolkitExpanded = !card.section.toolkitExpanded
            background: Item {}
            contentItem: Item {}
            RowLayout {
                id: header
                width: parent.width
                spacing: 8
                Symbol {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 3
                    symbol: card.section && card.section.toolkitExpanded ? "chevron.down" : "chevron.right"
                    size: 9
                    color: Brand.secondaryText
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { text: card.text("output_toolkit_heading", "label", "PDF toolkit"); font.pixelSize: 14; font.weight: Font.DemiBold; color: Brand.primaryText }
                    Text {
                        Layout.fillWidth: true
                        text: card.text("output_toolkit_heading", "description", "Acts on every PDF this task produces.")
                        font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.Wrap
                    }
                }
                Text {
                    objectName: "toolkitCount"
                    Layout.alignment: Qt.AlignTop
                    visible: !(card.section && card.section.toolkitExpanded)
                    text: (card.section ? card.section.toolkitEnabledCount : 0) + " of 8 on"
                    font.pixelSize: 11; color: Brand.secondaryText
                }
            }
        }

        ColumnLayout {
            objectName: "toolkitTools"
            visible: card.section && card.section.toolkitExpanded
            Layout.fillWidth: true
            spacing: 14

            SwitchRow {
                objectName: "split_compound"
                Layout.fillWidth: true
                title: card.text("output_split_compound", "label", "split_compound")
                note: card.text("output_split_compound", "description", "")
                checked: card.section ? card.section.flagOf("split_compound") : false
                onToggled: value => card.model.setFlag("split_compound", value)
            }
            SwitchRow {
                objectName: "pdf_flatten_lock"
                Layout.fillWidth: true
                indented: true
                title: card.text("output_pdf_flatten_lock", "label", "pdf_flatten_lock")
                note: card.text("output_pdf_flatten_lock", "description", "")
                checked: card.on("pdf_flatten_lock")
                onToggled: value => card.model.setNested("pdf_flatten_lock", "enabled", value)
            }
            SwitchRow {
                objectName: "pdf_watermark"
                Layout.fillWidth: true
                indented: true
                title: card.text("output_pdf_watermark", "label", "pdf_watermark")
                note: card.text("output_pdf_watermark", "description", "")
                checked: card.on("pdf_watermark")
                onToggled: value => card.model.setNested("pdf_watermark", "enabled", value)
            }
            LabelledField {
                visible: card.on("pdf_watermark")
                fieldName: "watermarkText"
                label: card.text("output_pdf_watermark_text", "label", "text")
                value: card.section ? card.section.nestedText("pdf_watermark", "text") : ""
                onEdited: value => card.model.setNestedString("pdf_watermark", "text", value)
            }
            SwitchRow {
                objectName: "pdf_pdfa"
                Layout.fillWidth: true
                indented: true
                title: card.text("output_pdf_pdfa", "label", "pdf_pdfa")
                note: card.text("output_pdf_pdfa", "description", "")
                checked: card.on("pdf_pdfa")
                onToggled: value => card.model.setNested("pdf_pdfa", "enabled", value)
            }
            SwitchRow {
                objectName: "pdf_size_limit"
                Layout.fillWidth: true
                indented: true
                title: card.text("output_pdf_size_limit", "label", "pdf_size_limit")
                note: card.text("output_pdf_size_limit", "description", "")
                checked: card.on("pdf_size_limit")
                onToggled: value => card.exclusive("pdf_size_limit", "pdf_merge", value)
            }
            StepperRow {
                objectName: "sizeLimitStepper"
                visible: card.on("pdf_size_limit")
                Layout.fillWidth: true
                Layout.leftMargin: 18
                label: card.text("output_pdf_size_limit_mb", "label", "max_mb")
                value: card.section ? card.section.nestedNumber("pdf_size_limit", "max_mb") : 0
                from: 1; to: 100
                unit: " MB"
                onStepped: value => card.model.setNestedInt("pdf_size_limit", "max_mb", value)
            }
            SwitchRow {
                objectName: "pdf_password"
                Layout.fillWidth: true
                indented: true
                title: card.text("output_pdf_password", "label", "pdf_password")
                note: card.text("output_pdf_password", "description", "")
                checked: card.on("pdf_password")
                onToggled: value => card.model.setNested("pdf_password", "enabled", value)
            }
            // The password goes to the keyring when the task is saved, never into the task.
            LabelledField {
                visible: card.on("pdf_password")
                fieldName: "pdfPasswordField"
                secure: true
                label: card.text("output_pdf_password_user", "label", "user_password")
                placeholder: card.passwordSaved ? "Kept in the keyring; type to replace it" : ""
                value: ""
                onEdited: value => card.model.setPdfPassword(value)
            }
            SwitchRow {
                objectName: "allow_printing"
                visible: card.on("pdf_password")
                Layout.fillWidth: true
                indented: true
                title: card.text("output_pdf_password_allow_printing", "label", "allow_printing")
                note: card.text("output_pdf_password_allow_printing", "description", "")
                checked: card.section ? card.section.nestedOf("pdf_password", "allow_printing") : false
                onToggled: value => card.model.setNested("pdf_password", "allow_printing", value)
            }
            SwitchRow {
                objectName: "pdf_merge"
                Layout.fillWidth: true
                indented: true
                title: card.text("output_pdf_merge", "label", "pdf_merge")
                note: card.text("output_pdf_merge", "description", "")
                checked: card.on("pdf_merge")
                onToggled: value => card.exclusive("pdf_merge", "pdf_size_limit", value)
            }
            SwitchRow {
                objectName: "number_pages"
                visible: card.on("pdf_merge")
                Layout.fillWidth: true
                indented: true
                title: card.text("output_pdf_merge_number", "label", "number_pages")
                note: card.text("output_pdf_merge_number", "description", "")
                checked: card.section ? card.section.nestedOf("pdf_merge", "number_pages") : false
                onToggled: value => card.model.setNested("pdf_merge", "number_pages", value)
            }
            // The engine numbers from 1 when no start (or 0) is stored, and shows so.
            StepperRow {
                objectName: "numberStartStepper"
                visible: card.on("pdf_merge") && card.section.nestedOf("pdf_merge", "number_pages")
                Layout.fillWidth: true
                Layout.leftMargin: 18
                label: card.text("output_pdf_merge_start", "label", "Start numbering at")
                value: card.section ? Math.max(1, card.section.nestedNumber("pdf_merge", "number_pages_start")) : 1
                from: 1; to: 9999
                valueWidth: 42
                onStepped: value => card.model.setNestedInt("pdf_merge", "number_pages_start", value)
            }
            PickerRow {
                visible: card.on("pdf_merge") && card.section.nestedOf("pdf_merge", "number_pages")
                pickerName: "numberPosition"
                label: card.text("output_pdf_merge_position", "label", "Position")
                options: card.section ? [card.section.option("output_pdf_merge_position_center", "Bottom, centred", "bottom-center"),
                                         card.section.option("output_pdf_merge_position_left", "Bottom left", "bottom-left"),
                                         card.section.option("output_pdf_merge_position_right", "Bottom right", "bottom-right")] : []
                stored: card.section ? card.section.nestedText("pdf_merge", "number_pages_position") : ""
                emptyMeans: "bottom-center"
                onPicked: value => card.model.setNestedString("pdf_merge", "number_pages_position", value)
            }
            SwitchRow {
                objectName: "pdf_certify"
                Layout.fillWidth: true
                indented: true
                title: card.text("certify_enabled", "label", "pdf_certify")
                note: card.text("certify_enabled", "description", "")
                checked: card.on("pdf_certify")
                onToggled: value => card.model.setNested("pdf_certify", "enabled", value)
            }
            RowLayout {
                visible: card.on("pdf_certify")
                Layout.fillWidth: true
                Layout.leftMargin: 18
                spacing: 14
                Text { text: card.text("certify_jurisdiction", "label", "Start from"); font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
                Item { Layout.fillWidth: true }
                PickerBox {
                    objectName: "jurisdiction"
                    Layout.preferredWidth: 170
                    Accessible.name: card.text("certify_jurisdiction", "label", "Start from")
                    readonly property var keys: ["certify_jurisdiction_generic", "certify_jurisdiction_australia"]
                    model: keys.map(k => card.text(k, "label", k))
                    // A menu of starting texts: it never shows a current choice.
                    currentIndex: -1
                    displayText: card.text("certify_jurisdiction", "label", "Start from")
                    onActivated: index => {
                        const row = card.model.copyRow(keys[index])
                        card.model.setNestedString("pdf_certify", "statement", row ? row.description : "")
                        currentIndex = -1
                    }
                }
            }
            LabelledField {
                visible: card.on("pdf_certify")
                fieldName: "certifyStatement"
                label: card.text("certify_statement", "label", "statement")
                value: card.section ? card.section.nestedText("pdf_certify", "statement") : ""
                onEdited: value => card.model.setNestedString("pdf_certify", "statement", value)
            }
            RowLayout {
                visible: card.on("pdf_certify")
                Layout.fillWidth: true
                Layout.leftMargin: 18
                spacing: 16
                LabelledField {
                    Layout.preferredWidth: 1
                    indent: 0
                    fieldName: "certifyName"
                    label: card.text("certify_name", "label", "Certifying person's name")
                    value: card.section ? card.section.nestedText("pdf_certify", "name") : ""
                    onEdited: value => card.model.setNestedString("pdf_certify", "name", value)
                }
                LabelledField {
                    Layout.preferredWidth: 1
                    indent: 0
                    fieldName: "certifyTitle"
                    label: card.text("certify_title", "label", "Title or qualification")
                    value: card.section ? card.section.nestedText("pdf_certify", "title") : ""
                    onEdited: value => card.model.setNestedString("pdf_certify", "title", value)
                }
            }
            PickerRow {
                visible: card.on("pdf_certify")
                pickerName: "certifyPosition"
                label: card.text("certify_position", "label", "Where it goes")
                options: card.section ? [card.section.option("certify_position_every", "Every page", "every"),
                                         card.section.option("certify_position_last", "Last page only", "last")] : []
                stored: card.section ? card.section.nestedText("pdf_certify", "position") : ""
                emptyMeans: "every"
                onPicked: value => card.model.setNestedString("pdf_certify", "position", value)
            }
            SwitchRow {
                objectName: "certify_metadata_page"
                visible: card.on("pdf_certify")
                Layout.fillWidth: true
                indented: true
                title: card.text("certify_metadata_page", "label", "metadata_page")
                note: card.text("certify_metadata_page", "description", "")
                checked: card.section ? card.section.nestedOf("pdf_certify", "metadata_page") : false
                onToggled: value => card.model.setNested("pdf_certify", "metadata_page", value)
            }
            SwitchRow {
                objectName: "certify_resize"
                visible: card.on("pdf_certify")
                Layout.fillWidth: true
                indented: true
                title: card.text("certify_resize", "label", "resize")
                note: card.text("certify_resize", "description", "")
                checked: card.section ? card.section.nestedOf("pdf_certify", "resize") : false
                onToggled: value => card.model.setNested("pdf_certify", "resize", value)
            }
        }
    }
}
