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
        // The figure, filled with the brand gradient, wrapping between words
        // when the tile is too narrow for it on one line.
        Canvas {
            id: figure
            objectName: "tileValue"
            readonly property string shown: tile.value === "" ? "0" : tile.value
            readonly property string fontSpec: "bold 24px \"" + Brand.serifFamily + "\""
            readonly property real lineHeight: 30
            readonly property var lines: {
                const out = []
                let line = ""
                for (const word of shown.split(" ")) {
                    const longer = line === "" ? word : line + " " + word
                    if (line !== "" && metrics.advanceWidth(longer) > width) {
                        out.push(line)
                        line = word
                    } else {
                        line = longer
                    }
                }
                out.push(line)
                return out
            }
            Layout.fillWidth: true
            Layout.preferredHeight: lineHeight * lines.length
            onLinesChanged: requestPaint()
            onWidthChanged: requestPaint()
            FontMetrics {
                id: metrics
                font.family: Brand.serifFamily
                font.pixelSize: 24
                font.bold: true
            }
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.font = fontSpec
                let widest = 1
                for (const line of lines)
                    widest = Math.max(widest, ctx.measureText(line).width)
                const g = ctx.createLinearGradient(0, 0, Math.min(width, widest), 0)
                const colors = Brand.rampColors
                for (let i = 0; i < colors.length; ++i)
                    g.addColorStop(i / (colors.length - 1), colors[i])
                ctx.fillStyle = g
                ctx.textBaseline = "alphabetic"
                for (let i = 0; i < lines.length; ++i)
                    ctx.fillText(lines[i], 0, 24 + i * lineHeight)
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
