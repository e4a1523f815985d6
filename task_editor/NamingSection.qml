import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// The Naming tab: the filename template with its example and token palette, find
// and replace, and the switch for per-class rules. Buffers are read from the task
// once, when the section is shown, and stored when their field commits.
ColumnLayout {
    id: naming
    property PresetsModel model: null
    spacing: 14

    property string template: ""
    property string findText: ""
    property string replaceText: ""
    property bool findReplaceOn: false
    property bool rulesOn: false

    function text(key, field, fallback) { return model ? model.copyText(key, field, fallback) : fallback }

    Component.onCompleted: {
        if (!model) return
        template = model.string("file_template")
        findText = model.string("name_find")
        replaceText = model.string("name_replace")
        findReplaceOn = findText !== ""
        rulesOn = Object.keys(model.dict("file_rules")).length > 0
    }

    EditorCard {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 8
            Text {
                text: naming.text("naming_template_label", "label", "Filename template")
                font.pixelSize: 13; font.weight: Font.DemiBold
                color: Brand.primaryText
            }
            TokenDropField {
                objectName: "templateField"
                Layout.fillWidth: true
                model: naming.model
                text: naming.template
                placeholderText: naming.text("naming_template_label", "description", "")
                onTextChanged: naming.template = text
                onCommit: naming.model.setString("file_template", naming.template)
            }
            Text {
                objectName: "templateExample"
                visible: naming.template !== ""
                Layout.fillWidth: true
                text: TokenCatalog.examples, TokenCatalog.exampleFilename(naming.template)
                font.family: Brand.monoFamily; font.pixelSize: 11
                color: Brand.tertiaryText
                elide: Text.ElideMiddle
            }
        }
    }

    EditorCard {
        Layout.fillWidth: true
        TokenPalette {
            width: parent.width
            model: naming.model
            template: naming.template
            key: "file_template"
            onTemplateEdited: next => naming.template = next
        }
    }

    EditorCard {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 10
            SwitchRow {
                objectName: "findReplaceSwitch"
                Layout.fillWidth: true
                title: naming.text("naming_find_replace_toggle", "label", "Find and replace")
                note: naming.text("naming_find_replace_toggle", "description", "")
                checked: naming.findReplaceOn
                onToggled: value => {
                    naming.findReplaceOn = value
                    if (value) return
                    naming.findText = ""
                    naming.replaceText = ""
                    naming.model.setString("name_find", "")
                    naming.model.setString("name_replace", "")
                }
            }
            RowLayout {
                visible: naming.findReplaceOn
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    Text { text: naming.text("naming_find_label", "label", "Find"); font.pixelSize: 12; color: Brand.secondaryText }
                    TokenDropField {
                        objectName: "findField"
                        Layout.fillWidth: true
                        model: naming.model
                        text: naming.findText
                        placeholderText: naming.text("naming_find_label", "description", "")
                        onTextChanged: naming.findText = text
                        onCommit: naming.model.setString("name_find", naming.findText)
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Text { text: naming.text("naming_replace_label", "label", "Replace with"); font.pixelSize: 12; color: Brand.secondaryText }
                    TokenDropField {
                        objectName: "replaceField"
                        Layout.fillWidth: true
                        model: naming.model
                        text: naming.replaceText
                        placeholderText: naming.text("naming_replace_label", "description", "")
                        onTextChanged: naming.replaceText = text
                        onCommit: naming.model.setString("name_replace", naming.replaceText)
                    }
                }
            }
        }
    }

    EditorCard {
        Layout.fillWidth: true
        SwitchRow {
            objectName: "rulesSwitch"
            width: parent.width
            title: naming.text("naming_rules_toggle", "label", "Rules for file types")
            note: naming.text("naming_rules_toggle", "description", "")
            checked: naming.rulesOn
            onToggled: value => naming.rulesOn = value
        }
    }

    Loader {
        Layout.fillWidth: true
        active: naming.rulesOn
        visible: active
        sourceComponent: RulesSection { model: naming.model }
    }
}
