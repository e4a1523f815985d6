import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// The catalogue preview: a header row of column names over one row of examples,
// each column as wide as its widest cell (at least 96), hairlines between.
Item {
    id: table
    property var header: []
    property var examples: []
    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight

    GridLayout {
        id: grid
        columns: Math.max(1, table.header.length)
        columnSpacing: 0
        rowSpacing: 0
        Repeater {
            model: table.header.concat(table.examples)
            delegate: Text {
                required property int index
                required property string modelData
                readonly property bool inHeader: index < table.header.length
                objectName: inHeader ? "previewHeader_" + index : "previewExample_" + (index - table.header.length)
                Layout.fillWidth: true
                Layout.preferredWidth: Math.max(96, implicitWidth)
                leftPadding: 10; rightPadding: 10; topPadding: 7; bottomPadding: 7
                text: modelData
                font.pixelSize: 12
                font.weight: inHeader ? Font.DemiBold : Font.Normal
                color: inHeader ? Brand.primaryText : Brand.secondaryText
                Rectangle {
                    visible: (parent.index % grid.columns) !== grid.columns - 1
                    anchors.right: parent.right
                    width: 1; height: parent.height
                    color: Brand.hairline
                }
            }
        }
    }
    Rectangle {
        visible: table.header.length > 0
        y: grid.children.length > 0 ? grid.children[0].height : 0
        width: grid.width; height: 1
        color: Brand.hairline
    }
}
