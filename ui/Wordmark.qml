import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The small logo line: the tile and the product name.
Item {
    id: mark

    implicitHeight: row.implicitHeight + 14
    implicitWidth: row.implicitWidth + 32

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        spacing: 9

        Image {
            id: tile
            objectName: "wordmarkTile"
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            source: Brand.dark ? "images/TileWhite.png" : "images/TileGradient.png"
            sourceSize: Qt.size(52, 52)
            smooth: true
            mipmap: true
            visible: status === Image.Ready
        }
        Label {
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
