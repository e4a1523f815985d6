import QtQuick
import QtQuick.Layouts

// The small logo line: the tile and the product name.
Item {
    id: mark

    implicitHeight: row.implicitHeight + 14
    implicitWidth: row.implicitWidth + 32

    // The tile image for a tile name, or "" when the application has none.
    function tile(name) {
        return name === "TileWhite" || name === "TileGradient" ? "images/" + name + ".png" : ""
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        spacing: 9

        Item {
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            visible: tileImage.status === Image.Ready
            Image {
                id: tileImage
                objectName: "wordmarkTile"
                anchors.fill: parent
                source: mark.tile(Brand.dark ? "TileWhite" : "TileGradient")
                sourceSize: Qt.size(52, 52)
                smooth: true
                mipmap: true
            }
        }
        Text {
            text: "Datewright"
            font.family: Brand.serifFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Brand.dark ? Brand.primaryText : Brand.navy
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
