import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The quick action's sheet: how many items arrived and which task names them.
// It only chooses; the caller removes it.
SheetFrame {
    id: dateify

    property var paths: []
    property var presets: []            // Preset values, in the caller's order
    property var defaultPreset: null    // the caller's active task, or null
    property var picked: null

    signal confirmedTask(var task)

    readonly property var effective: picked ? picked : (defaultPreset ? defaultPreset : (presets.length > 0 ? presets[0] : null))
    readonly property int effectiveIndex: {
        if (!effective) return -1
        for (let i = 0; i < presets.length; ++i)
            if (presets[i].name === effective.name) return i
        return -1
    }

    Component.onCompleted: picked = defaultPreset ? defaultPreset : (presets.length > 0 ? presets[0] : null)

    symbol: "wand.and.stars"
    tint: Brand.magenta
    title: "Dateify " + paths.length + " item" + (paths.length === 1 ? "" : "s")
    subtitle: "Which task should name and date them?"
    confirmText: "Use this task"
    confirmEnabled: effective !== null
    onConfirmed: confirmedTask(effective)

    ColumnLayout {
        width: parent.width
        spacing: 12
        Text { text: "Task"; font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
        ComboBox {
            id: picker
            objectName: "taskPicker"
            Layout.fillWidth: true
            model: dateify.presets.map(p => p.name)
            currentIndex: dateify.effectiveIndex
            onActivated: (i) => dateify.picked = dateify.presets[i]
            Accessible.name: "Task"
        }
        Text {
            objectName: "taskDescription"
            Layout.fillWidth: true
            visible: !!dateify.effective && dateify.effective.description !== ""
            text: dateify.effective ? dateify.effective.description : ""
            font.pixelSize: 12
            color: Brand.secondaryText
            wrapMode: Text.Wrap
        }
    }
}
