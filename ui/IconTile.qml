import QtQuick
import QtQuick.Controls

// A rounded tile that holds one symbol.
Rectangle {
    id: tile

    property string systemName
    property bool large: false
    property bool muted: false
    property bool alwaysAI: false

    implicitWidth: large ? 40 : 25
    implicitHeight: implicitWidth
    radius: large ? 10 : 6.5
    color: muted ? Brand.tileMuted : Brand.tile
    border.width: 1
    border.color: Brand.hairline

    // The symbol itself comes from the icon table of the interface kit.
    Rectangle {
        anchors.centerIn: parent
        width: tile.large ? 8 : 6
        height: width
        radius: width / 2
        color: tile.muted ? Brand.secondaryText : Brand.navy
        opacity: 0.7
    }
}
