import QtQuick
import Datewright.Ui

// One card of an editor section: its content padded inside the kit's card.
Card {
    id: card
    default property alias body: inner.data
    // Its width comes from the section; only its height follows the content.
    implicitWidth: 200
    implicitHeight: inner.childrenRect.height + 32
    Item {
        id: inner
        x: 16; y: 16
        width: card.width - 32
        height: childrenRect.height
    }
}
