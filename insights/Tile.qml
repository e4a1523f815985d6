import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// One headline total: the figure in the brand gradient over its caption.
Rectangle {
    id: tile
    property string value
    property string label

    implicitHeight: column.implicitHeight + 28
    radius: 14
    color: Brand.surface
    border.width: 1
    border.color: Brand.hairline
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: figure.shown + " " + tile.label

    Ramp { x: 8; y: 1; width: parent.width - 16; height: 2; opacity: 0.9; radius: 1 }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 14 }
        spacing: 3
        // The figure, filled with the brand gradient.
        Canvas {
            id: figure
            objectName: "tileValue"
            readonly property string shown: tile.value === "" ? "0" : tile.value
            readonly property string fontSpec: "bold 24px \"" + Brand.serifFamily + "\""
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            onShownChanged: requestPaint()
            onWidthChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.font = fontSpec
                const w = Math.max(1, Math.min(width, ctx.measureText(shown).width))
                const g = ctx.createLinearGradient(0, 0, w, 0)
                const colors = Brand.rampColors
                for (let i = 0; i < colors.length; ++i)
                    g.addColorStop(i / (colors.length - 1), colors[i])
                ctx.fillStyle = g
                ctx.textBaseline = "alphabetic"
                ctx.fillText(shown, 0, 24)
            }
        }
        Text {
            Layout.fillWidth: true
            text: tile.label
            font.pixelSize: 13
            color: Brand.secondaryText
            wrapMode: Text.WordWrap
        }
    }
}
