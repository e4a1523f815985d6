import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// The Output tab: PDF conversion, the PDF toolkit, e-mail handling and whether the
// task has review triggers of its own. Every control writes the option dictionary
// at once; the attachment template is read once, when the tab is shown.
ColumnLayout {
    id: output
    property PresetsModel model: null
    property string attachment: ""
    property bool toolkitExpanded: false
    spacing: 14

    function text(key, field, fallback) { return model ? model.copyText(key, field, fallback) : fallback }
    function flagOf(key) { return model ? (model.values, model.flag(key)) : false }
    function nestedOf(section, field) { return model ? (model.values, model.dict(section)[field] === true) : false }
    function nestedText(section, field) { return model ? (model.values, model.nestedString(section, field)) : "" }
    function nestedNumber(section, field) { return model ? (model.values, model.nestedInt(section, field)) : 0 }
    // A picker option: the engine row's label and value, else the built-in ones.
    function option(key, label, value) {
        const row = model ? model.copyRow(key) : null
        return row ? { text: row.label, value: row.value } : { text: label, value: value }
    }
    readonly property int toolkitEnabledCount: model ? (model.values,
        (model.flag("split_compound") ? 1 : 0)
        + ["pdf_flatten_lock", "pdf_watermark", "pdf_pdfa", "pdf_size_limit", "pdf_password", "pdf_merge", "pdf_certify"]
            .filter(k => model.dict(k).enabled === true).length) : 0

    Component.onCompleted: {
        if (!model) return
        attachment = model.string("att_template")
        if (toolkitEnabledCount > 0) toolkitExpanded = true
    }

    // PDF output
    EditorCard {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 14
            SwitchRow {
                objectName: "convert_pdf"
                Layout.fillWidth: true
                title: output.text("output_convert_pdf", "label", "convert_pdf")
                note: output.text("output_convert_pdf", "description", "")
                checked: output.flagOf("convert_pdf")
                onToggled: value => output.model.setFlag("convert_pdf", value)
            }
            RowLayout {
                visible: output.flagOf("convert_pdf")
                Layout.fillWidth: true
                Layout.leftMargin: 18
                spacing: 14
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 100
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: output.text("output_pdf_quality", "label", "PDF quality")
                        font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText
                    }
                    Text {
                        readonly property string note: output.text("output_pdf_quality", "description", "")
                        visible: note !== ""
                        Layout.fillWidth: true
                        text: note; font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.Wrap
                    }
                }
                OptionPicker {
                    objectName: "pdfQuality"
                    Layout.preferredWidth: 170
                    Accessible.name: output.text("output_pdf_quality", "label", "PDF quality")
                    options: [output.option("output_pdf_quality_small", "Smaller file", "small"),
                              output.option("output_pdf_quality_balanced", "Balanced", "balanced"),
                              output.option("output_pdf_quality_best", "Best quality", "max")]
                    // The engine makes a balanced PDF when the task names no quality.
                    stored: output.model ? (output.model.values, output.model.string("pdf_quality")) : ""
                    emptyMeans: "balanced"
                    onPicked: value => output.model.setString("pdf_quality", value)
                }
            }
            SwitchRow {
                objectName: "metadata_page"
                visible: output.flagOf("convert_pdf")
                Layout.fillWidth: true
                indented: true
                title: output.text("output_metadata_page", "label", "metadata_page")
                note: output.text("output_metadata_page", "description", "")
                checked: output.nestedOf("metadata_page", "enabled")
                onToggled: value => output.model.setNested("metadata_page", "enabled", value)
            }
            SwitchRow {
                objectName: "pdf_metadata"
                visible: output.flagOf("convert_pdf")
                Layout.fillWidth: true
                indented: true
                title: output.text("output_pdf_metadata", "label", "pdf_metadata")
                note: output.text("output_pdf_metadata", "description", "")
                checked: output.nestedOf("pdf_metadata", "enabled")
                onToggled: value => output.model.setNested("pdf_metadata", "enabled", value)
            }
            SwitchRow {
                objectName: "ocr_writeback"
                visible: output.flagOf("convert_pdf")
                Layout.fillWidth: true
                indented: true
                title: output.text("output_ocr_writeback", "label", "ocr_writeback")
                note: output.text("output_ocr_writeback", "description", "")
                checked: output.flagOf("ocr_writeback")
                onToggled: value => output.model.setFlag("ocr_writeback", value)
            }
            Loader {
                active: output.flagOf("convert_pdf")
                visible: active
                Layout.fillWidth: true
                sourceComponent: ConvertTypesRow { model: output.model }
            }
        }
    }

    ToolkitCard {
        Layout.fillWidth: true
        section: output
    }

    // E-mail
    EditorCard {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 14
            SwitchRow {
                objectName: "extract_attachments"
                Layout.fillWidth: true
                title: output.text("output_extract_attachments", "label", "extract_attachments")
                note: output.text("output_extract_attachments", "description", "")
                checked: output.flagOf("extract_attachments")
                onToggled: value => output.model.setFlag("extract_attachments", value)
            }
            SwitchRow {
                objectName: "save_nested_msg_as_eml"
                visible: output.flagOf("extract_attachments")
                Layout.fillWidth: true
                indented: true
                title: output.text("output_save_nested_eml", "label", "save_nested_msg_as_eml")
                note: output.text("output_save_nested_eml", "description", "")
                checked: output.nestedOf("save_nested_msg_as_eml", "enabled")
                onToggled: value => output.model.setNested("save_nested_msg_as_eml", "enabled", value)
            }
            ColumnLayout {
                visible: output.flagOf("extract_attachments")
                Layout.fillWidth: true
                Layout.leftMargin: 18
                spacing: 6
                Text { text: output.text("naming_attachment_label", "label", "Email attachments"); font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
                TokenDropField {
                    objectName: "attachmentField"
                    Layout.fillWidth: true
                    model: output.model
                    text: output.attachment
                    onTextChanged: output.attachment = text
                    onCommit: output.model.setString("att_template", output.attachment)
                }
                Text {
                    readonly property string example: (TokenCatalog.examples, TokenCatalog.exampleFilename(output.attachment))
                    visible: example !== ""
                    Layout.fillWidth: true
                    text: example
                    font.family: Brand.monoFamily; font.pixelSize: 11
                    color: Brand.tertiaryText
                    elide: Text.ElideMiddle
                }
                Text {
                    Layout.fillWidth: true
                    text: output.text("naming_attachment_label", "description",
                                      "Used for files pulled out of an email, so an attachment says which message it came from.")
                    font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap
                }
            }
            TokenPalette {
                visible: output.flagOf("extract_attachments")
                Layout.fillWidth: true
                Layout.leftMargin: 18
                areaHeight: 180
                model: output.model
                template: output.attachment
                key: "att_template"
                onTemplateEdited: next => output.attachment = next
            }
            SwitchRow {
                objectName: "split_threads"
                Layout.fillWidth: true
                title: output.text("output_split_threads", "label", "split_threads")
                note: output.text("output_split_threads", "description", "")
                checked: output.flagOf("split_threads")
                onToggled: value => output.model.setFlag("split_threads", value)
            }
        }
    }

    // The task's own review triggers
    EditorCard {
        Layout.fillWidth: true
        SwitchRow {
            objectName: "review_override"
            width: parent.width
            title: output.text("review_override", "label", "review_override")
            note: output.text("review_override", "description", "")
            checked: output.flagOf("review_override")
            onToggled: value => output.model.setFlag("review_override", value)
        }
    }
    Loader {
        Layout.fillWidth: true
        active: output.flagOf("review_override")
        visible: active
        sourceComponent: ReviewSection { model: output.model }
    }
}
