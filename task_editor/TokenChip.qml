import QtQuick
import QtQuick.Controls
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// One token as "{name}": clicked to add it, dragged onto a template field.
Item {
    id: chip
    readonly property string dragType: TokenTools.tokenDragType
    property var token: ({})
    property bool struck: false
    property string reason: ""
    signal tapped()

    readonly property string tokenName: token.name || ""
    readonly property string requirement: token.requires || ""
    readonly property color tint: requirement === "ai" ? Brand.ai
                                : (requirement === "place" || requirement === "media") ? Brand.network
                                : "transparent"
    readonly property bool tinted: requirement === "ai" || requirement === "place" || requirement === "media"
    readonly property bool available: token.available !== false
    readonly property string help: struck && reason !== "" ? reason + "\n\n" + (token.help || "") : (token.help || "")
    property bool hovering: hover.hovered

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 8
    Accessible.name: token.label || tokenName
    Accessible.description: help

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: chip.struck || !chip.available ? "transparent"
             : chip.tinted ? Brand.withAlpha(chip.tint, chip.hovering ? 0.2 : 0.12)
             : Brand.withAlpha(Brand.quaternary, chip.hovering ? 0.55 : 0.3)
        border.width: chip.struck || !chip.available || chip.tinted ? 1 : 0
        border.color: chip.struck ? Brand.hairline
                    : chip.tinted ? Brand.withAlpha(chip.tint, chip.available ? (chip.hovering ? 0.55 : 0.3) : 0.45)
                    : Brand.hairline
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: "{" + chip.tokenName + "}"
        font.family: Brand.monoFamily
        font.pixelSize: 11
        font.strikeout: chip.struck
        color: chip.struck ? Brand.tertiaryText
             : chip.tinted ? chip.tint
             : chip.available ? Brand.primaryText : Brand.secondaryText
    }
    HoverHandler { id: hover }
    TapHandler {
        enabled: !chip.struck
        onTapped: chip.tapped()
    }
    DragHandler {
        id: dragger
        enabled: !chip.struck
        target: null
    }
    Drag.active: dragger.active
    Drag.dragType: Drag.Automatic
    Drag.keys: [dragType]
    Drag.mimeData: ({ [dragType]: tokenName })
    Drag.supportedActions: Qt.CopyAction
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2
    HoverHelp { text: chip.help; showing: chip.hovering && !dragger.active && chip.help !== "" }
}
