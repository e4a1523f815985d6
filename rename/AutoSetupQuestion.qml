import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Rename

// One question of the set-up: how the files of one class are named.
ColumnLayout {
    id: page
    required property AutoSetupModel model
    required property var stepData
    readonly property string stepKey: stepData.key !== undefined ? stepData.key : ""
    readonly property var answer: model.answers[stepKey]
    readonly property bool answered: answer !== undefined
    readonly property bool customChosen: answer === "custom"
    spacing: 14

    function word(key, fallback) { page.model.buttons; return page.model.word(key, fallback) }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        IconTile {
            objectName: "questionTile"
            Layout.alignment: Qt.AlignTop
            systemName: page.stepData.symbol
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 3
            RowLayout {
                spacing: 7
                Text {
                    text: page.stepData.label
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Brand.primaryText
                }
                Badge {
                    visible: page.stepData.present === true
                    variant: "brand"
                    text: page.word("here", "in this folder").toUpperCase()
                }
            }
            Text {
                Layout.fillWidth: true
                text: page.stepData.question
                font.pixelSize: 14
                color: Brand.primaryText
                wrapMode: Text.Wrap
            }
        }
    }

    Text {
        Layout.fillWidth: true
        visible: text !== ""
        text: page.stepData.note
        font.pixelSize: 12
        color: Brand.secondaryText
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: page.stepData.options
            delegate: AutoSetupChoice {
                required property var modelData
                Layout.fillWidth: true
                title: modelData.label
                detail: modelData.example
                // Re-read when the answers or the look-up change.
                note: page.noteFor(modelData.key)
                selected: page.answer === modelData.key
                onClicked: page.model.pick(page.stepKey, modelData.key)
            }
        }
        AutoSetupChoice {
            objectName: "autoSetupCustom"
            Layout.fillWidth: true
            title: page.word("custom", "Something else")
            detail: page.word("custom_note", "")
            detailMono: false
            selected: page.customChosen
            onClicked: page.model.chooseCustom(page.stepKey)
        }
    }

    function noteFor(optionKey) { page.model.answers; page.model.placeLookup; return page.model.requirementNote(page.stepKey, optionKey) }
    function previewText() { page.model.customs; return page.model.preview(page.stepKey) }

    ColumnLayout {
        Layout.fillWidth: true
        visible: page.customChosen
        spacing: 6
        TextField {
            id: templateField
            objectName: "autoSetupTemplateField"
            Layout.fillWidth: true
            placeholderText: ""
            font.family: Brand.monoFamily
            font.pixelSize: 12
            Accessible.name: "Filename template for " + page.stepData.label
            text: page.model.customs[page.stepKey] !== undefined ? page.model.customs[page.stepKey] : ""
            onTextEdited: page.model.setCustom(page.stepKey, text)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.alignment: Qt.AlignBaseline
                text: page.word("example", "Example output").toUpperCase()
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 0.4
                color: Brand.tertiaryText
            }
            Text {
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                text: page.previewText()
                font.family: Brand.monoFamily
                font.pixelSize: 12
                color: Brand.primaryText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
        }
    }

    Item { Layout.fillHeight: true; Layout.minimumHeight: 0 }

    AbstractButton {
        id: skipStep
        objectName: "autoSetupSkipStep"
        text: page.answered ? page.word("skip_step", "Skip, name these the everyday way")
                            : page.word("skipped_step", "Naming these the everyday way")
        font.pixelSize: 12
        hoverEnabled: true
        opacity: pressed ? Brand.pressedOpacity : 1
        Accessible.name: text
        background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -3; radius: 5; focused: skipStep.visualFocus } }
        contentItem: Text { text: parent.text; font: parent.font; color: Brand.secondaryText }
        onClicked: page.model.skipStep(page.stepKey)
    }
}
