import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// A label over a one-line field that reports every edit. A secure field masks
// what is typed and is never filled from the task.
ColumnLayout {
    id: row
    property string label
    property string value
    property string placeholder
    property bool secure: false
    property string fieldName
    property real indent: 18
    signal edited(string value)
    Layout.fillWidth: true
    Layout.leftMargin: indent
    spacing: 4
    Text { text: row.label; font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
    FieldChrome {
        objectName: row.fieldName
        Layout.fillWidth: true
        font.pixelSize: 12
        text: row.value
        placeholderText: row.placeholder
        echoMode: row.secure ? TextInput.Password : TextInput.Normal
        inputMethodHints: row.secure ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone
        Accessible.name: row.label
        onTextEdited: row.edited(text)
    }
}
