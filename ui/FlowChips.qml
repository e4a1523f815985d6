import QtQuick
import Datewright.Ui

// A task's chips in lines that wrap.
WrapLayout {
    id: flow
    property var chips: []
    spacing: 6
    Accessible.role: Accessible.Grouping
    Repeater {
        model: flow.chips
        Chip {
            required property string modelData
            chipText: modelData
            mono: modelData.indexOf("{") >= 0
        }
    }
}
