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
            Layout.alignment: Qt.AlignTop
            checked: row.checked
            Accessible.name: row.title
            Accessible.description: row.note
            onToggled: row.toggled(checked)
        }
    }
}
