import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Datewright.Ui
import Datewright.History

// The run journal: one period's runs, the journal's totals, undo, removal of
// copies and clearing.
Item {
    id: pane
    objectName: "historyPane"

    property var openInsights: null
    // Hands the period's files still on disk to Rename Files and shows it:
    // function (paths) returning "" or the reason it refused.
    property var rerunFiles: null
    // Opens the archive check, on a folder when one is given.
    property var openVerify: null
    // The pane's own model; each visit builds a new pane and a new model.
    property HistoryModel model: HistoryModel {}
    // The run whose copies the user asked to remove, or null.
    property var confirming: null

    function plural(n, one, many) { return n === 1 ? one : many }

    Component.onCompleted: model.startLoad()

    Connections {
        target: pane.model
        function onRerunReady(paths) {
            const refusal = pane.rerunFiles ? pane.rerunFiles(paths) : ""
            if (refusal !== "")
                pane.model.showMessage(refusal)
        }
    }

    // Asks where to save a run's rename sheet, then has the engine write it.
    function exportRenameSheet(run) {
        sheetDialog.run = run.run
        sheetDialog.selectedFile = inItsFolder(sheetDialog, pane.model.renameSheetFileName(run.when || ""))
        sheetDialog.open()
    }
    // The file `name` in the folder the panel shows now (no folder of our own).
    function inItsFolder(dialog, name) {
        return dialog.currentFolder.toString().replace(/\/$/, "") + "/" + encodeURIComponent(name)
    }

    Rectangle { anchors.fill: parent; color: Brand.windowBackground }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        ColumnLayout {
            width: scroll.availableWidth - 52
            x: 26
            spacing: 0

            Item { Layout.preferredHeight: 14 }

            // The journal's totals.
            Rectangle {
                objectName: "insightsHero"
                visible: pane.model.hasData
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                implicitHeight: heroColumn.implicitHeight + 36
                radius: 14
                border.width: 1
                border.color: Qt.rgba(Brand.magenta.r, Brand.magenta.g, Brand.magenta.b, 0.18)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.10) }
                    GradientStop { position: 0.5; color: Qt.rgba(Brand.pink.r, Brand.pink.g, Brand.pink.b, 0.09) }
                    GradientStop { position: 1; color: Qt.rgba(Brand.amber.r, Brand.amber.g, Brand.amber.b, 0.11) }
                }
                ColumnLayout {
                    id: heroColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
                    spacing: 8
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.StyledText
                        wrapMode: Text.WordWrap
                        color: Brand.primaryText
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        text: "Datewright has renamed <font face=\"" + Brand.serifFamily + "\" size=\"6\"><b>"
                              + pane.model.totalFiles.toLocaleString(Qt.locale(), "f", 0) + "</b></font> files for you"
                    }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        color: Brand.secondaryText
                        font.pixelSize: 12
                        text: "About " + pane.model.timeSaved + " of renaming you did not have to do. " + pane.model.timeBasis
                    }
                    RowLayout {
                        Layout.topMargin: 4
                        spacing: 16
                        Figure { value: pane.model.totalRuns; caption: pane.plural(pane.model.totalRuns, "run", "runs") }
                        Figure { value: pane.model.totalDated; caption: "documents dated" }
                        BrandButton {
                            Layout.leftMargin: 6
                            text: "View Insights"
                            onClicked: if (pane.openInsights) pane.openInsights()
                        }
                    }
                }
            }

            // Header.
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 3
                    Text {
                        text: "History"
                        font.family: Brand.serifFamily
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: Brand.primaryText
                    }
                    Text {
                        text: "Every run is recorded and every run can be reversed."
                        font.pixelSize: 12
                        color: Brand.secondaryText
                    }
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 20 }
                ComboBox {
                    objectName: "periodPicker"
                    Layout.preferredWidth: 150
                    Accessible.name: "Time period"
                    model: pane.model.periods
                    textRole: "label"
                    valueRole: "key"
                    currentIndex: pane.model.periods.findIndex(p => p.key === pane.model.period)
                    onActivated: (index) => pane.model.startChoose(pane.model.periods[index].key)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 18
                spacing: 16
                Figure { value: pane.model.runsTotal; caption: pane.plural(pane.model.runsTotal, "run", "runs") }
                Figure { value: pane.model.changes; caption: pane.plural(pane.model.changes, "change", "changes") }
                Figure { value: pane.model.rerunnable; caption: "still on disk" }
                // The buttons keep to the right and wrap under each other when narrow.
                Flow {
                    Layout.fillWidth: true
                    layoutDirection: Qt.RightToLeft
                    spacing: 8
                    DestructiveButton {
                        objectName: "clearButton"
                        enabled: pane.model.runsTotal !== 0 && !pane.model.busy
                        text: "Clear History…"
                        fontSize: 12
                        onClicked: clearDialog.open()
                    }
                    SecondaryButton {
                        objectName: "verifyArchiveButton"
                        text: "Verify Archive…"
                        fontSize: 12
                        ToolTip.visible: hovered
                        ToolTip.text: "Re-check an already-filed folder for wrong or missing dates. Read-only."
                        onClicked: if (pane.openVerify) pane.openVerify("")
                    }
                    SecondaryButton {
                        objectName: "rerunButton"
                        text: "Look at them again"
                        fontSize: 12
                        enabled: pane.model.rerunnable !== 0
                        ToolTip.visible: hovered
                        ToolTip.text: "Loads these files into Rename Files. Nothing is changed until you press Copy or Rename."
                        onClicked: pane.model.startRerun()
                    }
                    SecondaryButton {
                        objectName: "exportButton"
                        text: "Export CSV…"
                        fontSize: 12
                        enabled: pane.model.changes !== 0
                        onClicked: {
                            exportDialog.title = "Every change in " + pane.model.periodLabel.toLowerCase() + ", as a spreadsheet."
                            exportDialog.selectedFile = pane.inItsFolder(exportDialog, pane.model.csvFileName())
                            exportDialog.open()
                        }
                    }
                }
            }

            // Message area: the failure first.
            Text {
                objectName: "note"
                visible: text !== ""
                Layout.fillWidth: true
                Layout.topMargin: 12
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: Brand.secondaryText
                text: pane.model.failure !== "" ? pane.model.failure : pane.model.message
            }
            ReportProblemRow {
                objectName: "historyReportRow"
                visible: pane.model.failure !== ""
                Layout.fillWidth: true
                Layout.topMargin: 6
                pane: "history"
            }

            GroupLabel { text: "Runs" }

            Card {
                visible: pane.model.runs.length === 0
                Layout.fillWidth: true
                implicitHeight: emptyText.implicitHeight + 40
                Text {
                    id: emptyText
                    x: 20; y: 20
                    width: parent.width - 40
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: Brand.secondaryText
                    text: pane.model.loaded
                          ? "Nothing in " + pane.model.periodLabel.toLowerCase() + ". Runs appear here as soon as Datewright renames or copies anything."
                          : "Reading the journal…"
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                // One card per run, kept (and its detail with it) while the
                // run is listed again.
                Repeater {
                    model: pane.model.runModel
                    delegate: Card {
                        id: runCard
                        required property var run
                        required property string runId
                        Layout.fillWidth: true
                        implicitHeight: card.implicitHeight
                        RunCard {
                            id: card
                            width: parent.width
                            run: runCard.run
                            busy: pane.model.busy
                            history: pane.model
                            onUndo: pane.model.startUndo(runCard.runId, false)
                            onAskToRemove: { pane.confirming = runCard.run; removeDialog.open() }
                            onVerify: if (pane.openVerify) pane.openVerify(runCard.run.where)
                            onExportRenameSheet: pane.exportRenameSheet(runCard.run)
                        }
                    }
                }
            }
            Text {
                visible: pane.model.runs.length < pane.model.runsTotal
                Layout.topMargin: 8
                font.pixelSize: 11
                color: Brand.secondaryText
                text: "Showing the most recent " + pane.model.runs.length + " of " + pane.model.runsTotal + " runs."
            }

            GroupLabel { visible: pane.model.recent.length > 0; text: "Every change" }
            Card {
                visible: pane.model.recent.length > 0
                Layout.fillWidth: true
                implicitHeight: recentColumn.implicitHeight
                Column {
                    id: recentColumn
                    width: parent.width
                    Repeater {
                        model: pane.model.recent
                        delegate: ChangeLine {
                            required property var modelData
                            required property int index
                            width: recentColumn.width
                            change: modelData
                            divider: index > 0
                        }
                    }
                }
            }
            Item { Layout.preferredHeight: 26 }
        }
    }

    FilePanel {
        id: exportDialog
        objectName: "exportDialog"
        fileMode: FileDialog.SaveFile
        nameFilters: ["Comma-separated values (*.csv)"]
        defaultSuffix: "csv"
        onAccepted: pane.model.startExportCSV(decodeURIComponent(selectedFile.toString().replace(/^file:\/\//, "")))
    }

    FilePanel {
        id: sheetDialog
        objectName: "sheetDialog"
        property string run
        title: "Where to save this run's rename sheet."
        fileMode: FileDialog.SaveFile
        nameFilters: ["Comma-separated values (*.csv)"]
        defaultSuffix: "csv"
        onAccepted: pane.model.startExportRenameSheet(run, decodeURIComponent(selectedFile.toString().replace(/^file:\/\//, "")))
    }

    Dialog {
        id: removeDialog
        objectName: "removeDialog"
        anchors.centerIn: parent
        modal: true
        title: "Remove the copies from this run?"
        readonly property int copies: pane.confirming ? pane.confirming.copies : 0
        Label {
            width: 360
            wrapMode: Text.WordWrap
            text: "This deletes the " + removeDialog.copies + " files Datewright wrote. Your originals are not touched, and nothing else is."
        }
        footer: DialogButtonBox {
            Button { text: "Cancel"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: "Remove " + removeDialog.copies + " copies"; DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                     onClicked: { const run = pane.confirming; pane.confirming = null; removeDialog.close(); pane.model.startUndo(run.run, true) } }
        }
        onRejected: pane.confirming = null
    }

    Dialog {
        id: clearDialog
        objectName: "clearDialog"
        anchors.centerIn: parent
        modal: true
        title: "Clear History?"
        Label {
            width: 360
            wrapMode: Text.WordWrap
            text: "Forgets the record of every run. Files that were renamed or copied stay exactly as they are; you will no longer be able to undo them from here."
        }
        footer: DialogButtonBox {
            Button { text: "Cancel"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: "Clear History"; DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                     onClicked: { clearDialog.close(); pane.model.startClear() } }
        }
    }
}
