import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Rename

// The automatic set-up over the whole window: a dimmed backdrop and one card
// of intro, question pages and summary. One view, with its own model, per
// gate request; its end finishes that request only.
Item {
    id: setup

    property string requestId
    property string task
    property var paths: []
    // Ends the set-up; by default the gate's request of this view.
    property var done: function() { AutoSetupGate.finish(setup.requestId) }
    property bool autoLoad: true
    readonly property alias model: setupModel

    anchors.fill: parent
    opacity: 0
    Component.onCompleted: {
        opacity = 1
        if (autoLoad) setupModel.startLoad(paths)
    }
    Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 160 } }

    AutoSetupModel {
        id: setupModel
        task: setup.task
        onDone: setup.done()
    }

    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.35) }
    MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons; onWheel: (w) => w.accepted = true }

    Rectangle {
        id: card
        objectName: "autoSetupCard"
        anchors.centerIn: parent
        width: 580
        height: cardColumn.implicitHeight
        radius: 16
        color: Brand.surface
        SoftShadow { radius: 16; blur: 24; offsetY: 8; strength: 0.28 }

        Item {
            anchors.fill: parent
            clip: true

            ColumnLayout {
                id: cardColumn
                width: parent.width
                spacing: 0

                AutoSetupHeader {
                    Layout.fillWidth: true
                    model: setupModel
                    topRadius: card.radius
                }
                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Brand.separator }

                Item {
                    id: pageArea
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(396, pageLoader.implicitHeight + 40)

                    Loader {
                        id: pageLoader
                        x: 20; y: 20
                        width: pageArea.width - 40
                        height: Math.max(implicitHeight, pageArea.height - 40)
                        sourceComponent: setupModel.step === 0 ? introPage
                                       : setupModel.onFinish ? summaryPage
                                       : setupModel.current.key !== undefined ? questionPage : null
                    }
                }

                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Brand.separator }
                AutoSetupFooter {
                    Layout.fillWidth: true
                    model: setupModel
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: "transparent"
            border.width: 1
            border.color: Brand.hairline
        }
    }

    Component { id: introPage; AutoSetupIntro { model: setupModel } }
    Component { id: summaryPage; AutoSetupSummary { model: setupModel } }
    Component { id: questionPage; AutoSetupQuestion { model: setupModel; stepData: setupModel.current } }

    // A pick waiting for its privacy warning.
    Loader {
        anchors.fill: parent
        active: setupModel.hasPending
        sourceComponent: PrivacyWarning {
            title: setupModel.pendingWarning.title
            lede: setupModel.pendingWarning.lede
            points: setupModel.pendingWarning.points
            confirmLabel: setupModel.pendingWarning.confirm
            cancelLabel: setupModel.pendingWarning.cancel
            confirm: function() { setupModel.acceptPending() }
            cancel: function() { setupModel.cancelPending() }
        }
    }
}
