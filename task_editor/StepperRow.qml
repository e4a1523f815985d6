import QtQuick
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Task_editor

// A label, a flexible space and a stepper over [from, to] in steps of one. A
// stored value outside the range is shown as it is; each step writes a value
// inside the range.
RowLayout {
    id: row
    property string label
    property int value: 0
    property int from: 1
    property int to: 100
    property string unit: ""
    property real valueWidth: 56
    signal stepped(int value)
    spacing: 14

    function step(by) {
        const v = Math.min(row.to, Math.max(row.from, row.value + by))
        row.stepped(v)
    }

    Text { text: row.label; font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
    Item { Layout.fillWidth: true }
    Text {
        objectName: "stepperValue"
        Layout.preferredWidth: row.valueWidth
        horizontalAlignment: Text.AlignRight
        text: row.value + row.unit
        font.family: Brand.monoFamily; font.pixelSize: 12
        color: Brand.primaryText
    }
    Row {
        spacing: 0
        GlyphButton {
            objectName: "stepDown"
            text: "\u2212"
            enabled: row.value > row.from
            Accessible.name: "Decrease " + row.label
            onClicked: row.step(-1)
        }
        GlyphButton {
            objectName: "stepUp"
            text: "+"
            enabled: row.value < row.to
            Accessible.name: "Increase " + row.label
            onClicked: row.step(1)
        }
    }
}
