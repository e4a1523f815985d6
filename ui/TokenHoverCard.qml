import QtQuick
import Datewright.Ui

// The help card; always light. `title` and `example` are shown when set.
Item {
    id: card
    property string text
    property string title
    property bool hasTitle: false
    property string example
    property bool hasExample: false
    readonly property real wanted: HoverCards.wanted(text, hasTitle ? title : undefined,
                                                     hasExample ? example : undefined, Qt.application.font)
    readonly property var paragraphs: HoverCards.paragraphsOf(text)

    implicitWidth: wanted + 26
    implicitHeight: column.implicitHeight + 22

    SoftShadow { radius: 8; blur: 14; offsetY: 5; strength: 0.28 }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "white"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.12)
    }
    Column {
        id: column
        x: 13
        y: 11
        width: card.wanted
        spacing: 8
        Text {
            visible: card.hasTitle
            width: parent.width
            text: card.title
            font.pixelSize: 13
            font.bold: true
            color: "black"
            wrapMode: Text.Wrap
        }
        Repeater {
            model: card.paragraphs
            Text {
                required property string modelData
                required property int index
                width: column.width
                text: modelData
                textFormat: Text.PlainText
                font.pixelSize: 12
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.round(font.pixelSize * 1.2 + 2)
                wrapMode: Text.Wrap
                color: index === 0 && !card.hasTitle ? "black" : Qt.rgba(0, 0, 0, 0.62)
            }
        }
        Rectangle {
            visible: card.hasExample
            width: Math.min(parent.width, exampleRow.implicitWidth + 16)
            height: exampleRow.implicitHeight + 10
            radius: 5
            color: Qt.rgba(0, 0, 0, 0.06)
            Row {
                id: exampleRow
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                Text { text: "Example: "; font.pixelSize: 11; color: Qt.rgba(0, 0, 0, 0.55) }
                Text { text: card.example; font.pixelSize: 11; font.family: Brand.monoFamily; color: "black"; elide: Text.ElideRight }
            }
        }
    }
}
