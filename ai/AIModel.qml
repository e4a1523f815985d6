import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Onboarding
import Datewright.Ai

// The AI Model page: a notice that nothing needs AI, the connection card,
// what the AI is asked while it is on, the failure with its report row, and
// the privacy warning that comes before AI is switched on.
Rectangle {
    id: page
    property var back: null
    property string backTo: ""
    property bool autoLoad: true
    readonly property AIModelPage controller: pageController
    readonly property AIModelState model: pageController.state
    color: Brand.windowBackground

    AIModelPage { id: pageController }

    function start() {
        controller.load()
        TokenCatalog.requestLoad()
    }
    Component.onCompleted: if (autoLoad) start()

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            id: column
            width: scroller.availableWidth - 52
            x: 26
            spacing: 0

            Item { Layout.preferredHeight: 14 }

            BackLink {
                objectName: "aiBackLink"
                visible: page.back !== null
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                to: page.backTo
                back: page.back
            }

            // The notice that Datewright does not need AI.
            Rectangle {
                objectName: "aiNotice"
                Layout.fillWidth: true
                implicitHeight: notice.implicitHeight + 28
                radius: 10
                color: Brand.withAlpha(Brand.ai, 0.07)
                border.width: 1
                border.color: Brand.withAlpha(Brand.ai, 0.25)
                RowLayout {
                    id: notice
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 10
                    Symbol {
                        Layout.alignment: Qt.AlignTop
                        symbol: "exclamationmark.triangle.fill"
                        size: 13
                        color: Brand.ai
                        Accessible.ignored: true
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 4
                        Text {
                            objectName: "aiNoticeHeading"
                            Layout.fillWidth: true
                            text: page.texts(page.controller.copyVersion, "about", "heading", "Datewright does not need AI")
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: Brand.primaryText
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "aiNoticeText"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: page.texts(page.controller.copyVersion, "about", "blurb", "")
                            font.pixelSize: 12
                            color: Brand.secondaryText
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            GroupLabel {
                objectName: "aiConnectionLabel"
                Layout.fillWidth: true
                text: page.texts(page.controller.copyVersion, "connection", "heading", "Connection")
            }
            Card {
                Layout.fillWidth: true
                implicitHeight: connection.implicitHeight
                AIConnection {
                    id: connection
                    width: parent.width
                    page: page.controller
                }
            }

            GroupLabel {
                objectName: "aiAskedLabel"
                visible: model.enabled
                Layout.fillWidth: true
                text: page.texts(page.controller.copyVersion, "asked", "heading", "What it is asked")
            }
            Card {
                objectName: "aiAsked"
                visible: model.enabled
                Layout.fillWidth: true
                implicitHeight: asked.implicitHeight + 32
                ColumnLayout {
                    id: asked
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 10
                    Text {
                        Layout.fillWidth: true
                        text: page.rows(page.controller.copyVersion, "asked_intro", "description", "")
                        font.pixelSize: 12
                        color: Brand.secondaryText
                        wrapMode: Text.Wrap
                    }
                    Flow {
                        objectName: "aiTokenChips"
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: page.model.tokens
                            Rectangle {
                                id: chip
                                required property string modelData
                                objectName: "aiTokenChip"
                                property string chipText: "{" + modelData + "}"
                                implicitWidth: chipLabel.implicitWidth + 16
                                implicitHeight: chipLabel.implicitHeight + 8
                                radius: 6
                                color: Brand.withAlpha(Brand.ai, 0.1)
                                Text {
                                    id: chipLabel
                                    anchors.centerIn: parent
                                    text: chip.chipText
                                    font.family: Brand.monoFamily
                                    font.pixelSize: 11
                                    color: Brand.ai
                                }
                                HoverHandler { id: chipHover }
                                HoverHelp {
                                    text: TokenCatalog.help, TokenCatalog.helpForChipText(chip.chipText)
                                    showing: chipHover.hovered
                                }
                            }
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: page.rows(page.controller.copyVersion, "asked_outro", "description", "")
                        font.pixelSize: 12
                        color: Brand.secondaryText
                        wrapMode: Text.Wrap
                    }
                }
            }

            ColumnLayout {
                objectName: "aiFailure"
                visible: model.failure !== ""
                Layout.fillWidth: true
                Layout.topMargin: 12
                spacing: 0
                Text {
                    objectName: "aiFailureText"
                    Layout.fillWidth: true
                    text: model.failure
                    font.pixelSize: 12
                    color: Brand.ai
                    wrapMode: Text.Wrap
                }
                ReportProblemRow {
                    Layout.fillWidth: true
                    pane: "ai_model"
                }
            }

            Item { Layout.preferredHeight: 26 }
        }
    }

    // Texts of the engine's copy; `version` only makes a binding follow new texts.
    function texts(version, group, field, builtIn) { return controller.groupText(group, field, builtIn) }
    function rows(version, key, field, builtIn) { return controller.rowText(key, field, builtIn) }

    Loader {
        objectName: "aiWarning"
        anchors.fill: parent
        active: page.controller.hasPendingWarning
        sourceComponent: PrivacyWarning {
            title: page.controller.pendingWarning.title
            lede: page.controller.pendingWarning.lede
            points: page.controller.pendingWarning.points
            confirmLabel: page.controller.pendingWarning.confirm
            cancelLabel: page.controller.pendingWarning.cancel
            confirm: function() { page.controller.confirmWarning() }
            cancel: function() { page.controller.cancelWarning() }
        }
    }
}
