import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// One file class: its switch, its template with the example under it, and the
// buttons for its token palette and a new condition.
ColumnLayout {
    id: row
    property var fileClass: ({})
    property PresetsModel model: null
    property string placeholder
    property string addLabel
    property string tokensLabel
    property bool paletteOpen: false
    property bool enabledShown: false
    property string templateText
    property string example
    signal edited(string value)
    signal committed()
    signal toggledRule(bool on)
    signal tokensPressed()
    signal addPressed()
    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        BrandSwitch {
            objectName: "ruleSwitch_" + row.fileClass.key
            checked: row.enabledShown
            Accessible.name: row.fileClass.label || ""
            onToggled: { const wanted = checked; checked = Qt.binding(() => row.enabledShown); row.toggledRule(wanted) }
        }
        ColumnLayout {
            Layout.preferredWidth: 150
            Layout.minimumWidth: 70
            spacing: 0
            Text { text: row.fileClass.label || ""; font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText; elide: Text.ElideRight; Layout.fillWidth: true }
            Text { text: row.fileClass.extensions || ""; font.pixelSize: 11; color: Brand.tertiaryText; elide: Text.ElideRight; Layout.fillWidth: true }
        }
        TokenDropField {
            objectName: "ruleField_" + row.fileClass.key
            Layout.fillWidth: true
            Layout.minimumWidth: 90
            model: row.model
            text: row.templateText
            placeholderText: row.placeholder
            opacity: row.enabledShown ? 1 : 0.55
            onTextChanged: if (text !== row.templateText) row.edited(text)
            onCommit: row.committed()
        }
        GlyphButton {
            objectName: "ruleTokens_" + row.fileClass.key
            text: "{ }"
            mono: true
            checked: row.paletteOpen
            Accessible.name: row.tokensLabel
            onClicked: row.tokensPressed()
        }
        GlyphButton {
            objectName: "ruleAdd_" + row.fileClass.key
            text: "+"
            Accessible.name: row.addLabel
            onClicked: row.addPressed()
        }
    }
    Text {
        visible: row.example !== ""
        Layout.leftMargin: 200
        Layout.fillWidth: true
        text: row.example
        font.family: Brand.monoFamily; font.pixelSize: 11; color: Brand.tertiaryText
        elide: Text.ElideMiddle
    }
}
