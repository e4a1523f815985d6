import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Settings

// The privacy page or the open source notices, as the engine writes them.
Rectangle {
    id: page
    objectName: "privacyPage"
    property var back: function () {}
    property string backTo: "Settings"
    property string endpoint: "privacy_page"
    // The engine's side; a test hands in its own.
    property PrivacyModel model: ownModel
    color: Brand.windowBackground

    PrivacyModel { id: ownModel }
    Component.onCompleted: { model.endpoint = endpoint; model.load() }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            x: 26
            width: Math.min(860, scroller.availableWidth - 52)
            spacing: 0
            Item { implicitHeight: 14 }
            BackLink { objectName: "privacyBack"; to: page.backTo; back: page.back }
            Text {
                objectName: "privacyTitle"
                Layout.topMargin: 4
                text: page.model.title !== "" ? page.model.title : "Privacy"
                font.pixelSize: 20; font.weight: Font.DemiBold; font.family: Brand.serifFamily
                color: Brand.primaryText
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: page.model.lede
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Brand.secondaryText
            }
            Item { implicitHeight: 18 }

            Card {
                objectName: "privacyFailure"
                visible: page.model.failure !== ""
                Layout.fillWidth: true
                Layout.bottomMargin: 18
                implicitHeight: failureColumn.implicitHeight + 40
                ColumnLayout {
                    id: failureColumn
                    x: 20; y: 20
                    width: parent.width - 40
                    Text { Layout.fillWidth: true; text: page.model.failure; wrapMode: Text.Wrap; font.pixelSize: 13; color: Brand.secondaryText }
                    ReportProblemRow { pane: "privacy"; Layout.fillWidth: true }
                }
            }

            Repeater {
                model: page.model.sections
                delegate: ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.bottomMargin: 18
                    spacing: 8
                    GroupLabel { text: modelData.heading }
                    Card {
                        visible: modelData.paragraphs.length > 0
                        Layout.fillWidth: true
                        implicitHeight: paragraphs.implicitHeight + 32
                        ColumnLayout {
                            id: paragraphs
                            x: 16; y: 16
                            width: parent.width - 32
                            spacing: 10
                            Repeater {
                                model: modelData.paragraphs
                                TextEdit {
                                    required property string modelData
                                    Layout.fillWidth: true
                                    text: modelData
                                    readOnly: true
                                    selectByMouse: true
                                    wrapMode: TextEdit.Wrap
                                    font.pixelSize: 13
                                    color: Brand.primaryText
                                }
                            }
                        }
                    }
                    Card {
                        objectName: "privacyItems"
                        visible: modelData.items.length > 0
                        Layout.fillWidth: true
                        implicitHeight: items.implicitHeight
                        ColumnLayout {
                            id: items
                            width: parent.width
                            spacing: 0
                            Repeater {
                                model: modelData.items
                                delegate: ColumnLayout {
                                    required property var modelData
                                    required property int index
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Rectangle { visible: index > 0; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
                                    RowLayout {
                                        Layout.fillWidth: true
                                        Layout.margins: 16
                                        spacing: 14
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 4
                                            Text { text: modelData.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText; Layout.fillWidth: true; wrapMode: Text.Wrap }
                                            TextEdit {
                                                Layout.fillWidth: true
                                                text: modelData.body
                                                readOnly: true
                                                selectByMouse: true
                                                wrapMode: TextEdit.WrapAnywhere
                                                font.family: modelData.mono ? Brand.monoFamily : Qt.application.font.family
                                                font.pixelSize: modelData.mono ? 12 : 12
                                                color: Brand.secondaryText
                                            }
                                        }
                                        SecondaryButton {
                                            objectName: "revealButton"
                                            visible: modelData.reveal
                                            Layout.alignment: Qt.AlignTop
                                            text: "Show in Folder"
                                            fontSize: 12
                                            onClicked: PrivacyModel.reveal(modelData.body)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Item { implicitHeight: 26 }
        }
    }
}
