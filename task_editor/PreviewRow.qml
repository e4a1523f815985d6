import QtQuick
import Datewright.Ui

// One row of the catalogue preview: a cell per entry, hairlines between them.
Row {
    id: row
    property var cells: []
    property bool header: false
    Repeater {
        model: row.cells
        delegate: Row {
            required property int index
            required property string modelData
            Text {
                width: Math.max(96, implicitWidth)
                leftPadding: 10; rightPadding: 10; topPadding: 7; bottomPadding: 7
                text: modelData
                font.pixelSize: 12
                font.weight: row.header ? Font.DemiBold : Font.Normal
                color: row.header ? Brand.primaryText : Brand.secondaryText
            }
            Rectangle { visible: index < row.cells.length - 1; width: 1; height: parent.height; color: Brand.hairline }
        }
    }
}
