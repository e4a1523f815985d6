import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Services
import Datewright.Settings

// The Settings pane: the list of categories, and the page of the category
// last opened (the shell keeps the path). Every setting, choice and most
// texts come from the engine through the pane's model.
Rectangle {
    id: root
    objectName: "settingsPane"
    property var rename: null
    property var path: []
    property var setPath: function (p) { root.path = p }
    property var openPrivacy: function () {}
    property var openAcknowledgements: function () {}
    property var openAI: function () {}
    property var showWelcome: function () {}
    // Shows or hides the tray icon after its setting changed here.
    property var showTray: function (on) {}
    // The engine's side; a test hands in its own.
    property SettingsPane pane: ownPane
    readonly property SettingsModel model: pane.model

    // View state.
    property bool showingDiagnostics: false
    property bool showingReportProblem: false
    property string confirming: ""          // "presets", "everything", "permissions"
    property string mediaLookupKeyDraft: ""

    readonly property string current: path.length > 0 ? path[path.length - 1] : ""
    readonly property var categories: [
        { id: "dates", icon: "calendar.badge.clock", alwaysAI: false, title: "Dates" },
        { id: "review", icon: "checkmark.circle", alwaysAI: false, title: groupHeading("review", "Review") },
        { id: "interface", icon: "paintbrush", alwaysAI: false, title: groupHeading("interface", "Interface") },
        { id: "network", icon: "antenna.radiowaves.left.and.right", alwaysAI: false, title: "Network features" },
        { id: "privacy", icon: "hand.raised", alwaysAI: true, title: "Privacy and diagnostics" },
        { id: "finder", icon: "lock.shield", alwaysAI: false, title: "Permissions" },
        { id: "backup", icon: "arrow.down.doc", alwaysAI: false, title: groupHeading("backup", "Backup") },
        { id: "reset", icon: "arrow.counterclockwise", alwaysAI: false, title: groupHeading("reset", "Reset") },
        { id: "updates", icon: "arrow.triangle.2.circlepath", alwaysAI: false, title: "Updates" }
    ]
    function groupHeading(key, fallback) {
        const g = pane.copyGroups.find(x => x.key === key)
        return g ? g.heading : fallback
    }
    function category(id) { return categories.find(c => c.id === id) }
    function open(id) { setPath(path.concat([id])) }

    color: Brand.windowBackground

    SettingsPane {
        id: ownPane
        rename: root.rename
    }
    Connections {
        target: root.pane
        function onOpenAIRequested() { root.openAI() }
        function onWelcomeRequested() { root.showWelcome() }
        function onConfirm(what) { root.confirming = what }
        function onChooseFile(action) {
            fileDialog.action = action
            fileDialog.fileMode = action.startsWith("import_") ? FileDialog.OpenFile : FileDialog.SaveFile
            fileDialog.nameFilters = action === "diagnostics" ? ["Zip archives (*.zip)"] : ["JSON (*.json)"]
            fileDialog.defaultSuffix = action === "diagnostics" ? "zip" : "json"
            fileDialog.title = root.panelMessage(action)
            if (fileDialog.fileMode === FileDialog.SaveFile)
                fileDialog.selectedFile = root.pane.proposedFile(action)
            fileDialog.open()
        }
        function onDiagnosticsShown() { root.showingDiagnostics = true }
    }
    Component.onCompleted: { pane.attachGate(gate); pane.load() }

    // A message never follows the user onto another page.
    onPathChanged: pane.clearOutcome()

    // Appearance and spelling follow their settings while the pane is open.
    readonly property string appearanceChoice: model.values.appearance ?? ""
    onAppearanceChoiceChanged: if (model.loaded) Appearance.apply(model.text("appearance"))
    readonly property string languageChoice: model.values.language ?? ""
    // 1 on, 0 off, -1 not known yet.
    readonly property int trayChoice: typeof model.values.menu_bar_icon === "boolean" ? (model.values.menu_bar_icon ? 1 : 0) : -1
    property int trayShown: -1
    onTrayChoiceChanged: {
        if (trayShown === -1) { trayShown = trayChoice; return } // as the launch left it
        if (trayChoice !== -1 && trayChoice !== trayShown) { trayShown = trayChoice; root.showTray(trayChoice === 1) }
    }
    onLanguageChoiceChanged: if (model.loaded) pane.reloadSpelling()
    Connections {
        target: root.model
        function onLoadedChanged() { Appearance.apply(root.model.text("appearance")); LoginItem.refresh() }
    }

    function panelMessage(action) {
        switch (action) {
        case "export_settings": return "Your settings and tasks, without your API key."
        case "export_presets": return "Your task library, without your settings."
        case "import_settings": return "Choose a Datewright settings file."
        case "import_presets": return "Choose a Datewright task file."
        case "diagnostics": return "What Datewright did, what it could and could not read, and how it was configured. Never your documents, their contents, or your API key."
        }
        return ""
    }

    FilePanel {
        id: fileDialog
        property string action
        onAccepted: {
            if (action === "diagnostics") root.pane.exportDiagnostics(selectedFile)
            else if (action.startsWith("import_")) root.pane.importFrom(action, selectedFile)
            else root.pane.exportTo(action, selectedFile)
        }
    }

    // ---- the list of categories, or the open category's page
    ScrollView {
        id: scroller
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 0

            Item { implicitHeight: 14 }

            // List heading.
            RowLayout {
                visible: root.current === ""
                Layout.fillWidth: true
                Layout.leftMargin: 26; Layout.rightMargin: 26
                spacing: 10
                IconTile { systemName: "gearshape"; large: true; muted: true; Layout.preferredWidth: side; Layout.preferredHeight: side; Layout.alignment: Qt.AlignTop }
                ColumnLayout {
                    spacing: 3
                    Layout.fillWidth: true
                    Text { text: "Settings"; font.pixelSize: 20; font.weight: Font.DemiBold; font.family: Brand.serifFamily; color: Brand.primaryText }
                    Text { Layout.fillWidth: true; wrapMode: Text.Wrap; text: "How Datewright works. How one job is named is a task, not a setting."; font.pixelSize: 12; color: Brand.secondaryText }
                }
            }
            // Page heading.
            RowLayout {
                visible: root.current !== "" && !!root.category(root.current)
                Layout.fillWidth: true
                Layout.leftMargin: 26; Layout.rightMargin: 26
                spacing: 10
                BackLink {
                    objectName: "settingsBack"
                    to: "Settings"
                    back: function () { root.setPath(root.path.slice(0, root.path.length - 1)) }
                }
                Item { Layout.fillWidth: true }
            }
            RowLayout {
                visible: root.current !== "" && !!root.category(root.current)
                Layout.fillWidth: true
                Layout.leftMargin: 26; Layout.rightMargin: 26
                Layout.topMargin: 8
                spacing: 10
                IconTile {
                    Layout.preferredWidth: side; Layout.preferredHeight: side
                    systemName: root.category(root.current)?.icon ?? ""
                    large: true
                    alwaysAI: root.category(root.current)?.alwaysAI ?? false
                }
                Text {
                    objectName: "pageTitle"
                    text: root.category(root.current)?.title ?? ""
                    font.pixelSize: 18; font.weight: Font.DemiBold; font.family: Brand.serifFamily
                    color: Brand.primaryText
                }
                Item { Layout.fillWidth: true }
            }
            Item { implicitHeight: root.current === "" ? 18 : 12 }

            // The message block.
            SettingsNote {
                objectName: "settingsFailure"
                visible: root.model.failure !== ""
                text: root.model.failure
                color: Brand.ai
            }
            ColumnLayout {
                visible: root.model.failure !== ""
                Layout.fillWidth: true
                Layout.leftMargin: 26; Layout.rightMargin: 26
                Layout.bottomMargin: 12
                ReportProblemRow { objectName: "settingsReportRow"; pane: "settings"; Layout.fillWidth: true }
            }
            SettingsNote {
                objectName: "settingsMessage"
                visible: root.model.failure === "" && root.model.message !== ""
                text: root.model.message
                color: Brand.secondaryText
            }

            // The categories.
            Card {
                visible: root.current === ""
                Layout.fillWidth: true
                Layout.leftMargin: 26; Layout.rightMargin: 26
                implicitHeight: categoryColumn.implicitHeight
                ColumnLayout {
                    id: categoryColumn
                    width: parent.width
                    spacing: 0
                    Repeater {
                        model: root.categories
                        delegate: ColumnLayout {
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            spacing: 0
                            Rectangle { visible: index > 0; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
                            AbstractButton {
                                id: categoryButton
                                objectName: "category_" + modelData.id
                                Layout.fillWidth: true
                                hoverEnabled: true
                                implicitHeight: categoryRow.implicitHeight + 22
                                Accessible.name: modelData.title
                                onClicked: root.open(modelData.id)
                                background: HoverGround {
                                    radiusValue: 6
                                    FocusRingSweep { objectName: "focusRing"; radius: 6; focused: categoryButton.visualFocus }
                                }
                                contentItem: Item {
                                    RowLayout {
                                        id: categoryRow
                                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 16 }
                                        spacing: 12
                                        IconTile { systemName: modelData.icon; alwaysAI: modelData.alwaysAI; Layout.preferredWidth: side; Layout.preferredHeight: side }
                                        Text { text: modelData.title; font.pixelSize: 13; color: Brand.primaryText; Layout.fillWidth: true; elide: Text.ElideRight }
                                        Symbol { symbol: "chevron.right"; size: 11; color: Brand.tertiaryText }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // The open page.
            SettingsPage {
                visible: root.current !== ""
                Layout.fillWidth: true
                Layout.leftMargin: 26; Layout.rightMargin: 26
                settings: root
                category: root.current
            }

            Item { implicitHeight: 26 }
        }
    }

    // ---- the privacy warning before a network feature goes on
    Loader {
        anchors.fill: parent
        active: gate.pending
        sourceComponent: PrivacyWarning {
            title: gate.warning.title
            lede: gate.warning.lede
            points: gate.warning.points
            confirmLabel: gate.warning.confirm
            cancelLabel: gate.warning.cancel
            confirm: function () { gate.confirm() }
            cancel: function () { gate.cancel() }
        }
    }
    // The switch waiting for its warning.
    property string gatedKey: ""
    PrivacyWarningGate {
        id: gate
        objectName: "settingsWarningGate"
        key: root.pane.warningKey(root.gatedKey)
        onSwitchOn: root.model.change(root.gatedKey, true)
    }
    function turnOn(key) {
        if (pane.warningKey(key) === "") { model.change(key, true); return }
        gatedKey = key
        gate.turnOn()
    }
    readonly property string gateFailure: gate.failure
    onGateFailureChanged: if (gateFailure !== "") pane.showFailure(gateFailure)

    // ---- the three resets that ask first
    Dialog {
        id: confirmDialog
        objectName: "settingsConfirm"
        anchors.centerIn: parent
        width: Math.min(460, root.width - 40)
        modal: true
        visible: root.confirming !== ""
        title: root.confirming === "presets" ? "Restore the supplied tasks?"
             : root.confirming === "everything" ? "Forget everything?"
             : "Put the file-manager action, the tray icon, onboarding and the privacy warnings back to not-set-up?"
        Label {
            width: confirmDialog.availableWidth
            wrapMode: Text.WordWrap
            text: root.confirming === "presets"
                  ? "The tasks Datewright ships with go back to how they shipped, losing any changes you have made to them. Tasks you created yourself are kept."
                  : root.confirming === "everything"
                  ? "Every setting, task, cache and remembered folder is forgotten permanently, as if Datewright had never been opened, and both keys leave the keyring. This does not touch any of your documents. Datewright also stops opening at login."
                  : "Nothing is renamed and no file is touched."
        }
        footer: DialogButtonBox {
            Button { objectName: "confirmCancel"; text: "Cancel"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button {
                objectName: "confirmDestructive"
                text: root.confirming === "presets" ? "Restore" : root.confirming === "everything" ? "Forget Everything" : "Reset"
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: { const what = root.confirming; root.confirming = ""; root.pane.reset(what) }
            }
        }
        onRejected: root.confirming = ""
        onClosed: root.confirming = ""
    }
}
