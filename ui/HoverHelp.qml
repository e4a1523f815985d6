import QtQuick
import Datewright.Ui

// Asks for a hover card for its parent while `showing`; put it inside the view.
// Leave `title` / `example` undefined for none.
Item {
    id: help
    property string text
    property var title: undefined
    property var example: undefined
    property bool showing: false
    anchors.fill: parent

    function publish() { HoverCards.publish(help, text, title, example, showing && text !== "") }
    onShowingChanged: publish()
    onTextChanged: publish()
    onTitleChanged: publish()
    onExampleChanged: publish()
    Component.onDestruction: HoverCards.withdraw(help)
}
