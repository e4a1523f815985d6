import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.App
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor
import Datewright.Rename
import Datewright.History
import Datewright.Insights
import Datewright.Verify
import Datewright.Dashboard
import Datewright.Watch
import Datewright.Settings
import Datewright.Tray
import Datewright.Onboarding
import Datewright.Ai

// The window's content: the sidebar of panes and the current pane.
Item {
    id: root

    required property ShellState shell
    required property QtObject renameModel
    // The task library, shared by the Tasks pane and the editor drawer.
    property QtObject tasksModel: null
    // The review of flagged files, for the life of the window.
    property QtObject reviewModel: null

    // Opens a task in the editor drawer; the library loads first when it never did.
    function openTaskEditor(name) {
        if (tasksModel)
            tasksModel.requestOpenEditor(name)
    }

    // Panes reached only through callbacks; their placeholder shows their title.
    readonly property var callbackPanes: ["insights", "review", "verify", "ai", "privacy", "acknowledgements"]

    function placeholderName(pane) {
        const label = shell.paneLabel(pane)
        if (label !== "")
            return label
        return callbackPanes.indexOf(pane) >= 0 ? shell.titleFor(pane) : ""
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: sidebar
            objectName: "sidebar"
            Layout.preferredWidth: 218
            Layout.fillHeight: true
            color: Brand.sidebar

            ColumnLayout {
                anchors.fill: parent
                spacing: 2

                Wordmark {
                    Layout.fillWidth: true
                }

                Repeater {
                    model: shell.panes.slice(0, 4)
                    delegate: SidebarRow {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        paneId: modelData.id
                        label: modelData.label
                        symbol: modelData.icon
                        muted: modelData.muted
                        selected: shell.pane === modelData.id
                        onActivated: shell.selectSidebar(modelData.id)
                    }
                }

                Item {
                    Layout.fillHeight: true
                }

                Repeater {
                    model: shell.panes.slice(4)
                    delegate: SidebarRow {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        paneId: modelData.id
                        label: modelData.label
                        symbol: modelData.icon
                        muted: modelData.muted
                        selected: shell.pane === modelData.id
                        onActivated: shell.selectSidebar(modelData.id)
                    }
                }

                Item {
                    Layout.preferredHeight: 10
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: Brand.hairline
        }

        Item {
            id: detail
            objectName: "detail"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                id: paneLoader
                objectName: "paneLoader"
                anchors.fill: parent
                sourceComponent: {
                    switch (root.shell.pane) {
                    case "dashboard": return dashboardPane
                    case "presets": return presetsPane
                    case "rename": return renamePane
                    case "history": return historyPane
                    case "insights": return insightsPane
                    case "review": return root.reviewModel ? reviewPane : notBuiltYet
                    case "verify": return verifyPane
                    case "watch": return watchPane
                    case "settings": return settingsPane
                    case "privacy": return privacyPane
                    case "acknowledgements": return acknowledgementsPane
                    case "ai": return aiPane
                    default: return notBuiltYet
                    }
                }
            }

            // The task open for editing, over whichever pane is shown.
            TaskEditorDrawer {
                anchors.fill: parent
                tasks: root.tasksModel
                editor: Component { TaskEditor { model: root.tasksModel } }
                opacity: present ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 240; easing.type: Easing.OutCubic } }
            }

            // Hover cards raised in a pane draw above it.
            HoverCardLayer {
                anchors.fill: parent
            }
        }
    }

    Component {
        id: dashboardPane
        Dashboard {
            rename: root.renameModel
            openRename: function () { root.shell.openRenameFrom("dashboard") }
            openHistory: function () { root.shell.pane = "history" }
            openNetwork: function () { root.shell.pane = "settings" }
        }
    }

    Component {
        id: presetsPane
        Presets {
            rename: root.renameModel
            model: root.tasksModel
            onOpenSettings: root.shell.pane = "settings"
        }
    }

    Component {
        id: renamePane
        RenameFiles {
            model: root.renameModel
            review: root.reviewModel
            openTask: function (name) { root.openTaskEditor(name) }
            openReview: function () { root.shell.pane = "review" }
            cameFromLabel: root.shell.renameBackLabel
            cameFromAction: function () { root.shell.followRenameBackLink() }
            keysEnabled: !root.shell.hasPendingDateify
        }
    }

    // A fresh check with a fresh model for each path handed over.
    Component {
        id: verifyPane
        Loader {
            objectName: "verifyLoader"
            property string identity: root.shell.verifyPath
            onIdentityChanged: { active = false; active = true }
            sourceComponent: VerifyArchive { initialPath: root.shell.verifyPath }
        }
    }

    Component {
        id: watchPane
        WatchedFolders {
            rename: root.renameModel
            openTask: function (name) { root.openTaskEditor(name) }
        }
    }

    Component {
        id: reviewPane
        Review {
            rename: root.renameModel
            model: root.reviewModel
            close: function () { root.shell.pane = "rename" }
            keysEnabled: !root.shell.hasPendingDateify
        }
    }

    // The automatic set-up while the gate holds a request; the walkthrough goes
    // first, the quick action's sheet waits. A new request makes a fresh view.
    Loader {
        id: autoSetupOverlay
        objectName: "autoSetupOverlay"
        anchors.fill: parent
        readonly property string requestId: AutoSetupGate.requestId
        active: AutoSetupGate.hasRequest && !root.shell.welcoming
        onRequestIdChanged: if (active) { active = false; active = Qt.binding(() => AutoSetupGate.hasRequest && !root.shell.welcoming) }
        sourceComponent: AutoSetup {
            requestId: autoSetupOverlay.requestId
            task: AutoSetupGate.requestTask
            paths: AutoSetupGate.requestPaths
        }
    }

    // The first-run walkthrough over the whole window; each showing starts afresh.
    Loader {
        id: welcomeOverlay
        objectName: "welcomeOverlay"
        anchors.fill: parent
        active: root.shell.welcoming
        sourceComponent: Onboarding { done: function() { root.shell.finishWelcome() } }
    }

    // Choices in the Rename Files task chooser pass the set-up gate.
    Connections {
        target: paneLoader
        function onLoaded() {
            if (paneLoader.item && paneLoader.item.chooser !== undefined)
                AutoSetupGate.attach(paneLoader.item.chooser)
        }
    }

    // The quick action's sheet over the whole window; the walkthrough goes first.
    SheetHost {
        id: dateifyHost
        objectName: "dateifyOverlay"
        shown: root.shell.hasPendingDateify && !root.shell.welcoming && !AutoSetupGate.hasRequest
        // The items the sheet shows, kept while it fades out.
        property var shownPaths: []
        Component.onCompleted: shownPaths = root.shell.pendingDateify
        Connections {
            target: root.shell
            function onPendingDateifyChanged() { if (root.shell.hasPendingDateify) dateifyHost.shownPaths = root.shell.pendingDateify }
        }
        sourceComponent: DateifyConfirm {
            paths: dateifyHost.shownPaths
            presets: root.renameModel.presets
            defaultPreset: root.renameModel.hasChosen ? root.renameModel.chosen : null
            keysEnabled: dateifyHost.sheetShown
            onConfirmedTask: (task) => { if (dateifyHost.sheetShown) root.shell.startDateify(root.shell.pendingDateify, task) }
            onCancelled: root.shell.clearPendingDateify()
        }
    }

    Connections {
        target: root.shell
        function onDateifyStarted(paths, task) { root.renameModel.requestPlanHandedOver(paths, task) }
    }

    Component {
        id: historyPane
        History {
            openInsights: () => root.shell.selectSidebar("insights")
            openVerify: (path) => root.shell.openVerify(path)
            rerunFiles: (paths) => root.shell.rerunFromHistory(paths)
        }
    }

    Component {
        id: insightsPane
        Insights {
            back: () => root.shell.selectSidebar("history")
        }
    }

    Component {
        id: settingsPane
        Settings {
            rename: root.renameModel
            path: root.shell.settingsPath
            setPath: function (p) { root.shell.settingsPath = p }
            openPrivacy: function () { root.shell.openPrivacy() }
            openAcknowledgements: function () { root.shell.openAcknowledgements() }
            openAI: function () { root.shell.openAI() }
            showWelcome: function () { root.shell.welcoming = true }
            showTray: function (on) { if (on) TrayItem.show(); else TrayItem.hide() }
        }
    }

    Component {
        id: privacyPane
        Privacy {
            endpoint: "privacy_page"
            backTo: root.shell.settingsBackTo
            back: function () { root.shell.pane = "settings" }
        }
    }

    Component {
        id: acknowledgementsPane
        Privacy {
            endpoint: "acknowledgements_page"
            backTo: root.shell.settingsBackTo
            back: function () { root.shell.pane = "settings" }
        }
    }

    Component {
        id: aiPane
        AIModel {
            back: function() { root.shell.pane = "settings" }
            backTo: root.shell.settingsBackTo
        }
    }

    Component {
        id: notBuiltYet
        NotBuiltYet {
            name: root.placeholderName(root.shell.pane)
        }
    }
}
