import QtQuick

// A rounded tile holding one symbol.
Item {
    id: tile

    property string systemName
    property bool large: false
    property bool muted: false
    property bool alwaysAI: false

    readonly property real side: large ? 40 : 25
    readonly property real radius: large ? 10 : 6.5
    readonly property bool dark: Brand.dark

    implicitWidth: side
    implicitHeight: side
    Accessible.ignored: true

    Rectangle {
        id: ground
        anchors.fill: parent
        radius: tile.radius
        visible: !tile.muted && !tile.alwaysAI && !tile.dark
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Brand.rampSoftColors[0] }
            GradientStop { position: 0.2; color: Brand.rampSoftColors[1] }
            GradientStop { position: 0.4; color: Brand.rampSoftColors[2] }
            GradientStop { position: 0.6; color: Brand.rampSoftColors[3] }
            GradientStop { position: 0.8; color: Brand.rampSoftColors[4] }
            GradientStop { position: 1; color: Brand.rampSoftColors[5] }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: tile.radius
        visible: !ground.visible
        color: tile.muted ? Brand.withAlpha(Brand.quaternary, tile.dark ? 0.28 : 0.35)
             : tile.alwaysAI ? Brand.withAlpha(Brand.ai, tile.dark ? 0.92 : 0.14)
             : Brand.tileGround
    }

    Item {
        id: glyphBox
        anchors.centerIn: parent
        width: tile.large ? 19 : 13
        height: width
        Symbol {
            anchors.fill: parent
            symbol: tile.systemName
            size: parent.width
            color: tile.muted ? Brand.secondaryText
                 : tile.alwaysAI ? (tile.dark ? "white" : Brand.ai)
                 : tile.dark ? Brand.rampDarkColors[2] : Brand.accent
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: tile.radius
        color: "transparent"
        border.width: 1
        border.color: Brand.hairline
    }
}
