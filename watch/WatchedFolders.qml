import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Watch

// Watched Folders: a drop zone to add folders, the engine's note, and one card
// per watched folder. The engine does the watching; the pane mirrors its list.
Rectangle {
    id: pane
    objectName: "watchedFolders"

    property var rename: null          // the rename model, read by the cards for the chosen task
    property var openTask: null        // function (name)
    property bool dropping: false
    // The pane's own model unless one is given (tests give a scripted one).
    property WatchModel model: null
    property bool loadCatalogs: true
    readonly property WatchModel watchModel: model ? model : ownModel

    color: Brand.windowBackground

    WatchModel { id: ownModel }

    Component.onCompleted: {
        watchModel.startLoad()
        if (loadCatalogs) {
            TokenCatalog.requestLoad()
            ChipCatalog.requestLoad()
        }
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            width: scroller.availableWidth - 52
            x: 26
            spacing: 0

            Item { implicitHeight: 12 }

            // Drop zone
            Rectangle {
                id: dropZone
                objectName: "watchDropZone"
                Layout.fillWidth: true
                implicitHeight: zoneColumn.implicitHeight + 52
                radius: 14
                color: pane.dropping ? Qt.rgba(Brand.magenta.r, Brand.magenta.g, Brand.magenta.b, 0.06) : "transparent"
                border.width: 0

                // The dashed 1.4 pt border, 6 on, 4 off.
                Canvas {
                    id: dash
                    anchors.fill: parent
                    property color stroke: pane.dropping ? Brand.magenta : Brand.hairline
                    onStrokeChanged: requestPaint()
                    onWidthChanged: requestPaint()
                    onHeightChanged: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.strokeStyle = stroke
                        ctx.lineWidth = 1.4
                        ctx.lineCap = "butt"
                        ctx.setLineDash([6 / 1.4, 4 / 1.4])
                        const r = 14, x = 0.7, y = 0.7, w = width - 1.4, h = height - 1.4
                        ctx.beginPath()
                        ctx.roundedRect(x, y, w, h, r, r)
                        ctx.stroke()
                    }
                }

                ColumnLayout {
                    id: zoneColumn
                    anchors.centerIn: parent
                    spacing: 8
                    IconTile { systemName: "eye"; large: true; Layout.alignment: Qt.AlignHCenter; Layout.bottomMargin: 4 }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Drop folders here to watch them"
                        font.pixelSize: 14; font.weight: Font.DemiBold; color: Brand.primaryText
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Only files that arrive after a folder is added are renamed."
                        font.pixelSize: 12; color: Brand.secondaryText
                    }
                    SecondaryButton {
                        objectName: "addFolderButton"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 2
                        text: "Add Folder\u2026"
                        Accessible.description: "Same as dropping a folder here."
                        onClicked: folderDialog.open()
                    }
                }

                DropArea {
                    anchors.fill: parent
                    keys: ["text/uri-list"]
                    onEntered: function (drag) { pane.dropping = drag.hasUrls }
                    onExited: pane.dropping = false
                    onDropped: function (event) {
                        pane.dropping = false
                        event.accept(Qt.CopyAction)
                        pane.acceptDrop(event.urls)
                    }
                }
            }

            // Note line: the last failure, else the engine's message.
            Text {
                objectName: "watchNote"
                Layout.fillWidth: true
                Layout.topMargin: 12
                visible: text !== ""
                text: watchModel.failure !== "" ? watchModel.failure : watchModel.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Brand.secondaryText
            }

            GroupLabel {
                objectName: "watchListLabel"
                Layout.fillWidth: true
                text: watchModel.folderCount === 0 ? "Watch list"
                      : watchModel.folderCount === 1 ? "1 folder" : watchModel.folderCount + " folders"
            }

            Card {
                visible: watchModel.folderCount === 0
                Layout.fillWidth: true
                implicitHeight: emptyText.implicitHeight + 40
                Text {
                    id: emptyText
                    objectName: "watchEmpty"
                    x: 20; y: 20
                    width: parent.width - 40
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: Brand.secondaryText
                    text: watchModel.loaded
                          ? "Nothing is being watched. Add a folder that documents land in, such as where your scanner or your downloads go, and Datewright will rename them as they arrive."
                          : "Reading the watch list\u2026"
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                visible: watchModel.folderCount > 0
                Repeater {
                    model: watchModel.folders
                    delegate: FolderCard {
                        required property var modelData
                        Layout.fillWidth: true
                        folder: modelData
                        model: watchModel
                        rename: pane.rename
                        openTask: pane.openTask
                    }
                }
            }

            Item { implicitHeight: 26 }
        }
    }

    function acceptDrop(urls) {
        // Files and folders alike; the engine decides what it takes.
        const paths = FileKinds.localPaths(urls)
        if (paths.length > 0) watchModel.addPaths(paths)
    }

    FolderDialog {
        id: folderDialog
        title: "Choosing the folder here is also what grants Datewright permission to it."
        acceptLabel: "Watch This Folder"
        onAccepted: {
            const paths = FileKinds.localPaths([selectedFolder])
            if (paths.length > 0) watchModel.addChosen(paths)
        }
    }
}
