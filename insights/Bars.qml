import QtQuick
import Datewright.Ui

// The activity series as a smooth line over a shaded area, scaled to its
// largest value; too short a series says so instead.
Item {
    id: bars
    property var points: []

    readonly property int topValue: Math.max(1, ...points.map(p => p.value), 1)
    readonly property string summary: {
        if (points.length === 0)
            return ""
        let s = "Chart, " + points.length + " points from " + points[0].label + " to " + points[points.length - 1].label + "."
        let busiest = 0
        for (let i = 1; i < points.length; ++i)
            if (points[i].value > points[busiest].value)
                busiest = i
        if (points[busiest].value > 0)
            s += " Busiest: " + points[busiest].label + ", " + points[busiest].value + "."
        return s
    }
    // Every k-th point is labelled, and always the last.
    readonly property int stride: Math.max(1, Math.ceil(points.length / 12))

    implicitHeight: points.length < 2 ? tooFew.implicitHeight + 48 : 150

    Text {
        id: tooFew
        objectName: "barsTooFew"
        visible: bars.points.length < 2
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: Brand.secondaryText
        text: "Not enough history yet, this fills in as you use Datewright."
    }

    Canvas {
        id: chart
        objectName: "barsChart"
        visible: bars.points.length >= 2
        anchors.fill: parent
        Accessible.role: Accessible.Chart
        Accessible.name: bars.summary
        property color label: Brand.secondaryText
        property color hairline: Brand.hairline
        onLabelChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        Connections { target: bars; function onPointsChanged() { chart.requestPaint() } }
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const pts = bars.points, n = pts.length
            if (n < 2)
                return
            const W = width, H = height, top = bars.topValue
            const s = (W - 26 - 8) / (n - 1), P = H - 10 - 22
            const x = i => 26 + i * s
            const y = v => 10 + P * (1 - v / top)
            const curve = () => {
                ctx.moveTo(x(0), y(pts[0].value))
                for (let i = 1; i < n; ++i) {
                    const m = (x(i - 1) + x(i)) / 2
                    ctx.bezierCurveTo(m, y(pts[i - 1].value), m, y(pts[i].value), x(i), y(pts[i].value))
                }
            }
            // Grid and its values.
            ctx.font = "10px sans-serif"
            ctx.textAlign = "center"
            ctx.textBaseline = "middle"
            for (const v of [0, Math.floor(top / 2), top]) {
                ctx.strokeStyle = hairline
                ctx.lineWidth = 1
                ctx.beginPath()
                ctx.moveTo(26, y(v))
                ctx.lineTo(W, y(v))
                ctx.stroke()
                ctx.fillStyle = label
                ctx.fillText(String(v), 10, y(v))
            }
            // Area.
            const area = ctx.createLinearGradient(0, 0, 0, H)
            area.addColorStop(0, Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.32))
            area.addColorStop(0.5, Qt.rgba(Brand.pink.r, Brand.pink.g, Brand.pink.b, 0.13))
            area.addColorStop(1, Qt.rgba(Brand.amber.r, Brand.amber.g, Brand.amber.b, 0.02))
            ctx.beginPath()
            curve()
            ctx.lineTo(x(n - 1), H - 22)
            ctx.lineTo(26, H - 22)
            ctx.closePath()
            ctx.fillStyle = area
            ctx.fill()
            // Line.
            const line = ctx.createLinearGradient(26, 0, W - 8, 0)
            const colors = Brand.rampColors
            for (let i = 0; i < colors.length; ++i)
                line.addColorStop(i / (colors.length - 1), colors[i])
            ctx.beginPath()
            curve()
            ctx.strokeStyle = line
            ctx.lineWidth = 2.5
            ctx.lineCap = "round"
            ctx.lineJoin = "round"
            ctx.stroke()
            // Period labels.
            ctx.font = "10px sans-serif"
            ctx.fillStyle = label
            for (let i = 0; i < n; ++i)
                if (i % bars.stride === 0 || i === n - 1)
                    ctx.fillText(pts[i].label, x(i), H - 6)
        }
    }
}
