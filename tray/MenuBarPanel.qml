import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// The panel the tray icon opens: the headline, the menu of rows, and the
// face that asks before the icon is turned off. Every row reports to the
// controller; everything shown comes from the panel model.
Rectangle {
    id: panel
    objectName: "trayPanel"

    property var controller: null
    property var model: controller ? controller.model : null
    // "menu" or "confirmOff"; a new panel starts on the menu.
    property string face: "menu"
    readonly property int activeCount: model ? model.activeCount : 0
    readonly property string notice: controller ? controller.notice : ""

    width: 286
    implicitHeight: column.implicitHeight
    height: implicitHeight
    color: Brand.windowBackground
    focus: true

    // The edge is drawn over the panel's own ground: a border of the window's
    // root would be blended with the window's white clear colour instead.
    Rectangle { anchors.fill: parent; color: "transparent"; border.width: 1; border.color: Brand.hairline }

    Keys.onPressed: (event) => { event.accepted = controller ? controller.handleKey(event.key) : false }
    HoverHandler { onHoveredChanged: if (panel.controller) panel.controller.paneHover(hovered) }

    function confirmationNote(n) {
        const kept = n === 0 ? "Datewright keeps running."
                             : "Datewright keeps running and your " + n + " watched folder" + (n === 1 ? "" : "s")
                               + " stay" + (n === 1 ? "s" : "") + " live."
        return kept + " Only the icon goes. Datewright's launcher still opens the window, and Settings, Permissions puts this back."
    }
    function fileUrls(urls) {
        const out = []
        for (let i = 0; i < urls.length; ++i)
            if (String(urls[i]).startsWith("file:"))
                out.push(urls[i])
        return out
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        // The notice after the icon was turned off without its setting saved.
        ColumnLayout {
            visible: panel.notice !== ""
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 8
            Text {
                objectName: "trayNotice"
                Layout.fillWidth: true
                text: panel.notice
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Brand.primaryText
            }
            SecondaryButton {
                objectName: "noticeOk"
                text: "OK"
                onClicked: panel.controller.clearNotice()
            }
        }

        // Menu face
        ColumnLayout {
            visible: panel.notice === "" && panel.face === "menu"
            Layout.fillWidth: true
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 10
                IconTile { systemName: "eye" }
                ColumnLayout {
                    spacing: 1
                    Text {
                        text: "Datewright"
                        font.family: Brand.serifFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Brand.primaryText
                    }
                    Text {
                        objectName: "trayHeadline"
                        text: panel.model ? panel.model.headline : ""
                        font.pixelSize: 11
                        color: Brand.secondaryText
                    }
                }
                Item { Layout.fillWidth: true }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 6
                spacing: 1
                PanelMenuRow {
                    id: disclose
                    objectName: "discloseRow"
                    icon: "folder"
                    label: "Watched folders"
                    value: panel.activeCount + " of " + (panel.model ? panel.model.folders.length : 0)
                    chevron: true
                    highlighted: panel.model ? panel.model.subpaneOpen : false
                    onClicked: panel.controller.discloseClicked()
                    onHoveringChanged: panel.controller.discloseHover(hovering)

                    // Where the sub-pane is anchored, in the panel's own coordinates.
                    function report() {
                        if (!panel.model || width <= 0)
                            return
                        const p = mapToItem(panel, 0, 0)
                        panel.model.discloseFrame = Qt.rect(p.x, p.y, width, height)
                    }
                    onXChanged: report()
                    onYChanged: report()
                    onWidthChanged: report()
                    onHeightChanged: report()
                    Component.onCompleted: report()

                    DropArea {
                        anchors.fill: parent
                        onEntered: (drag) => {
                            const ok = panel.fileUrls(drag.urls).length > 0
                            drag.accepted = ok
                            if (ok)
                                panel.controller.discloseDragTargeted(true)
                        }
                        onExited: panel.controller.discloseDragTargeted(false)
                        onDropped: (drop) => {
                            panel.controller.discloseDragTargeted(false)
                            const urls = panel.fileUrls(drop.urls)
                            if (urls.length === 0) {
                                drop.accepted = false
                                return
                            }
                            drop.accepted = panel.controller.dropOnDisclose(urls)
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; Layout.margins: 2; Layout.topMargin: 4; Layout.bottomMargin: 4; implicitHeight: 1; color: Brand.separator }
                PanelMenuRow {
                    objectName: "openRow"
                    icon: "macwindow"
                    label: "Open Datewright"
                    shortcut: "Ctrl+O"
                    onClicked: panel.controller.openWindow()
                }
                Rectangle { Layout.fillWidth: true; Layout.margins: 2; Layout.topMargin: 4; Layout.bottomMargin: 4; implicitHeight: 1; color: Brand.separator }
                PanelMenuRow {
                    objectName: "turnOffRow"
                    icon: "eye.slash"
                    label: "Turn off tray icon"
                    onClicked: panel.face = "confirmOff"
                }
                PanelMenuRow {
                    objectName: "quitRow"
                    icon: "power"
                    label: "Quit Datewright"
                    shortcut: "Ctrl+Q"
                    danger: true
                    onClicked: panel.controller.quit()
                }
            }
        }

        // Confirmation face
        ColumnLayout {
            visible: panel.notice === "" && panel.face === "confirmOff"
            Layout.fillWidth: true
            spacing: 0
            RowLayout {
                objectName: "backRow"
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 10
                spacing: 5
                Symbol { symbol: "chevron.left"; size: 10; color: Brand.secondaryText }
                Text { text: "Back"; font.pixelSize: 11; color: Brand.secondaryText }
                TapHandler { onTapped: panel.face = "menu" }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 14
                spacing: 6
                Text {
                    text: "Turn off the tray icon?"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Brand.primaryText
                }
                Text {
                    objectName: "confirmNote"
                    Layout.fillWidth: true
                    text: panel.confirmationNote(panel.activeCount)
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: Brand.secondaryText
                }
                RowLayout {
                    Layout.topMargin: 4
                    spacing: 7
                    BrandButton {
                        objectName: "turnItOff"
                        text: "Turn it off"
                        onClicked: {
                            panel.face = "menu"
                            panel.controller.turnOffIcon()
                        }
                    }
                    SecondaryButton {
                        objectName: "keepIt"
                        text: "Keep it"
                        onClicked: panel.face = "menu"
                    }
                }
            }
        }
    }
}
