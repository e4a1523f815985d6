import QtQuick
import QtQuick.Controls
import Datewright.Ui
import Datewright.Dashboard

// The value prompt of a direct PDF utility: a size in MB, a watermark text,
// the password of a locked file, or a new password typed twice. Shown while
// the prompt is open; whatever closes it clears what was typed.
Popup {
    id: dialog
    objectName: "pdfToolDialog"
    property PdfToolPrompt prompt
    readonly property string kind: prompt ? prompt.kind : ""
    readonly property bool secret: kind === "password" || kind === "newPassword"

    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 340
    padding: 18
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        radius: 12
        color: Brand.surface
        border.width: 1
        border.color: Brand.hairline
        SoftShadow { anchors.fill: parent; z: -1; radius: 12; blur: 16; offsetY: 6; strength: 0.22 }
    }

    Connections {
        target: dialog.prompt
        function onOpenChanged() {
            if (dialog.prompt.open) {
                valueField.text = ""
                confirmField.text = ""
                dialog.open()
                valueField.forceActiveFocus()
            } else {
                dialog.close()
            }
        }
    }
    onClosed: {
        valueField.text = ""
        confirmField.text = ""
        if (prompt && prompt.open)
            prompt.dismiss()
    }

    function run() { if (prompt) prompt.accept() }

    component FieldGround: Rectangle {
        property Item field
        implicitHeight: 30
        radius: 6
        color: Brand.controlBackground
        border.width: 1
        border.color: field && field.activeFocus ? Brand.accent : Brand.hairline
    }

    contentItem: Column {
        spacing: 10
        Text {
            objectName: "promptTitle"
            width: parent.width
            visible: text !== ""
            text: dialog.prompt ? dialog.prompt.title : ""
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Brand.primaryText
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "promptFiles"
            width: parent.width
            text: !dialog.prompt ? "" : dialog.prompt.paths.length === 1
                  ? dialog.prompt.paths[0].split("/").pop()
                  : dialog.prompt.paths.length + " files"
            font.pixelSize: 11
            color: Brand.secondaryText
            elide: Text.ElideMiddle
        }
        TextField {
            id: valueField
            objectName: "promptValue"
            width: parent.width
            echoMode: dialog.secret ? TextInput.Password : TextInput.Normal
            inputMethodHints: dialog.kind === "size" ? Qt.ImhDigitsOnly
                              : dialog.secret ? Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                              : Qt.ImhNone
            placeholderText: dialog.kind === "size" ? "MB" : dialog.kind === "text" ? "Text" : "Password"
            font.pixelSize: 13
            color: Brand.primaryText
            placeholderTextColor: Brand.tertiaryText
            selectByMouse: true
            background: FieldGround { field: valueField }
            onTextChanged: if (dialog.prompt) dialog.prompt.value = text
            onAccepted: confirmField.visible ? confirmField.forceActiveFocus() : dialog.run()
        }
        TextField {
            id: confirmField
            objectName: "promptConfirmation"
            width: parent.width
            visible: dialog.kind === "newPassword"
            echoMode: TextInput.Password
            inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            placeholderText: "Confirm password"
            font.pixelSize: 13
            color: Brand.primaryText
            placeholderTextColor: Brand.tertiaryText
            selectByMouse: true
            background: FieldGround { field: confirmField }
            onTextChanged: if (dialog.prompt) dialog.prompt.confirmation = text
            onAccepted: dialog.run()
        }
        Text {
            objectName: "promptProblem"
            width: parent.width
            visible: text !== ""
            text: dialog.prompt ? dialog.prompt.problem : ""
            font.pixelSize: 11
            color: Brand.destructive
            wrapMode: Text.WordWrap
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            SecondaryButton { objectName: "promptCancel"; text: "Cancel"; onClicked: dialog.close() }
            BrandButton { objectName: "promptRun"; text: "Run"; onClicked: dialog.run() }
        }
    }
}
