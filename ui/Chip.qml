import QtQuick
import QtQuick.Controls
import Datewright.Ui

// One capsule of a task's features or template tokens, with its hover help.
AbstractButton {
    id: chip
    property string chipText
    property bool mono: false
    readonly property var help: helpEntry.value
    readonly property bool hasHelp: help.present

    CatalogEntry { id: helpEntry; kind: CatalogEntry.Chip; text: chip.chipText; mono: chip.mono }

    hoverEnabled: hasHelp
    enabled: true
    focusPolicy: hasHelp ? Qt.TabFocus : Qt.NoFocus
    leftPadding: 8; rightPadding: 8; topPadding: 3; bottomPadding: 3
    Accessible.role: hasHelp ? Accessible.Button : Accessible.StaticText
    Accessible.name: chipText
    Accessible.description: hasHelp ? help.help : ""

    contentItem: Text {
        text: chip.chipText
        font.pixelSize: 10
        font.family: chip.mono ? Brand.monoFamily : Qt.application.font.family
        color: Brand.primaryText
    }
    background: Rectangle {
        radius: height / 2
        color: Brand.withAlpha(Brand.quaternary, 0.4)
    }
    HoverHelp {
        text: chip.hasHelp ? chip.help.help : ""
        title: chip.hasHelp ? chip.help.title : undefined
        example: chip.hasHelp ? chip.help.example : undefined
        showing: chip.hasHelp && chip.hovered
    }
}
