import QtQuick
import Datewright.Ui

// Draws the window's one hover card; put it over the whole window content.
// It takes no pointer events.
Item {
    id: layer
    enabled: false

    TokenHoverCard {
        id: card
        visible: HoverCards.active && HoverCards.anchor !== null
        text: HoverCards.text
        title: HoverCards.title
        hasTitle: HoverCards.hasTitle
        example: HoverCards.example
        hasExample: HoverCards.hasExample
        property int tick: 0
        readonly property rect anchorRect: {
            // Re-evaluated when the request or the layer changes, and while shown.
            HoverCards.anchor; layer.width; layer.height; tick
            const a = HoverCards.anchor
            return a ? a.mapToItem(layer, 0, 0, a.width, a.height) : Qt.rect(0, 0, 0, 0)
        }
        readonly property point at: HoverCards.placement(anchorRect, Qt.size(implicitWidth, implicitHeight),
                                                         Qt.size(layer.width, layer.height))
        Timer { interval: 50; repeat: true; running: card.visible; onTriggered: card.tick++ }
        x: at.x
        y: at.y
        width: implicitWidth
        height: implicitHeight
    }
}
