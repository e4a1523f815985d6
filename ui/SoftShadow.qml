import QtQuick

// A soft drop shadow behind a rounded rectangle of the parent's size, drawn
// with plain rectangles (no shader), so it shows on every scene-graph backend.
Item {
    id: shadow
    property real radius: 8        // corner radius of the shape
    property real blur: 6          // how far the shadow spreads
    property real offsetY: 2
    property real strength: 0.2    // black opacity at the shape's edge
    anchors.fill: parent
    z: -1
    Repeater {
        model: 8
        Rectangle {
            required property int index
            readonly property real grow: shadow.blur * (index + 1) / 8
            x: -grow / 2
            y: -grow / 2 + shadow.offsetY
            width: shadow.width + grow
            height: shadow.height + grow
            radius: shadow.radius + grow / 2
            color: Qt.rgba(0, 0, 0, shadow.strength * 0.35 / 8)
        }
    }
}
