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
    property var openHistory: function () {}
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
        catalog.requestLoad()
    }

    // Every way of picking a task on the home pane ends here.
    function choose(name) {
        if (name === "")
            return
        query = ""
        panels.close()
        handOff.choose(model, rename, name)
    }

    // The PDF panel's runner lives as long as the pane, so its last status
    // line shows again when the panel reopens.
    property PdfToolRunner pdfTools: PdfToolRunner {}
    // The process's catalogue of PDF utilities.
    property UtilityCatalog catalog: UtilityCatalog
    property int pdfActivateSignal: 0
    // Files dropped on a utility that has a task: added once the task is active.
    property var handOffPaths: []

    PanelState {
        id: panels
        onActivate: (panel, row) => {
            const rows = pane.panelRows(panel)
            if (panel === PanelState.PdfTools) {
                pane.pdfActivateSignal += 1
            } else if (panel === PanelState.RecentActivity) {
                if (row < Math.min(6, pane.model.recent.length)) pane.model.revealActivity(row)
                else { panels.close(); pane.openHistory() }
            } else if (row < rows.length) {
                pane.choose(rows[row].name)
            }
        }
    }
    // The task rows of a panel; the activity panel's rows are its activities.
    function panelRows(panel) {
        switch (panel) {
        case PanelState.Auto: return model.autoRows()
        case PanelState.RecentTasks: return model.recentTaskRows()
        case PanelState.AiTools: return model.aiRows()
        default: return []
        }
    }
    function panelRowCount() {
        if (panels.openPanel === PanelState.RecentActivity)
            return model.recent.length === 0 ? 0 : Math.min(6, model.recent.length) + 1
        if (panels.openPanel === PanelState.PdfTools)
            return catalog.utilities.length
        return panelRows(panels.openPanel).length
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape && panels.openPanel !== PanelState.None) {
            panels.close()
            event.accepted = true
            return
        }
        event.accepted = panels.key(event.key, panelRowCount())
    }
    // Whether the Auto task's row is shown opened, for the life of the pane.
    property bool autoOpen: true

    TaskHandOff {
        id: handOff
        onOpenRename: {
            if (pane.handOffPaths.length > 0 && pane.rename)
                pane.rename.add(pane.handOffPaths)
            pane.handOffPaths = []
            pane.openRename()
        }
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
                // The pills and the panel card; leaving the block closes the panel.
                Column {
                    id: pillsBlock
                    width: parent.width
                    topPadding: 22
                    HoverHandler {
                        onHoveredChanged: hovered ? panels.cancelClose() : panels.scheduleClose()
                    }
                    Row {
                        objectName: "pills"
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 10
                        Repeater {
                            model: [
                                { panel: PanelState.Auto, icon: "bolt.fill", text: "Auto", shown: pane.model.hasAutoTask },
                                { panel: PanelState.RecentTasks, icon: "list.bullet", text: "Recent", shown: pane.model.hasRecentTasks },
                                { panel: PanelState.PdfTools, icon: "doc.badge.gearshape", text: "PDF", shown: true },
                                { panel: PanelState.AiTools, icon: "sparkles", text: "AI", shown: pane.model.hasAiTasks },
                                { panel: PanelState.RecentActivity, icon: "clock.arrow.circlepath", text: "Activity", shown: pane.model.hasData }
                            ]
                            Pill {
                                required property var modelData
                                objectName: "pill_" + modelData.text
                                visible: modelData.shown
                                icon: modelData.icon
                                text: modelData.text
                                selected: panels.openPanel === modelData.panel
                                dimmed: panels.openPanel !== PanelState.None && !selected
                                onClicked: panels.toggle(modelData.panel)
                                onEntered: panels.enterPill(modelData.panel)
                                onExited: panels.leavePill()
                            }
                        }
                    }
                    Item { width: 1; height: 8; visible: card.visible }
                    Rectangle {
                        id: card
                        objectName: "panelCard"
                        visible: panels.openPanel !== PanelState.None
                        width: parent.width
                        height: cardContent.height + 12
                        radius: 10
                        color: Brand.controlBackground
                        border.width: 1
                        border.color: Brand.hairline
                        SoftShadow { anchors.fill: parent; z: -1; radius: 10; blur: 12; offsetY: 4; strength: 0.18 }
                        Column {
                            id: cardContent
                            y: 6
                            width: parent.width
                            Column {
                                visible: panels.openPanel !== PanelState.RecentActivity
                                         && panels.openPanel !== PanelState.PdfTools
                                width: parent.width
                                leftPadding: 6; rightPadding: 6; topPadding: 4; bottomPadding: 4
                                spacing: 4
                                Repeater {
                                    model: pane.model.tasks, pane.model.activeTask, pane.panelRows(panels.openPanel)
                                    TaskRow {
                                        required property var modelData
                                        required property int index
                                        objectName: "panelRow_" + modelData.name
                                        width: cardContent.width - 12
                                        rowData: modelData
                                        form: "line"
                                        activeLabel: "IN USE"
                                        editLabel: "Edit"
                                        duplicateLabel: "Duplicate"
                                        restoreLabel: "Restore original"
                                        deleteLabel: "Delete"
                                        exampleLabel: panels.openPanel === PanelState.Auto ? "Example output" : ""
                                        density: "roomy"
                                        selectable: true
                                        boxed: false
                                        isOpen: panels.openPanel === PanelState.Auto ? pane.autoOpen : undefined
                                        onOpenToggled: (open) => pane.autoOpen = open
                                        forceHighlight: panels.highlighted === index
                                        activateAction: function () { pane.choose(modelData.name) }
                                    }
                                }
                            }
                            PdfUtilityPanel {
                                visible: panels.openPanel === PanelState.PdfTools
                                width: parent.width
                                objectName: "pdfPanel"
                                catalog: pane.catalog
                                runner: pane.pdfTools
                                highlighted: panels.highlighted
                                activateSignal: pane.pdfActivateSignal
                                choose: function (utility) { pane.choose(utility.task) }
                                chooseWithFiles: function (utility, paths) {
                                    pane.handOffPaths = paths
                                    pane.choose(utility.task)
                                }
                            }
                            RecentActivity {
                                objectName: "recentActivity"
                                visible: panels.openPanel === PanelState.RecentActivity
                                width: parent.width
                                activities: pane.model.recent
                                highlighted: panels.highlighted
                                reveal: function (i) { pane.model.revealActivity(i) }
                                openHistory: function () { panels.close(); pane.openHistory() }
                            }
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

    // The privacy warning of a network feature the switch is turning on.
    Loader {
        objectName: "networkWarning"
        anchors.fill: parent
        active: pane.model.hasPendingWarning
        sourceComponent: PrivacyWarning {
            title: pane.model.pendingWarning.title
            lede: pane.model.pendingWarning.lede
            points: pane.model.pendingWarning.points
            confirmLabel: pane.model.pendingWarning.confirm
            cancelLabel: pane.model.pendingWarning.cancel
            confirm: function() { pane.model.answerWarning(true) }
            cancel: function() { pane.model.answerWarning(false) }
        }
    }
}
