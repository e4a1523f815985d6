import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The library's search: a magnifying glass, the field, and a clear button while it holds text.
RowLayout {
    id: search
    property string text
    property string placeholder
    signal edited(string text)

    spacing: 6

    Symbol { symbol: "magnifyingglass"; size: 12; color: Brand.secondaryText }
    TextField {
        id: field
        objectName: "searchField"
        Layout.fillWidth: true
        text: search.text
        placeholderText: search.placeholder
        placeholderTextColor: Brand.tertiaryText
        color: Brand.primaryText
        font.pixelSize: 13
        selectByMouse: true
        leftPadding: 0; rightPadding: 0; topPadding: 0; bottomPadding: 0
        background: null
        onTextEdited: search.edited(text)
    }
    AbstractButton {
        id: clearButton
        objectName: "searchClear"
        visible: search.text !== ""
        implicitWidth: 14; implicitHeight: 14
        Accessible.name: "Clear search"
        contentItem: Item { Symbol { anchors.centerIn: parent; symbol: "xmark.circle.fill"; size: 12; color: Brand.secondaryText } }
        background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -2; radius: height / 2; focused: clearButton.visualFocus } }
        onClicked: search.edited("")
    }
}
