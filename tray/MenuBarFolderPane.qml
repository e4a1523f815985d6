import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The tray's sub-pane beside "Watched folders": the count of active folders,
// then the folders as cards, or what to do when there are none.
Rectangle {
    id: pane
    objectName: "trayFolderPane"

    property var controller: null
    property var model: controller ? controller.model : null
    readonly property var folders: model ? model.folders : []

    width: 320
    implicitHeight: column.implicitHeight
    height: implicitHeight
    color: Brand.windowBackground

    // The edge is drawn over the panel's own ground: a border of the window's
    // root would be blended with the window's white clear colour instead.
    Rectangle { anchors.fill: parent; color: "transparent"; border.width: 1; border.color: Brand.hairline }

    HoverHandler { onHoveredChanged: if (pane.controller) pane.controller.paneHover(hovered) }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 12
            Layout.bottomMargin: 8
            Text {
                text: "WATCHED FOLDERS"
                font.pixelSize: 10
                font.bold: true
                font.letterSpacing: 0.6
                color: Brand.secondaryText
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "activeCount"
                text: pane.folders.length === 0 ? ""
                      : pane.model.activeCount + " of " + pane.folders.length + " active"
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Brand.secondaryText
            }
        }

        ColumnLayout {
            objectName: "emptyState"
            visible: pane.folders.length === 0
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 6
            IconTile { Layout.alignment: Qt.AlignHCenter; systemName: "plus"; large: true }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Nothing watched yet"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Brand.primaryText
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Add a folder from Watched Folders and Datewright files what lands in it, without being opened."
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: Brand.secondaryText
            }
        }

        ScrollView {
            id: scroller
            objectName: "folderList"
            visible: pane.folders.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(340, cards.height + 10)
            clip: true
            contentWidth: availableWidth
            contentHeight: cards.height + 10
            Column {
                id: cards
                x: 10
                width: scroller.availableWidth - 20
                spacing: 8
                Repeater {
                    model: pane.folders
                    delegate: PanelFolderRow {
                        required property var modelData
                        width: cards.width
                        folder: modelData
                        controller: pane.controller
                        dropStatus: pane.model && pane.model.dropStatus[modelData.path] !== undefined
                                    ? pane.model.dropStatus[modelData.path] : ""
                    }
                }
            }
        }
    }
}
