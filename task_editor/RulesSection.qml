import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// One rule row per file class, in the runs the engine lists them in, each with its
// own template, token palette and conditions. Writes go through the model's rule
// accessors; the class buffers are read once, when the section is shown.
EditorCard {
    id: rules
    property PresetsModel model: null
    property var texts: ({})
    property var switches: ({})
    property string openPalette: ""
    property string filter: ""
    property bool showNever: false
    // Palettes and conditions sit under the class fields; on a narrow editor they
    // keep a small indent so their controls fit.
    readonly property real nestedIndent: width > 820 ? 254 : 24

    function text(key, field, fallback) { return model ? model.copyText(key, field, fallback) : fallback }
    function setText(key, value) { const t = Object.assign({}, texts); t[key] = value; texts = t }
    function setSwitch(key, value) { const s = Object.assign({}, switches); s[key] = value; switches = s }
    function enabledOf(key) { const e = model.ruleEntry(key); return e.enabled === true }
    function commit(key) {
        model.setRule(key, texts[key] || "")
        setSwitch(key, enabledOf(key))
    }
    function example(templ) {
        const trimmed = templ.replace(/^[ \t]+|[ \t]+$/g, "")
        return trimmed === "" ? "" : (TokenCatalog.examples, TokenCatalog.exampleFilename(trimmed))
    }
    function insert(name, key) {
        setText(key, TokenTools.appendToken(name, texts[key] || "", model.tokenSeparator))
        commit(key)
    }
    function fallthrough(key) {
        const own = (texts[key] || "").replace(/^[ \t]+|[ \t]+$/g, "")
        return own !== "" ? own : model.string("file_template")
    }

    Component.onCompleted: {
        if (!model) return
        const t = {}, s = {}
        for (const c of model.classes) {
            const e = model.ruleEntry(c.key)
            t[c.key] = typeof e.template === "string" ? e.template : ""
            s[c.key] = e.enabled === true
        }
        texts = t
        switches = s
    }

    ColumnLayout {
        width: parent.width
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: rules.text("rules_intro", "description",
                             "Name each kind of file its own way. A class with no rule uses the filename template above. The engine tries these in the order shown.")
            font.pixelSize: 12
            color: Brand.secondaryText
            wrapMode: Text.Wrap
        }
        Repeater {
            model: rules.model ? (rules.model.classes, TokenTools.classRuns(rules.model)) : []
            delegate: ColumnLayout {
                id: run
                required property var modelData
                Layout.fillWidth: true
                spacing: 6
                Text {
                    visible: run.modelData.name !== ""
                    Layout.topMargin: 4
                    text: run.modelData.name.toUpperCase()
                    font.pixelSize: 11; font.weight: Font.DemiBold
                    color: Brand.tertiaryText
                    Accessible.role: Accessible.Heading
                }
                Repeater {
                    model: run.modelData.classes
                    delegate: ColumnLayout {
                        id: classItem
                        required property var modelData
                        readonly property string key: modelData.key
                        Layout.fillWidth: true
                        spacing: 6
                        RuleRow {
                            Layout.fillWidth: true
                            fileClass: classItem.modelData
                            model: rules.model
                            placeholder: rules.text("rules_placeholder", "label", "Inherit the filename template")
                            addLabel: rules.text("rules_add_condition", "button", "Add a condition")
                            tokensLabel: rules.text("rules_tokens_button", "button", "Tokens")
                            paletteOpen: rules.openPalette === classItem.key
                            enabledShown: rules.switches[classItem.key] === true
                            templateText: rules.texts[classItem.key] || ""
                            example: rules.example(rules.texts[classItem.key] || "")
                            onEdited: value => rules.setText(classItem.key, value)
                            onCommitted: rules.commit(classItem.key)
                            onToggledRule: on => { rules.setSwitch(classItem.key, on); rules.model.setRuleEnabled(classItem.key, on) }
                            onTokensPressed: { rules.openPalette = rules.openPalette === classItem.key ? "" : classItem.key; rules.filter = "" }
                            onAddPressed: rules.model.addSubrule(classItem.key, TokenTools.firstToken(rules.model, classItem.key))
                        }
                        Loader {
                            Layout.fillWidth: true
                            Layout.leftMargin: rules.nestedIndent
                            active: rules.openPalette === classItem.key
                            visible: active
                            sourceComponent: classPalette
                            property string classKey: classItem.key
                            property string classLabel: classItem.modelData.label
                        }
                        ColumnLayout {
                            id: conditions
                            readonly property var list: rules.model ? (rules.model.values, rules.model.subrules(classItem.key)) : []
                            visible: list.length > 0
                            Layout.fillWidth: true
                            Layout.leftMargin: rules.nestedIndent
                            Layout.bottomMargin: 4
                            spacing: 6
                            Repeater {
                                model: conditions.list
                                delegate: ConditionRow {
                                    required property var modelData
                                    required property int index
                                    Layout.fillWidth: true
                                    model: rules.model
                                    classKey: classItem.key
                                    row: modelData
                                    rowIndex: index
                                    last: index === conditions.list.length - 1
                                    tokens: TokenTools.fittingTokens(rules.model, classItem.key)
                                    example: rules.example(typeof modelData.template === "string" ? modelData.template : "")
                                }
                            }
                            RowLayout {
                                Layout.leftMargin: 4
                                spacing: 8
                                Text {
                                    text: rules.text("rules_otherwise", "label", "anything else of this kind")
                                    font.pixelSize: 11; font.italic: true; color: Brand.tertiaryText
                                }
                                Symbol { symbol: "arrow.right"; size: 9; color: Brand.tertiaryText }
                                Text {
                                    Layout.fillWidth: true
                                    text: (rules.model.values, rules.fallthrough(classItem.key))
                                    font.family: Brand.monoFamily; font.pixelSize: 11; color: Brand.tertiaryText
                                    elide: Text.ElideMiddle
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: classPalette
        Rectangle {
            id: panel
            readonly property string classKey: parent ? parent.classKey : ""
            readonly property var tiers: rules.model ? (rules.model.groups, TokenTools.tiers(rules.model, classKey, rules.filter)) : ({})
            implicitHeight: body.implicitHeight + 24
            radius: 10
            color: Brand.withAlpha(Brand.surface, 0.6)
            border.width: 1
            border.color: Brand.hairline
            ColumnLayout {
                id: body
                x: 12; y: 12
                width: panel.width - 24
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: rules.text("rules_tokens_heading", "description", "Tokens for {class}").split("{class}").join(panel.parent ? panel.parent.classLabel : "")
                        font.pixelSize: 12; font.weight: Font.DemiBold; color: Brand.primaryText
                    }
                    Item { Layout.fillWidth: true }
                    FieldChrome {
                        topPadding: 4; bottomPadding: 4
                        Layout.preferredWidth: 150
                        font.pixelSize: 11
                        placeholderText: rules.text("naming_filter_placeholder", "label", "Filter")
                        text: rules.filter
                        onTextEdited: rules.filter = text
                    }
                }
                Repeater {
                    model: [["forClass", "rules_tier_class", "This class"], ["everyFile", "rules_tier_every", "Every file"]]
                    delegate: ColumnLayout {
                        required property var modelData
                        readonly property var list: panel.tiers[modelData[0]] || []
                        visible: list.length > 0
                        Layout.fillWidth: true
                        spacing: 6
                        RowLayout {
                            spacing: 6
                            Text { text: rules.text(modelData[1], "label", modelData[2]); font.pixelSize: 11; font.weight: Font.DemiBold; color: Brand.secondaryText }
                            Text { readonly property string note: rules.text(modelData[1], "description", ""); visible: note !== ""; text: note; font.pixelSize: 11; color: Brand.tertiaryText }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 6
                            Repeater {
                                model: parent.parent.list
                                delegate: TokenChip {
                                    required property var modelData
                                    token: modelData
                                    onTapped: rules.insert(modelData.name, panel.classKey)
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "showNever"
                    readonly property var never: panel.tiers.never || []
                    visible: never.length > 0
                    font.pixelSize: 11
                    color: Brand.accent
                    TapHandler { onTapped: rules.showNever = !rules.showNever }
                    text: rules.showNever ? rules.text("rules_tier_never_hide", "button", "Hide what cannot fill in here")
                                          : rules.text("rules_tier_never_show", "button", "Show what cannot fill in here")
                }
                Flow {
                    visible: rules.showNever && (panel.tiers.never || []).length > 0
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: panel.tiers.never || []
                        delegate: TokenChip {
                            required property var modelData
                            required property int index
                            token: modelData
                            struck: true
                            reason: panel.tiers.reasons[index]
                        }
                    }
                }
            }
        }
    }
}
