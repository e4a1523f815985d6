import QtQuick
import Datewright.Ui

// One feature symbol of a task row, explained on hover.
Item {
    id: mark
    property string phrase
    readonly property var help: helpEntry.value
    CatalogEntry { id: helpEntry; kind: CatalogEntry.Mark; text: mark.phrase }
    implicitWidth: 14
    implicitHeight: 14
    Accessible.role: Accessible.Graphic
    Accessible.name: phrase

    Symbol {
        anchors.centerIn: parent
        symbol: TaskRowLogic.markSymbol(mark.phrase)
        size: 12
        color: Brand.secondaryText
    }
    HoverHandler { id: hover }
    HoverHelp {
        text: mark.help.present ? mark.help.help : ""
        title: mark.phrase
        showing: hover.hovered && mark.help.present
    }
}
