import QtQuick
import Datewright.Ui

// One watched folder in the tray's sub-pane: name and badge, path, the drop's
// status line or the folder's task and cloud note, a pause or resume button,
// and a drop target that files into this folder.
Card {
    id: card
    objectName: "panelFolderRow"

    property var folder: ({})
    property var controller: null
    // The status line of a drop into this folder; "" for none.
    property string dropStatus: ""
    property bool targeted: false

    opacity: folder.enabled ? 1 : 0.7
    implicitWidth: 300
    implicitHeight: Math.max(texts.height, tile.height) + 20

    function fileUrls(urls) {
        const out = []
        for (let i = 0; i < urls.length; ++i)
            if (String(urls[i]).startsWith("file:"))
                out.push(urls[i])
        return out
    }

    IconTile { id: tile; x: 10; y: 10; systemName: "folder"; muted: true }
    Column {
        id: texts
        x: tile.x + tile.width + 10
        y: 10
        width: card.width - x - 10 - (pause.visible ? pause.width + 10 : 0)
        spacing: 2
        Row {
            spacing: 6
            Text {
                objectName: "folderName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, texts.width - badge.width - 6)
                text: card.folder.name
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Brand.primaryText
                elide: Text.ElideRight
            }
            Rectangle {
                id: badge
                readonly property color tone: card.folder.secondaryBadge ? Brand.secondaryText : card.folder.badgeColor
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 10
                height: badgeText.implicitHeight + 3
                radius: height / 2
                color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                Text {
                    id: badgeText
                    objectName: "folderBadge"
                    anchors.centerIn: parent
                    text: card.folder.badgeText
                    font.pixelSize: 9
                    font.bold: true
                    color: parent.tone
                }
            }
        }
        Text {
            width: texts.width
            text: card.folder.shortPath
            font.family: "monospace"
            font.pixelSize: 11
            color: Brand.secondaryText
            elide: Text.ElideMiddle
        }
        Text {
            objectName: "dropStatus"
            visible: card.dropStatus !== ""
            width: texts.width
            text: card.dropStatus
            font.pixelSize: 10
            font.weight: Font.Medium
            color: Brand.accent
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "folderTask"
            visible: card.dropStatus === "" && card.folder.preset !== ""
            width: texts.width
            text: card.folder.preset
            font.pixelSize: 10
            color: Brand.secondaryText
            elide: Text.ElideRight
        }
        Text {
            objectName: "cloudNote"
            visible: card.dropStatus === "" && card.folder.cloudNote !== ""
            width: texts.width
            text: card.folder.cloudNote
            font.pixelSize: 10
            color: Brand.secondaryText
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: pause
        objectName: "pauseButton"
        visible: card.folder.exists
        x: card.width - width - 10
        y: 10
        width: 18
        height: 18
        Accessible.role: Accessible.Button
        Accessible.name: (card.folder.enabled ? "Pause watching " : "Resume watching ") + card.folder.name
        Symbol {
            objectName: "pauseSymbol"
            anchors.centerIn: parent
            symbol: card.folder.enabled ? "pause.fill" : "play.fill"
            size: 10
            color: Brand.secondaryText
        }
        TapHandler {
            onTapped: card.controller.startSetEnabled(card.folder.path, !card.folder.enabled)
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: card.targeted
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: Brand.accent
    }
    DropArea {
        anchors.fill: parent
        onEntered: (drag) => {
            const ok = card.folder.exists && card.fileUrls(drag.urls).length > 0
            card.targeted = ok
            drag.accepted = ok
        }
        onExited: card.targeted = false
        onDropped: (drop) => {
            card.targeted = false
            const urls = card.fileUrls(drop.urls)
            if (!card.folder.exists || urls.length === 0) {
                drop.accepted = false
                return
            }
            card.controller.dropOnFolder(card.folder.path, urls)
            drop.accepted = true
        }
    }
}
