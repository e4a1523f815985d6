import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Onboarding
import Datewright.Ai

// The connection card: the AI switch and, while AI is on, the provider, its
// address, the key, the model and the connection test.
ColumnLayout {
    id: card
    required property AIModelPage page
    readonly property AIModelState model: page.state
    readonly property int v: page.copyVersion
    function row(key, field, builtIn) { return v, page.rowText(key, field, builtIn) }
    // Commits a field's text when the focus leaves it, changed or not.
    property var focused: null
    spacing: 0

    SwitchRow {
        objectName: "aiSwitch"
        Layout.fillWidth: true
        Layout.margins: 16
        title: card.row("ai_enabled", "label", "Use an AI model")
        note: card.model.status
        checked: card.model.enabled && !card.page.hasPendingWarning
        onToggled: (value) => card.page.switchAI(value)
    }

    Rectangle {
        visible: card.model.enabled
        Layout.fillWidth: true
        implicitHeight: 1
        color: Brand.hairline
    }

    ColumnLayout {
        objectName: "aiDetails"
        visible: card.model.enabled
        Layout.fillWidth: true
        Layout.margins: 16
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: card.row("provider", "label", "Provider")
                    font.pixelSize: 13; font.weight: Font.Medium
                    color: Brand.primaryText
                }
                Text {
                    objectName: "aiProviderHint"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: card.page.chosenHint
                    font.pixelSize: 11
                    color: Brand.secondaryText
                    wrapMode: Text.Wrap
                }
            }
            ComboBox {
                id: picker
                objectName: "aiProviderPicker"
                Layout.preferredWidth: 240
                Layout.alignment: Qt.AlignTop
                Accessible.name: card.row("provider", "label", "Provider")
                font.pixelSize: 12
                model: card.model.providers
                textRole: "shown"
                valueRole: "key"
                currentIndex: {
                    const list = card.model.providers
                    for (let i = 0; i < list.length; ++i)
                        if (list[i].key === card.model.provider)
                            return i
                    return -1
                }
                onActivated: (index) => card.page.chooseProvider(card.model.providers[index].key)
                background: Rectangle {
                    implicitHeight: 28
                    radius: 6
                    color: Brand.surface
                    border.width: 1
                    border.color: picker.activeFocus ? Brand.accent : Brand.hairline
                }
                contentItem: Text {
                    leftPadding: 8
                    rightPadding: picker.indicator ? picker.indicator.width : 0
                    text: picker.displayText
                    font: picker.font
                    color: Brand.primaryText
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }

        Text {
            objectName: "aiLocalNote"
            visible: card.model.local
            Layout.fillWidth: true
            text: card.row("ollama_note", "description",
                           "Ollama runs on this computer. Document text does not leave it, and there is nothing to pay per file.")
            font.pixelSize: 11
            color: Brand.secondaryText
            wrapMode: Text.Wrap
        }

        // The service address.
        ColumnLayout {
            visible: card.page.showsURL
            Layout.fillWidth: true
            spacing: 4
            Text { text: card.row("ai_base_url", "label", "Service address"); font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
            Text { Layout.fillWidth: true; text: card.row("ai_base_url", "description", ""); font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.Wrap }
            FieldChrome {
                objectName: "aiURLField"
                Layout.fillWidth: true
                font.family: Brand.monoFamily
                font.pixelSize: 12
                text: card.page.url
                onTextEdited: card.page.url = text
                onAccepted: card.page.commitURL()
                onActiveFocusChanged: if (!activeFocus) card.page.commitURL()
            }
        }

        // The key row, only for a provider that needs a key.
        ColumnLayout {
            objectName: "aiKeyRow"
            visible: card.model.needsKey
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                spacing: 8
                Text { text: card.row("ai_key", "label", "API key"); font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
                Rectangle {
                    objectName: "aiKeyStored"
                    visible: card.model.hasKey
                    implicitWidth: stored.implicitWidth + 10
                    implicitHeight: stored.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(0.2, 0.66, 0.36, 0.12)
                    Text {
                        id: stored
                        anchors.centerIn: parent
                        text: card.row("ai_key_stored", "label", "STORED")
                        font.pixelSize: 9; font.bold: true
                        color: Qt.rgba(0.2, 0.66, 0.36, 1)
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                text: card.model.hasKey ? card.row("ai_key", "description", "") : card.row("ai_key", "description_off", "")
                font.pixelSize: 11
                color: Brand.secondaryText
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                FieldChrome {
                    id: keyField
                    objectName: "aiKeyField"
                    Layout.fillWidth: true
                    echoMode: TextInput.Password
                    font.pixelSize: 12
                    placeholderText: card.model.hasKey ? "Enter a new key to replace it" : "Paste your key"
                    onAccepted: card.save()
                }
                SecondaryButton {
                    objectName: "aiKeySave"
                    text: card.row("ai_save", "button", "Save")
                    fontSize: 12
                    enabled: keyField.text.replace(/^[ \t]+|[ \t]+$/g, "") !== ""
                    onClicked: card.save()
                }
                SecondaryButton {
                    objectName: "aiKeyForget"
                    visible: card.model.hasKey
                    text: card.row("ai_forget", "button", "Forget")
                    fontSize: 12
                    onClicked: { keyField.text = ""; card.page.forgetKey() }
                }
            }
        }

        // The model name.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text { text: card.row("ai_model", "label", "Model"); font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
            Text { objectName: "aiModelNote"; Layout.fillWidth: true; text: card.page.modelNote; font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.Wrap }
            FieldChrome {
                objectName: "aiModelField"
                Layout.fillWidth: true
                font.family: Brand.monoFamily
                font.pixelSize: 12
                text: card.page.modelName
                onTextEdited: card.page.modelName = text
                onAccepted: card.page.commitModel()
                onActiveFocusChanged: if (!activeFocus) card.page.commitModel()
            }
        }

        // The connection test.
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            SecondaryButton {
                objectName: "aiTest"
                text: card.model.testing ? card.row("ai_testing", "description", "Connecting…")
                                         : card.row("ai_test", "button", "Test connection")
                fontSize: 12
                enabled: !card.model.testing
                onClicked: card.page.test()
            }
            RowLayout {
                objectName: "aiTestResult"
                visible: card.model.testOK !== undefined && card.model.testResult !== ""
                Layout.fillWidth: true
                spacing: 5
                Symbol {
                    symbol: card.model.testOK === true ? "checkmark.circle" : "xmark.circle"
                    size: 12
                    color: card.model.testOK === true ? Qt.rgba(0.2, 0.66, 0.36, 1) : Brand.ai
                }
                Text {
                    objectName: "aiTestResultText"
                    Layout.fillWidth: true
                    text: card.model.testResult
                    font.pixelSize: 12
                    color: card.model.testOK === true ? Qt.rgba(0.2, 0.66, 0.36, 1) : Brand.ai
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // Trims spaces, tabs and line breaks; an empty key changes nothing.
    function save() {
        if (page.saveKey(keyField.text))
            keyField.text = ""
    }
}
