import QtQuick

// The rounded container of a pane's sections; the caller pads the content.
Item {
    id: card
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    SoftShadow { radius: 14; blur: 3; offsetY: 1; strength: 0.06 }
    Rectangle {
        id: back
        anchors.fill: parent
        radius: 14
        color: Brand.surface
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: Brand.hairline
    }
}
