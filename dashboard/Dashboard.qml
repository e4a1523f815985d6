import QtQuick
import QtQuick.Controls
import Datewright.Services
import Datewright.Ui
import Datewright.Dashboard

// The home pane: the greeting with what has been renamed, the network and
// theme switches, and the problem strip while the model holds a failure.
Item {
    id: pane
    objectName: "dashboardPane"

    // A fresh model for each showing of the pane.
    property DashboardModel model: DashboardModel {}
    property var openNetwork: function () {}
    readonly property real columnWidth: 560
    property bool networkToggleHovering: false
    property bool themeSwitchHovering: false

    readonly property bool networkOn: model.aiEnabled || model.placeLookupEnabled || model.mediaLookupEnabled
    readonly property bool themeDark: model.appearance === "system" ? Appearance.dark : model.appearance === "dark"

    function tint(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }

    Component.onCompleted: model.requestLoad()

    Rectangle { anchors.fill: parent; color: Brand.windowBackground }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: content.height + 96 + 40
        Item {
            width: scroll.availableWidth
            height: content.height + 96 + 40
            Column {
                id: content
                objectName: "contentColumn"
                y: 96
                width: Math.min(pane.columnWidth, parent.width - 48)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 0

                // The greeting block.
                Column {
                    width: parent.width
                    spacing: 6
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 10
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: pane.model.emoji
                            font.pixelSize: 26
                            color: Brand.primaryText
                        }
                        DashboardHeadline {
                            objectName: "headline"
                            anchors.verticalCenter: parent.verticalCenter
                            text: pane.model.name !== "" ? pane.model.greeting + ", " + pane.model.name : pane.model.greeting
                            font.family: Brand.serifFamily
                            font.pixelSize: 30
                            font.bold: true
                        }
                    }
                    Text {
                        objectName: "summary"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: pane.model.loaded ? pane.model.summary : " "
                        font.pixelSize: 13
                        color: Brand.secondaryText
                    }
                }

                Item { width: 1; height: 22; visible: problem.visible }
                ProblemStrip {
                    id: problem
                    objectName: "problemStrip"
                    width: parent.width
                    visible: pane.model.failure !== ""
                    text: pane.model.failure
                }
            }
        }
    }

    // The network-features switch, top right.
    RoundSwitch {
        objectName: "networkSwitch"
        anchors { top: parent.top; topMargin: 20; right: parent.right; rightMargin: 24 }
        symbol: pane.networkOn ? "wifi" : "wifi.slash"
        symbolColor: pane.networkOn ? Brand.switchOn : Brand.secondaryText
        ground: pane.networkOn ? pane.tint(Brand.switchOn, Brand.dark ? 0.20 : 0.12)
                               : pane.tint(Brand.quaternary, Brand.dark ? 0.55 : 0.25)
        ring: pane.networkOn ? pane.tint(Brand.switchOn, 0.45) : Brand.hairline
        Accessible.name: "Network features"
        Accessible.description: pane.networkOn ? "On" : "Off"
        onHoveredChanged: pane.networkToggleHovering = hovered
        onClicked: pane.model.requestNetworkFeatures(!pane.networkOn)
        onRightClicked: networkMenu.popup()
        HoverHelp {
            showing: pane.networkToggleHovering
            title: pane.networkOn ? "Network features on" : "Local only"
            text: "Everything Datewright sends off this computer, on or off together. Right-click to set them up under Settings, Network features."
        }
        Menu {
            id: networkMenu
            MenuItem { text: "Network features…"; onTriggered: pane.openNetwork() }
        }
    }

    // The theme switch, top left.
    RoundSwitch {
        objectName: "themeSwitch"
        anchors { top: parent.top; topMargin: 20; left: parent.left; leftMargin: 24 }
        symbol: pane.themeDark ? "moon.fill" : "sun.max.fill"
        symbolColor: pane.themeDark ? Brand.accent : Brand.amber
        ground: pane.tint(Brand.quaternary, pane.themeDark ? 0.55 : 0.25)
        ring: Brand.hairline
        Accessible.name: pane.themeDark ? "Switch to light appearance" : "Switch to dark appearance"
        onHoveredChanged: pane.themeSwitchHovering = hovered
        onClicked: pane.model.requestToggleAppearance()
        HoverHelp {
            showing: pane.themeSwitchHovering
            text: pane.themeDark ? "Switch to light" : "Switch to dark"
        }
    }
}
