import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Verify

// The archive check: a folder already filed is re-read for wrong or missing
// dates. Nothing is renamed or moved; the pane only reads and shows files.
Item {
    id: pane

    // The folder to check as soon as the pane is shown; "" starts with the drop zone.
    property string initialPath: ""
    // The pane's own model; a test may hand in one of its own.
    property VerifyModel model: VerifyModel {}

    readonly property bool hasPaths: model.paths.length > 0
    readonly property bool scanning: model.phase === "scanning"
    readonly property bool finished: model.phase === "ready" || model.phase === "cancelled"

    function lastComponent(path) {
        const trimmed = path.length > 1 && path.endsWith("/") ? path.substring(0, path.length - 1) : path
        const at = trimmed.lastIndexOf("/")
        return at < 0 ? trimmed : trimmed.substring(at + 1)
    }
    function parentOf(path) {
        const trimmed = path.length > 1 && path.endsWith("/") ? path.substring(0, path.length - 1) : path
        const at = trimmed.lastIndexOf("/")
        return at < 0 ? "" : trimmed.substring(0, at)
    }
    function files(n) { return n + (n === 1 ? " file" : " files") }

    Component.onCompleted: if (initialPath !== "" && model.paths.length === 0) model.check([initialPath])

    Rectangle { anchors.fill: parent; color: Brand.windowBackground }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroll
            objectName: "verifyScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: column
                x: 26
                width: scroll.availableWidth - 52
                spacing: 0

                FileDropZone {
                    objectName: "dropZone"
                    visible: !pane.hasPaths
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    Layout.preferredHeight: Math.max(implicitHeight, 220)
                    title: "Drop an archive folder here"
                    subtitle: "Nothing here is ever renamed or moved."
                    showChooseButtons: true
                    accept: (paths) => { if (paths.length > 0) pane.model.check(paths) }
                }

                // What is being checked.
                GroupLabel { visible: pane.hasPaths; text: "Checking"; Layout.fillWidth: true }
                Card {
                    objectName: "loadedCard"
                    visible: pane.hasPaths
                    Layout.fillWidth: true
                    implicitHeight: loadedColumn.implicitHeight
                    ColumnLayout {
                        id: loadedColumn
                        width: parent.width
                        spacing: 0
                        Repeater {
                            model: pane.model.paths
                            ColumnLayout {
                                required property string modelData
                                required property int index
                                Layout.fillWidth: true
                                spacing: 0
                                RowLayout {
                                    objectName: "loadedRow"
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 16; Layout.rightMargin: 16
                                    Layout.topMargin: 10; Layout.bottomMargin: 10
                                    spacing: 8
                                    Symbol { symbol: "folder"; color: Brand.accent; size: 13; Accessible.ignored: true }
                                    Text {
                                        objectName: "loadedName"
                                        text: pane.lastComponent(modelData)
                                        font.pixelSize: 13
                                        color: Brand.primaryText
                                    }
                                    Item { Layout.fillWidth: true }
                                    Text {
                                        objectName: "loadedParent"
                                        Layout.maximumWidth: loadedColumn.width * 0.6
                                        text: pane.parentOf(modelData)
                                        font.pixelSize: 11
                                        color: Brand.tertiaryText
                                        elide: Text.ElideLeft
                                        maximumLineCount: 1
                                    }
                                }
                                Rectangle {
                                    visible: modelData !== pane.model.paths[pane.model.paths.length - 1]
                                    Layout.fillWidth: true
                                    implicitHeight: 1
                                    color: Brand.hairline
                                }
                            }
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.hairline }
                        SecondaryButton {
                            objectName: "checkAnotherButton"
                            Layout.alignment: Qt.AlignRight
                            Layout.rightMargin: 16
                            Layout.topMargin: 8; Layout.bottomMargin: 8
                            text: "Check a Different Folder"
                            fontSize: 12
                            onClicked: pane.model.clear()
                        }
                    }
                }

                // The flagged files.
                RowLayout {
                    visible: pane.hasPaths && pane.model.itemCount > 0
                    Layout.fillWidth: true
                    GroupLabel { text: "Flagged" }
                    Item { Layout.fillWidth: true }
                    Rectangle {
                        objectName: "flaggedBadge"
                        Layout.topMargin: 12
                        radius: height / 2
                        color: Brand.coral
                        implicitWidth: badgeText.implicitWidth + 18
                        implicitHeight: badgeText.implicitHeight + 6
                        Text {
                            id: badgeText
                            objectName: "flaggedBadgeText"
                            anchors.centerIn: parent
                            text: pane.model.itemCount + " of " + pane.model.scanned
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                    }
                }
                Card {
                    objectName: "resultsCard"
                    visible: pane.hasPaths && pane.model.itemCount > 0
                    Layout.fillWidth: true
                    implicitHeight: resultsColumn.implicitHeight
                    ColumnLayout {
                        id: resultsColumn
                        width: parent.width
                        spacing: 0
                        Repeater {
                            model: pane.model.items
                            ColumnLayout {
                                required property var item
                                required property int index
                                Layout.fillWidth: true
                                spacing: 0
                                VerifyRow {
                                    objectName: "verifyRow"
                                    Layout.fillWidth: true
                                    item: parent.item
                                    reveal: (path) => pane.model.reveal(path)
                                }
                                Rectangle {
                                    visible: index < pane.model.itemCount - 1
                                    Layout.fillWidth: true
                                    implicitHeight: 1
                                    color: Brand.hairline
                                }
                            }
                        }
                    }
                }

                // Nothing flagged.
                GroupLabel {
                    visible: pane.hasPaths && pane.model.itemCount === 0 && pane.finished
                    text: "Flagged"
                    Layout.fillWidth: true
                }
                Card {
                    objectName: "allClearCard"
                    visible: pane.hasPaths && pane.model.itemCount === 0 && pane.finished
                    Layout.fillWidth: true
                    implicitHeight: allClearText.implicitHeight + 32
                    Text {
                        id: allClearText
                        objectName: "allClearText"
                        x: 16; y: 16
                        width: parent.width - 32
                        text: pane.files(pane.model.scanned) + " checked. Nothing to flag."
                        font.pixelSize: 13
                        color: Brand.secondaryText
                        wrapMode: Text.Wrap
                    }
                }

                // Files that could not be read.
                GroupLabel {
                    visible: pane.hasPaths && pane.model.errors.length > 0
                    text: "Could not be read"
                    Layout.fillWidth: true
                }
                Card {
                    objectName: "unreadableCard"
                    visible: pane.hasPaths && pane.model.errors.length > 0
                    Layout.fillWidth: true
                    implicitHeight: errorColumn.implicitHeight + 32
                    ColumnLayout {
                        id: errorColumn
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 6
                        Repeater {
                            model: pane.model.errors
                            Text {
                                required property string modelData
                                Layout.fillWidth: true
                                text: modelData
                                font.pixelSize: 12
                                color: Brand.secondaryText
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }

                Item { Layout.preferredHeight: 20 }
            }
        }

        // The action bar.
        Rectangle {
            objectName: "actionBar"
            Layout.fillWidth: true
            implicitHeight: bar.implicitHeight + 24
            color: Brand.controlBackground
            Rectangle { anchors.top: parent.top; width: parent.width; height: 1; color: Brand.hairline }
            RowLayout {
                id: bar
                anchors.left: parent.left; anchors.right: parent.right
                anchors.leftMargin: 26; anchors.rightMargin: 26
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                ShimmerText {
                    objectName: "statusShimmer"
                    visible: pane.scanning
                    Layout.fillWidth: true
                    text: pane.model.status
                    font.pixelSize: 12
                }
                Text {
                    objectName: "statusText"
                    visible: !pane.scanning
                    Layout.fillWidth: true
                    text: pane.model.status
                    font.pixelSize: 12
                    color: Brand.secondaryText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Button {
                    objectName: "stopButton"
                    visible: pane.scanning
                    text: "Stop"
                    onClicked: pane.model.stop()
                }
            }
        }
    }
}
