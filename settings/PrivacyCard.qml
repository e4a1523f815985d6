import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The Privacy and diagnostics page: what leaves this computer, the open
// source notices, diagnostics with their preview, and the problem report.
Card {
    id: card
    objectName: "privacyDetail"
    required property var settings
    readonly property var pane: settings.pane
    readonly property var diagnosticsRow: { pane.copyGroups; return pane.copyRow("diagnostics") }
    readonly property var reportRow: { pane.copyGroups; return pane.copyRow("report_automatic") }
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
        ActionLine {
            objectName: "readPrivacy"
            Layout.fillWidth: true
            title: "What leaves this computer"
            note: "Everything Datewright does with your documents, what reaches the network, and where your settings and history are kept."
            button: "Read it"
            onPressed: card.settings.openPrivacy()
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
        ActionLine {
            objectName: "readAcknowledgements"
            Layout.fillWidth: true
            title: "Open source in Datewright"
            note: "The work Datewright is built on, and the notices some of those licences require."
            button: "Read it"
            onPressed: card.settings.openAcknowledgements()
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }

        // Diagnostics: preview and export.
        RowLayout {
            objectName: "diagnosticsRow"
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 14
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { Layout.fillWidth: true; text: card.diagnosticsRow.key !== undefined ? card.diagnosticsRow.label : "Export logs and system details"; font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText; wrapMode: Text.Wrap }
                Text {
                    Layout.fillWidth: true
                    text: card.diagnosticsRow.key !== undefined ? card.diagnosticsRow.note
                          : "A summary of versions, settings and counts, with no file names, paths or document text."
                    font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.Wrap
                }
            }
            SecondaryButton {
                objectName: "previewDiagnostics"
                Layout.alignment: Qt.AlignTop
                fontSize: 12
                text: card.settings.showingDiagnostics ? "Hide" : "Preview"
                onClicked: {
                    if (card.settings.showingDiagnostics) card.settings.showingDiagnostics = false
                    else card.pane.toggleDiagnostics(false)
                }
            }
            SecondaryButton {
                objectName: "exportDiagnostics"
                Layout.alignment: Qt.AlignTop
                fontSize: 12
                text: "Export…"
                onClicked: card.pane.chooseFile("diagnostics")
            }
        }
        Rectangle { visible: card.settings.showingDiagnostics; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
        ColumnLayout {
            objectName: "diagnosticsPreview"
            visible: card.settings.showingDiagnostics
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10
            Text {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "Read it before sending it to anyone." + (card.pane.transport !== "" ? "  Reaching the engine over " + card.pane.transport + "." : "")
                font.pixelSize: 11
                color: Brand.secondaryText
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 260
                radius: 10
                color: Brand.withAlpha(Brand.surface, 0.6)
                border.width: 1
                border.color: Brand.hairline
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    TextArea {
                        objectName: "diagnosticsText"
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        padding: 12
                        text: card.pane.diagnostics !== "" ? card.pane.diagnostics : "Nothing to show."
                        font.family: Brand.monoFamily
                        font.pixelSize: 11
                        color: Brand.primaryText
                        background: null
                    }
                }
            }
            RowLayout {
                SecondaryButton { objectName: "copyDiagnostics"; text: "Copy"; fontSize: 12; onClicked: card.pane.copyDiagnostics() }
                Item { Layout.fillWidth: true }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }

        ActionLine {
            objectName: "reportLine"
            Layout.fillWidth: true
            title: "Report a problem"
            note: "Describe what you were doing, in your own words, alongside what Datewright can say about it on its own."
            button: card.settings.showingReportProblem ? "Hide" : "Report…"
            onPressed: card.settings.showingReportProblem = !card.settings.showingReportProblem
        }
        Loader {
            objectName: "reportBodyLoader"
            active: card.settings.showingReportProblem
            visible: active
            Layout.fillWidth: true
            Layout.margins: active ? 16 : 0
            Layout.topMargin: 0
            sourceComponent: ReportProblemBody { pane: "settings" }
        }
        Rectangle { visible: card.reportRow.key !== undefined; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
        SettingRow {
            visible: card.reportRow.key !== undefined
            Layout.fillWidth: true
            settings: card.settings
            row: card.reportRow.key !== undefined ? Object.assign({ widget: "switch" }, card.reportRow) : ({ key: "", widget: "" })
        }
    }
}
