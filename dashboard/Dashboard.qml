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
    // The rename workflow's model and the shell's switch to Rename Files.
    property QtObject rename: null
    property var openRename: function () {}
    property string query: ""
    readonly property var suggestions: model.tasks, model.activeTask, model.suggestionRows(query)
    readonly property var prompts: [
        "What are you renaming?", "What are we working on today?",
        "Ready for a fresh batch of chronologically dated files?", "What files can we order for you today?",
        "Which folder needs sorting out?", "What's in the pile today?", "Point me at a folder.",
        "What should this batch be called?", "Which matter are we filing for?", "What are we dating today?",
        "Drop a folder, or tell me the task.", "What needs a proper date on it?", "Where should we start?",
        "What's landed since last time?", "Which task fits this batch?", "What are we chasing down today?",
        "Tell me what this folder is.", "What's the job today?", "Which task should do the work?",
        "What are we bundling up?", "What's next on the pile?", "Which folder's turn is it?",
        "What are we naming today?", "What kind of documents are these?", "What should I look for?",
        "Where's today's work coming from?", "What's this batch about?", "Which task matches this job?",
        "What are we putting in order?", "What's on the desk today?"]
    // Drawn once for the life of the pane.
    property string searchPlaceholder: ""
    readonly property real columnWidth: 560
    property bool networkToggleHovering: false
    property bool themeSwitchHovering: false

    readonly property bool networkOn: model.aiEnabled || model.placeLookupEnabled || model.mediaLookupEnabled
    readonly property bool themeDark: model.appearance === "system" ? Appearance.dark : model.appearance === "dark"

    function tint(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }

    Component.onCompleted: {
        searchPlaceholder = prompts[Math.floor(Math.random() * prompts.length)]
        model.requestLoad()
    }

    // Every way of picking a task on the home pane ends here.
    function choose(name) {
        if (name === "")
            return
        query = ""
        handOff.choose(model, rename, name)
    }

    TaskHandOff {
        id: handOff
        onOpenRename: pane.openRename()
    }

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
                y: handOff.leaving ? 86 : 96
                opacity: handOff.leaving ? 0 : 1
                Behavior on y { enabled: !Motion.reduceMotion; NumberAnimation { duration: 220; easing.type: Easing.InQuad } }
                Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 220; easing.type: Easing.InQuad } }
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

                Item { width: 1; height: 22 }
                SearchField {
                    id: search
                    width: parent.width
                    placeholder: pane.searchPlaceholder
                    text: pane.query
                    onTextChanged: pane.query = text
                    onSubmitted: pane.choose(pane.model.firstMatch(pane.query))
                }
                Column {
                    objectName: "suggestions"
                    width: parent.width
                    topPadding: 6
                    spacing: 4
                    visible: pane.suggestions.length > 0
                    Repeater {
                        model: pane.suggestions
                        TaskRow {
                            required property var modelData
                            objectName: "suggestion_" + modelData.name
                            width: parent.width
                            rowData: modelData
                            form: "line"
                            activeLabel: "IN USE"
                            editLabel: "Edit"
                            duplicateLabel: "Duplicate"
                            restoreLabel: "Restore original"
                            deleteLabel: "Delete"
                            density: "roomy"
                            selectable: true
                            boxed: true
                            activateAction: function () { pane.choose(modelData.name) }
                        }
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
