import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// A labelled switch with a note under the title.
SettingsBox {
    id: row
    property string title
    property string note
    property bool indented: false
    property bool boxed: false
    property bool checked: false
    signal toggled(bool value)
    on: boxed

    RowLayout {
        spacing: 14
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: row.indented ? 18 : 0
            spacing: 2
            Text { Layout.fillWidth: true; text: row.title; font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText; wrapMode: Text.Wrap }
            Text { Layout.fillWidth: true; text: row.note; font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.Wrap }
        }
        BrandSwitch {
            objectName: "switchRowSwitch"
            Layout.alignment: Qt.AlignTop
            checked: row.checked
            Accessible.name: row.title
            Accessible.description: row.note
            // The caller decides: the switch goes back to showing `checked`,
            // so a refused change does not keep showing the new value.
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => row.checked)
                row.toggled(wanted)
            }
        }
    }
}
