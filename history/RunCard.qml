import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Services
import Datewright.Ui
import Datewright.History

// One run of the journal: its kind, time, summary and actions, and on request
// what it did file by file.
Item {
    id: card
    property var run: ({})
    property bool busy: false
    property HistoryModel history: null
    property bool expanded: false
    signal undo()
    signal askToRemove()
    signal verify()
    signal exportRenameSheet()
    implicitHeight: column.implicitHeight

    function title(kind) { return kind ? kind.charAt(0).toUpperCase() + kind.slice(1) : "Run" }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 3
                // When the actions leave too little room the time wraps
                // beside the title rather than running under the actions.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "runTitle"
                        Layout.alignment: Qt.AlignBaseline
                        Layout.minimumWidth: implicitWidth
                        text: card.title(card.run.kind)
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Brand.primaryText
                    }
                    Text {
                        objectName: "runWhen"
                        Layout.alignment: Qt.AlignBaseline
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: card.run.when || ""
                        font.family: Brand.monoFamily
                        font.pixelSize: 11
                        color: Brand.secondaryText
                    }
                }
                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: card.run.summary ? card.run.summary : (card.run.what || "")
                    font.pixelSize: 12
                    color: Brand.secondaryText
                }
                Text {
                    visible: !!card.run.summary
                    text: card.run.what || ""
                    font.pixelSize: 11
                    color: Brand.tertiaryText
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 6
                enabled: !card.busy
                ToolButton {
                    id: disclosure
                    objectName: "disclosure"
                    Accessible.name: card.expanded ? "Hide what this run did" : "Show what this run did"
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name
                    contentItem: Symbol { symbol: card.expanded ? "chevron.up" : "chevron.down"; color: Brand.secondaryText }
                    background: HoverGround {
                        radiusValue: 5
                        FocusRingSweep { objectName: "focusRing"; radius: 5; focused: disclosure.visualFocus }
                    }
                    onClicked: card.expanded = !card.expanded
                }
                ToolButton {
                    id: reveal
                    objectName: "revealButton"
                    visible: !!card.run.where
                    Accessible.name: "Show these files in Folder"
                    ToolTip.visible: hovered
                    ToolTip.text: Accessible.name
                    contentItem: Symbol { symbol: "arrow.up.forward.square"; color: Brand.secondaryText }
                    background: HoverGround {
                        radiusValue: 5
                        FocusRingSweep { objectName: "focusRing"; radius: 5; focused: reveal.visualFocus }
                    }
                    onClicked: FinderService.reveal(card.run.where)
                }
                SecondaryButton {
                    objectName: "verifyButton"
                    visible: !!card.run.where
                    text: "Verify"
                    fontSize: 12
                    ToolTip.visible: hovered
                    ToolTip.text: "Re-check this run's own files for wrong or missing dates. Read-only."
                    onClicked: card.verify()
                }
                SecondaryButton {
                    objectName: "renameSheetButton"
                    visible: !!card.run.where
                    text: "Rename sheet…"
                    fontSize: 12
                    ToolTip.visible: hovered
                    ToolTip.text: "Export a spreadsheet of what this run currently calls its files, to correct names by hand and bring back through the drop zone below."
                    onClicked: card.exportRenameSheet()
                }
                SecondaryButton {
                    objectName: "undoButton"
                    visible: !!card.run.undoable
                    text: "Undo"
                    fontSize: 12
                    ToolTip.visible: hovered
                    ToolTip.text: "Move the renamed files back to their old names. Nothing is deleted."
                    onClicked: card.undo()
                }
                SecondaryButton {
                    objectName: "removeButton"
                    visible: !!card.run.removable
                    text: "Remove copies…"
                    fontSize: 12
                    ToolTip.visible: hovered
                    ToolTip.text: "Delete the copies this run wrote. Your originals are not touched."
                    onClicked: card.askToRemove()
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            active: card.expanded
            visible: active
            sourceComponent: ColumnLayout {
                spacing: 0
                id: detailView
                // Made once for the run: a reload that lists the run again
                // keeps it and what it has read.
                readonly property string runId: card.run.run || ""
                readonly property RunDetailModel detail: card.history.makeDetail(runId)
                Component.onCompleted: detailView.detail.startLoad()
                Rectangle { Layout.fillWidth: true; height: 1; color: Brand.separator }
                Text {
                    objectName: "detailNote"
                    visible: detailView.detail.loading || detailView.detail.message !== ""
                    Layout.fillWidth: true
                    Layout.margins: 16
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: Brand.secondaryText
                    text: detailView.detail.loading ? "Reading the journal…" : detailView.detail.message
                }
                Repeater {
                    model: !detailView.detail.loading && detailView.detail.message === "" ? detailView.detail.changes : []
                    delegate: ChangeLine {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        change: modelData
                        divider: index > 0
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Brand.separator }
                FileDropZone {
                    objectName: "sheetDropZone"
                    Layout.fillWidth: true
                    Layout.margins: 12
                    title: "Drop a corrected rename sheet here"
                    subtitle: "Bring back a spreadsheet exported with “Rename sheet…” above, with the name column corrected."
                    accept: (paths) => detailView.detail.startImport(paths)
                }
                Text {
                    objectName: "importNote"
                    visible: text !== ""
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 12
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: Brand.secondaryText
                    text: detailView.detail.importing ? "Applying…" : detailView.detail.importMessage
                }
            }
        }
    }
}
