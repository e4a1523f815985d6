import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// The task's own review triggers: a switch per trigger and, while it is on, its
// tag colour and what else it does to a flagged file. Entries written once stay.
EditorCard {
    id: review
    property PresetsModel model: null
    readonly property var colorKeys: [
        ["review_tag_color_none", ""], ["review_tag_color_red", "red"], ["review_tag_color_orange", "orange"],
        ["review_tag_color_yellow", "yellow"], ["review_tag_color_green", "green"], ["review_tag_color_blue", "blue"],
        ["review_tag_color_purple", "purple"], ["review_tag_color_gray", "gray"]]
    readonly property var triggers: [
        ["undated", "review_undated_enabled"], ["locked", "review_locked_enabled"],
        ["duplicate", "review_duplicate_enabled"], ["damaged", "review_damaged_enabled"],
        ["non_english", "review_non_english_enabled"], ["sensitive", "review_sensitive_enabled"]]
    readonly property var effects: [
        ["token_front", "review_trigger_front"], ["token_end", "review_trigger_end"], ["catalogue", "review_trigger_catalogue"]]

    function text(key, field, fallback) { return model ? model.copyText(key, field, fallback) : fallback }
    function triggerOn(trigger, field) { return model ? (model.values, model.triggerBool(trigger, field)) : false }
    readonly property bool byConfidence: model ? (model.values, model.flag("review_tag_by_confidence")) : false
    readonly property var colourOptions: colorKeys.map(p => {
        const row = model ? model.copyRow(p[0]) : null
        return { text: row ? row.label : p[1], value: p[1] }
    })

    ColumnLayout {
        width: parent.width
        spacing: 14
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text { text: review.text("review_triggers_heading", "label", "Review triggers"); font.pixelSize: 14; font.weight: Font.DemiBold; color: Brand.primaryText }
            Text {
                readonly property string help: review.text("review_triggers_help", "description", "")
                visible: help !== ""
                Layout.fillWidth: true
                text: help; font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap
            }
        }
        Repeater {
            model: review.triggers
            delegate: SettingsBox {
                id: block
                required property var modelData
                readonly property string trigger: modelData[0]
                readonly property bool enabledNow: review.triggerOn(trigger, "enabled")
                objectName: "trigger_" + trigger
                Layout.fillWidth: true
                on: true
                ColumnLayout {
                    spacing: 8
                    SwitchRow {
                        objectName: "triggerSwitch_" + block.trigger
                        Layout.fillWidth: true
                        title: review.text(block.modelData[1], "label", block.trigger)
                        note: review.text(block.modelData[1], "description", "")
                        checked: block.enabledNow
                        onToggled: value => review.model.setTriggerBool(block.trigger, "enabled", value)
                    }
                    PickerRow {
                        visible: block.enabledNow
                        readonly property bool dimmed: block.trigger === "undated" && review.byConfidence
                        opacity: dimmed ? 0.4 : 1
                        enabled: !dimmed
                        pickerName: "tagColour_" + block.trigger
                        label: review.text("review_tag_color", "label", "Tag colour")
                        options: review.colourOptions
                        stored: review.model ? (review.model.values, review.model.triggerString(block.trigger, "tag_color")) : ""
                        // "" is an option of its own (no colour).
                        emptyMeans: ""
                        onPicked: value => review.model.setTriggerString(block.trigger, "tag_color", value)
                    }
                    SwitchRow {
                        objectName: "tagByConfidence"
                        visible: block.enabledNow && block.trigger === "undated"
                        Layout.fillWidth: true
                        Layout.leftMargin: 18
                        title: review.text("review_tag_by_confidence", "label", "Colour by confidence instead")
                        note: review.text("review_tag_by_confidence", "description", "")
                        checked: review.byConfidence
                        onToggled: value => review.model.setFlag("review_tag_by_confidence", value)
                    }
                    ColumnLayout {
                        visible: block.enabledNow
                        Layout.leftMargin: 18
                        spacing: 6
                        Repeater {
                            model: review.effects
                            delegate: TickBox {
                                required property var modelData
                                objectName: "effect_" + block.trigger + "_" + modelData[0]
                                text: review.text(modelData[1], "label", modelData[0])
                                ticked: review.triggerOn(block.trigger, modelData[0])
                                onToggledTo: value => review.model.setTriggerBool(block.trigger, modelData[0], value)
                            }
                        }
                    }
                }
            }
        }
    }
}
