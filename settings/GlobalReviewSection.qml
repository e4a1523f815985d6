import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The review triggers every task shares: each on or off, and while on, its
// tag colour and where the review mark goes.
ColumnLayout {
    id: section
    objectName: "globalReview"
    required property var settings
    readonly property var model: settings.model
    readonly property var pane: settings.pane
    readonly property var triggers: [
        ["undated", "review_undated_enabled"], ["locked", "review_locked_enabled"],
        ["duplicate", "review_duplicate_enabled"], ["damaged", "review_damaged_enabled"],
        ["non_english", "review_non_english_enabled"], ["sensitive", "review_sensitive_enabled"]
    ]
    readonly property var colours: [
        ["review_tag_color_none", ""], ["review_tag_color_red", "red"], ["review_tag_color_orange", "orange"],
        ["review_tag_color_yellow", "yellow"], ["review_tag_color_green", "green"], ["review_tag_color_blue", "blue"],
        ["review_tag_color_purple", "purple"], ["review_tag_color_gray", "gray"]
    ]
    function label(key, fallback) { pane.reviewCopy; return pane.reviewLabel(key, fallback) }
    spacing: 8

    ColumnLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 2
        spacing: 3
        Text { text: section.label("review_triggers_heading", "Review triggers"); font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
        Text {
            readonly property string help: { section.pane.reviewCopy; return section.pane.reviewNote("review_triggers_help") }
            visible: help !== ""
            Layout.fillWidth: true
            text: help
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Brand.secondaryText
        }
    }

    Repeater {
        model: section.triggers
        delegate: SettingsBox {
            id: box
            required property var modelData
            readonly property string trigger: modelData[0]
            readonly property bool enabled_: { section.model.values; return section.model.globalTriggerBool(trigger, "enabled") }
            objectName: "trigger_" + trigger
            Layout.fillWidth: true
            on: true
            ColumnLayout {
                spacing: 8
                SwitchRow {
                    Layout.fillWidth: true
                    title: section.label(box.modelData[1], box.trigger)
                    note: { section.pane.reviewCopy; return section.pane.reviewNote(box.modelData[1]) }
                    checked: box.enabled_
                    onToggled: (value) => section.model.changeTrigger(box.trigger, "enabled", value)
                }
                RowLayout {
                    visible: box.enabled_
                    Layout.fillWidth: true
                    Layout.leftMargin: 18
                    Text { text: section.label("review_tag_color", "Tag colour"); font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
                    Item { Layout.fillWidth: true }
                    ComboBox {
                        objectName: "tagColour_" + box.trigger
                        Layout.preferredWidth: 170
                        font.pixelSize: 12
                        model: section.colours.map(c => section.label(c[0], c[1]))
                        currentIndex: { section.model.values; const v = section.model.globalTriggerString(box.trigger, "tag_color"); return section.colours.findIndex(c => c[1] === v) }
                        Accessible.name: section.label("review_tag_color", "Tag colour")
                        onActivated: (index) => section.model.changeTrigger(box.trigger, "tag_color", section.colours[index][1])
                    }
                }
                ColumnLayout {
                    visible: box.enabled_
                    Layout.leftMargin: 18
                    spacing: 6
                    Repeater {
                        model: [["token_front", "review_trigger_front"], ["token_end", "review_trigger_end"], ["catalogue", "review_trigger_catalogue"]]
                        delegate: CheckBox {
                            required property var modelData
                            objectName: "option_" + box.trigger + "_" + modelData[0]
                            text: section.label(modelData[1], modelData[0])
                            font.pixelSize: 12
                            checked: { section.model.values; return section.model.globalTriggerBool(box.trigger, modelData[0]) }
                            onToggled: section.model.changeTrigger(box.trigger, modelData[0], checked)
                        }
                    }
                }
            }
        }
    }
}
