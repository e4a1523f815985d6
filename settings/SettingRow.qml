import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// One settings row: title and note, and the control its widget names.
Item {
    id: rowItem
    required property var settings
    required property var row
    readonly property string key: row.key ?? ""
    readonly property var model: settings.model
    readonly property string widget: row.widget ?? ""

    objectName: "row_" + key
    implicitHeight: line.implicitHeight + 32

    RowLayout {
        id: line
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 14

        // Switch rows bring their own title column.
        SwitchRow {
            objectName: "switch_" + rowItem.key
            visible: rowItem.widget === "switch" || rowItem.widget === "place"
            Layout.fillWidth: true
            title: (rowItem.row.label ?? "")
            note: (rowItem.row.note ?? "")
            checked: { rowItem.model.values; return rowItem.model.flag(rowItem.key) }
            onToggled: (value) => value ? rowItem.settings.turnOn(rowItem.key) : rowItem.model.change(rowItem.key, false)
        }

        ColumnLayout {
            visible: rowItem.widget !== "switch" && rowItem.widget !== "place"
            Layout.fillWidth: true
            Layout.alignment: rowItem.widget === "pick" ? Qt.AlignVCenter : Qt.AlignTop
            spacing: 2
            Text { Layout.fillWidth: true; text: (rowItem.row.label ?? ""); font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText; wrapMode: Text.Wrap }
            Text {
                visible: rowItem.widget !== "pick" || (rowItem.row.note ?? "") !== ""
                Layout.fillWidth: true
                text: (rowItem.row.note ?? "")
                font.pixelSize: 11
                color: Brand.secondaryText
                wrapMode: Text.Wrap
            }
        }

        // Pick: the engine's choices, written back in the type they came in.
        ComboBox {
            id: picker
            objectName: "pick_" + rowItem.key
            visible: rowItem.widget === "pick"
            Layout.preferredWidth: Math.min(rowItem.settings.pane.pickWidthFor(rowItem.key), rowItem.width * 0.5)
            readonly property var choices: rowItem.model.choices[rowItem.key] ?? []
            model: choices.map(c => c.label ?? "")
            currentIndex: { rowItem.model.values; const sel = rowItem.model.selected(rowItem.key); return choices.findIndex(c => rowItem.tagOf(c.value) === sel) }
            Accessible.name: (rowItem.row.label ?? "")
            Accessible.description: (rowItem.row.note ?? "")
            font.pixelSize: 12
            onActivated: (index) => { if (index >= 0 && index < choices.length) rowItem.model.change(rowItem.key, choices[index].value ?? "") }
        }

        // Field: a draft of its own, written on Return or when focus leaves.
        TextField {
            id: field
            objectName: "field_" + rowItem.key
            visible: rowItem.widget === "field"
            Layout.preferredWidth: 220
            Layout.alignment: Qt.AlignTop
            font.pixelSize: 12
            Accessible.name: (rowItem.row.label ?? "")
            readonly property string stored: { rowItem.model.values; return rowItem.model.text(rowItem.key) }
            onStoredChanged: if (!activeFocus) text = stored
            Component.onCompleted: text = stored
            function commit() { if (text !== stored) rowItem.model.change(rowItem.key, text) }
            onAccepted: commit()
            onActiveFocusChanged: if (!activeFocus) commit()
        }

        // The catalogue key: never read back, only replaced or forgotten.
        RowLayout {
            visible: rowItem.widget === "secure"
            Layout.alignment: Qt.AlignTop
            spacing: 8
            TextField {
                objectName: "secureField"
                Layout.preferredWidth: 220
                font.pixelSize: 12
                echoMode: TextInput.Password
                placeholderText: rowItem.settings.pane.mediaLookupKeyStored ? "Enter a new key to replace it" : ""
                text: rowItem.settings.mediaLookupKeyDraft
                onTextEdited: rowItem.settings.mediaLookupKeyDraft = text
                Accessible.name: (rowItem.row.label ?? "")
                onAccepted: {
                    if (rowItem.settings.mediaLookupKeyDraft === "") return
                    rowItem.settings.pane.setMediaLookupKey(rowItem.settings.mediaLookupKeyDraft)
                    rowItem.settings.mediaLookupKeyDraft = ""
                }
            }
            SecondaryButton {
                objectName: "forgetKey"
                visible: rowItem.settings.pane.mediaLookupKeyStored
                text: "Forget"
                fontSize: 12
                onClicked: { rowItem.settings.mediaLookupKeyDraft = ""; rowItem.settings.pane.setMediaLookupKey("") }
            }
        }

        SecondaryButton {
            objectName: "action_" + rowItem.key
            visible: rowItem.widget === "action"
            Layout.alignment: Qt.AlignTop
            text: rowItem.row.button ?? ""
            fontSize: 12
            onClicked: rowItem.settings.pane.runAction(rowItem.key)
        }
    }

    function tagOf(v) {
        if (v === true) return "true"
        if (v === false) return "false"
        return typeof v === "string" ? v : ""
    }
}
