import QtQuick
import Datewright.Ui

// The help card, light or dark with the window. `title` and `example` are shown when set.
Item {
    id: card
    // Ink at a strength, black on the light card, white on the dark one.
    function ink(strength) { return Brand.dark ? Qt.rgba(1, 1, 1, strength) : Qt.rgba(0, 0, 0, strength) }
    readonly property real strong: Brand.dark ? 0.92 : 1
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
        color: Brand.dark ? "#2c2c2e" : "white"
        border.width: 1
        border.color: card.ink(Brand.dark ? 0.16 : 0.12)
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
            color: card.ink(card.strong)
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
                color: card.ink(index === 0 && !card.hasTitle ? card.strong : 0.62)
            }
        }
        Rectangle {
            visible: card.hasExample
            width: Math.min(parent.width, exampleRow.implicitWidth + 16)
            height: exampleRow.implicitHeight + 10
            radius: 5
            color: card.ink(Brand.dark ? 0.08 : 0.06)
            Row {
                id: exampleRow
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                Text { text: "Example: "; font.pixelSize: 11; color: card.ink(0.55) }
                Text { text: card.example; font.pixelSize: 11; font.family: Brand.monoFamily; color: card.ink(card.strong); elide: Text.ElideRight }
            }
        }
    }
}
