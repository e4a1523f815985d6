import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// Every filename token, grouped as the engine groups them, with a filter. A click
// adds the token to the end of the template and stores it under `key`.
ColumnLayout {
    id: tokenPalette
    property PresetsModel model: null
    property string template: ""
    property string key: "file_template"
    property real areaHeight: 230
    property string filter: ""
    signal templateEdited(string text)

    spacing: 10
    readonly property var shown: model ? (model.groups, TokenTools.shownGroups(model, filter)) : []

    function add(name) {
        const next = TokenTools.appendToken(name, template, model.tokenSeparator)
        templateEdited(next)
        model.setString(key, next)
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            text: tokenPalette.model ? tokenPalette.model.copyText("naming_tokens_heading", "label", "Tokens") : ""
            font.pixelSize: 13; font.weight: Font.DemiBold
            color: Brand.primaryText
        }
        Item { Layout.fillWidth: true }
        FieldChrome {
            objectName: "paletteFilter"
            Layout.preferredWidth: 190
            font.pixelSize: 12
            placeholderText: tokenPalette.model ? tokenPalette.model.copyText("naming_filter_placeholder", "label", "Filter") : ""
            text: tokenPalette.filter
            onTextEdited: tokenPalette.filter = text
        }
    }
    Text {
        Layout.fillWidth: true
        text: tokenPalette.model ? tokenPalette.model.copyText("naming_tokens_help", "description",
                                                     "Click one to add it to the filename template. Hover for what it does.") : ""
        font.pixelSize: 12
        color: Brand.secondaryText
        wrapMode: Text.Wrap
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: tokenPalette.areaHeight
        radius: 8
        color: Brand.withAlpha(Brand.quaternary, 0.14)
        border.width: 1
        border.color: Brand.hairline
        clip: true
        ScrollView {
            anchors.fill: parent
            anchors.leftMargin: 11; anchors.rightMargin: 6; anchors.topMargin: 9; anchors.bottomMargin: 9
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            contentWidth: availableWidth
            Column {
                width: parent.width - 11
                spacing: 10
                Repeater {
                    model: tokenPalette.shown
                    delegate: Column {
                        required property var modelData
                        width: parent.width
                        spacing: 6
                        Text {
                            text: modelData.group
                            font.pixelSize: 11; font.weight: Font.DemiBold; font.letterSpacing: 0.5
                            color: Brand.secondaryText
                        }
                        Flow {
                            width: parent.width
                            spacing: 6
                            Repeater {
                                model: modelData.tokens
                                delegate: TokenChip {
                                    required property var modelData
                                    token: modelData
                                    onTapped: tokenPalette.add(modelData.name)
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "paletteNoMatch"
                    visible: tokenPalette.shown.length === 0
                    text: tokenPalette.model ? tokenPalette.model.copyText("naming_no_match", "description",
                                                                 "No token matches \u201c{filter}\u201d.").replace("{filter}", tokenPalette.filter) : ""
                    font.pixelSize: 12
                    color: Brand.secondaryText
                }
            }
        }
    }
}
