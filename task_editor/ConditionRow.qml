import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// One condition of a class rule. Every edit rewrites the class's whole list of
// conditions; the row is made again from what was stored.
ColumnLayout {
    id: cond
    property PresetsModel model: null
    property string classKey
    property var row: ({})
    property int rowIndex: 0
    property bool last: true
    property var tokens: []
    property string example
    readonly property var view: TokenTools.conditionView(row)
    readonly property var operators: [
        ["empty", "rules_op_empty", "is empty"], ["not_empty", "rules_op_not_empty", "is not empty"],
        ["contains", "rules_op_contains", "contains"], ["not_contains", "rules_op_not_contains", "does not contain"],
        ["is", "rules_op_is", "is"]]
    spacing: 2

    function text(key, field, fallback) { return model ? model.copyText(key, field, fallback) : fallback }
    function write(changed) {
        // A pick or edit that leaves the condition as stored writes nothing.
        if (JSON.stringify(changed) === JSON.stringify(row)) return
        const list = model.subrules(classKey)
        if (rowIndex < 0 || rowIndex >= list.length) return
        list[rowIndex] = changed
        model.setSubrules(classKey, list)
    }
    function edit(what, arg) {
        write(TokenTools.editCondition(row, what, arg, tokens.length > 0 ? tokens[0].name : "date"))
    }
    function withField(key, value) { const r = Object.assign({}, row); r[key] = value; return r }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        BrandSwitch {
            checked: cond.row.enabled !== false
            onToggled: cond.write(cond.withField("enabled", checked))
        }
        Text { text: cond.text("rules_when", "label", "When"); font.pixelSize: 11; color: Brand.secondaryText }
        PickerBox {
            objectName: "conditionSubject"
            Layout.preferredWidth: 108
            Layout.fillWidth: true
            Layout.maximumWidth: 108
            Layout.minimumWidth: 56
            font.pixelSize: 11
            textRole: "label"
            model: [{ key: "token", label: cond.text("rules_subject_token", "label", "a token") },
                    { key: "ext", label: cond.text("rules_subject_ext", "label", "the extension") }]
            currentIndex: cond.view.ext ? 1 : 0
            onActivated: i => cond.edit("subject", i === 1 ? "ext" : "token")
        }
        FieldChrome {
            topPadding: 4; bottomPadding: 4
            visible: cond.view.ext
            Layout.preferredWidth: 140
            Layout.fillWidth: true
            Layout.maximumWidth: 140
            Layout.minimumWidth: 56
            font.pixelSize: 11
            placeholderText: cond.text("rules_ext_placeholder", "label", "pdf, docx")
            text: cond.view.value
            onTextEdited: cond.edit("value", text)
        }
        PickerBox {
            objectName: "conditionToken"
            visible: !cond.view.ext
            Layout.preferredWidth: 150
            Layout.fillWidth: true
            Layout.maximumWidth: 150
            Layout.minimumWidth: 56
            font.pixelSize: 11
            model: cond.tokens.map(t => "{" + t.name + "}")
            currentIndex: cond.tokens.findIndex(t => t.name === cond.view.token)
            onActivated: i => cond.edit("token", cond.tokens[i].name)
        }
        PickerBox {
            objectName: "conditionOp"
            visible: !cond.view.ext
            Layout.preferredWidth: 128
            Layout.fillWidth: true
            Layout.maximumWidth: 128
            Layout.minimumWidth: 56
            font.pixelSize: 11
            model: cond.operators.map(o => cond.text(o[1], "label", o[2]))
            currentIndex: cond.operators.findIndex(o => o[0] === cond.view.op)
            onActivated: i => cond.edit("op", cond.operators[i][0])
        }
        FieldChrome {
            topPadding: 4; bottomPadding: 4
            objectName: "conditionValue"
            visible: !cond.view.ext && cond.view.takesValue
            Layout.preferredWidth: 130
            Layout.fillWidth: true
            Layout.maximumWidth: 130
            Layout.minimumWidth: 56
            font.pixelSize: 11
            placeholderText: cond.text("rules_value_placeholder", "label", "text to look for")
            text: cond.view.value
            onTextEdited: cond.edit("value", text)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 30
        spacing: 6
        Symbol { symbol: "arrow.right"; size: 9; color: Brand.tertiaryText }
        TokenDropField {
            objectName: "conditionTemplate"
            Layout.fillWidth: true
            model: cond.model
            opacity: cond.row.enabled !== false ? 1 : 0.55
            placeholderText: cond.text("rules_condition_template", "label", "Name matching files this way")
            text: typeof cond.row.template === "string" ? cond.row.template : ""
            onTextEdited: cond.write(cond.withField("template", text))
            onCommit: {
                // Dropped tokens arrive here; typing is stored as it happens.
                const stored = typeof cond.row.template === "string" ? cond.row.template : ""
                if (text !== stored) cond.write(cond.withField("template", text))
            }
        }
        GlyphButton { text: "\u25B2"; enabled: cond.rowIndex > 0; Accessible.name: cond.text("rules_condition_up", "button", "Move up"); onClicked: cond.model.moveSubrule(cond.classKey, cond.rowIndex, -1) }
        GlyphButton { text: "\u25BC"; enabled: !cond.last; Accessible.name: cond.text("rules_condition_down", "button", "Move down"); onClicked: cond.model.moveSubrule(cond.classKey, cond.rowIndex, 1) }
        GlyphButton {
            text: "\u2715"
            Accessible.name: cond.text("rules_condition_remove", "button", "Remove")
            onClicked: {
                const list = cond.model.subrules(cond.classKey)
                list.splice(cond.rowIndex, 1)
                cond.model.setSubrules(cond.classKey, list)
            }
        }
    }
    Text {
        visible: cond.example !== ""
        Layout.leftMargin: 30
        text: cond.example
        font.family: Brand.monoFamily; font.pixelSize: 11; color: Brand.tertiaryText
        elide: Text.ElideMiddle
        Layout.fillWidth: true
    }
}
