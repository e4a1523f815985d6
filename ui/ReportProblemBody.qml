import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Datewright.Ui

// A problem report: what the engine can say on its own, the user's sentence,
// and the ways to hand it over. Nothing is sent by Datewright itself.
Rectangle {
    id: body
    required property string pane
    readonly property alias draft: draft

    implicitHeight: column.implicitHeight + 28
    radius: 10
    color: Brand.withAlpha(Brand.surface, 0.5)
    border.width: 1
    border.color: Brand.withAlpha(Brand.hairline, 0.6)

    ReportDraft {
        id: draft
        pane: body.pane
    }
    Component.onCompleted: draft.load()

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        spacing: 12

        Label {
            objectName: "reportLoading"
            visible: draft.loading
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: "Putting together what Datewright can say…"
            font.pixelSize: 12
            color: Brand.secondaryText
        }
        Label {
            objectName: "reportUnavailable"
            visible: !draft.loading && !draft.ready
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: "Could not put together a report just now."
            font.pixelSize: 12
            color: Brand.secondaryText
        }

        ColumnLayout {
            objectName: "reportSummary"
            visible: !draft.loading && draft.ready
            Layout.fillWidth: true
            spacing: 3
            Repeater {
                model: draft.summary
                Label {
                    required property string modelData
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: modelData
                    font.pixelSize: 12
                    color: Brand.secondaryText
                }
            }
        }

        ColumnLayout {
            visible: !draft.loading && draft.ready
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: "What were you doing?"
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Brand.primaryText
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "The only part of this you write yourself, and exactly what is saved - nothing else here was typed by anyone."
                font.pixelSize: 11
                color: Brand.secondaryText
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: 70
                TextArea {
                    id: sentence
                    objectName: "reportSentence"
                    text: draft.account
                    onTextChanged: draft.account = text
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 12
                    padding: 6
                    color: Brand.primaryText
                    Accessible.name: "What were you doing?"
                    background: Rectangle {
                        radius: 10
                        color: Brand.withAlpha(Brand.surface, 0.6)
                        border.width: 1
                        border.color: sentence.activeFocus ? Brand.withAlpha(Brand.accent, 0.55) : Brand.hairline
                    }
                }
            }
        }

        Label {
            objectName: "reportFailure"
            visible: draft.ready && !draft.loading && draft.failure !== ""
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: draft.failure
            font.pixelSize: 11
            color: Brand.secondaryText
        }
        Label {
            objectName: "reportMessage"
            visible: draft.ready && !draft.loading && draft.message !== ""
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: draft.message
            font.pixelSize: 11
            color: Brand.secondaryText
        }

        Flow {
            visible: !draft.loading && draft.ready
            Layout.fillWidth: true
            spacing: 8
            SecondaryButton { objectName: "reportNotNow"; text: "Not now"; fontSize: 12; onClicked: draft.notNow() }
            SecondaryButton { objectName: "reportSave"; text: "Save report…"; fontSize: 12; onClicked: saveDialog.open() }
            SecondaryButton { objectName: "reportEmail"; text: "Email report…"; fontSize: 12; onClicked: draft.email() }
        }

        Label {
            visible: !draft.loading && draft.ready
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: "Nothing is sent on its own. \"Email report\" opens a draft to " + draft.supportAddress
                  + " with these details filled in, for you to read and send. \"Save report\" writes the same thing as a file you can attach instead."
            font.pixelSize: 11
            color: Brand.secondaryText
        }
    }

    FilePanel {
        id: saveDialog
        title: "What Datewright can say about this on its own, plus the sentence you just wrote. Nothing else."
        fileMode: FileDialog.SaveFile
        nameFilters: ["JSON (*.json)"]
        defaultSuffix: "json"
        selectedFile: draft.proposedFile
        onAccepted: draft.saveTo(selectedFile)
    }
}
