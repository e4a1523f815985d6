import QtQuick
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Task_editor

// An indented label, a flexible space and a pop-up choice 170 wide.
RowLayout {
    id: row
    property string label
    property string pickerName
    property alias options: picker.options
    property alias stored: picker.stored
    property alias emptyMeans: picker.emptyMeans
    signal picked(string value)
    Layout.fillWidth: true
    Layout.leftMargin: 18
    spacing: 14
    Text { text: row.label; font.pixelSize: 13; font.weight: Font.Medium; color: Brand.primaryText }
    Item { Layout.fillWidth: true }
    OptionPicker {
        id: picker
        objectName: row.pickerName
        Layout.preferredWidth: 170
        Accessible.name: row.label
        onPicked: value => row.picked(value)
    }
}
