import QtQuick
import QtQuick.Controls
import Datewright.Ui

// The home pane's search over the tasks: a magnifying glass and a plain field.
Rectangle {
    id: box
    property alias text: field.text
    property alias placeholder: field.placeholderText
    readonly property bool searching: field.activeFocus
    signal submitted()

    implicitHeight: field.implicitHeight + 26
    radius: 10
    color: Brand.controlBackground
    border.width: 1
    border.color: Brand.hairline

    Symbol {
        id: glass
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        symbol: "magnifyingglass"
        size: 13
        color: Brand.secondaryText
    }
    TextField {
        id: field
        objectName: "searchField"
        anchors { left: glass.right; leftMargin: 10; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        horizontalAlignment: TextInput.AlignHCenter
        font.pixelSize: 15
        color: Brand.primaryText
        placeholderTextColor: Brand.tertiaryText
        background: null
        padding: 0
        onAccepted: box.submitted()
    }
}
