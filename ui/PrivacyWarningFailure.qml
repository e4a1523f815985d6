import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// Says why a gated feature stayed off: the warning could not be checked.
RowLayout {
    id: note
    property string text
    visible: text !== ""
    spacing: 6
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    Symbol { Layout.alignment: Qt.AlignTop; Layout.topMargin: 1; symbol: "exclamationmark.triangle.fill"; size: 11; color: Brand.destructive }
    Text { Layout.fillWidth: true; text: note.text; textFormat: Text.PlainText; font.pixelSize: 11; color: Brand.destructive; wrapMode: Text.Wrap }
}
