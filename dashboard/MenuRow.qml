import QtQuick
import Datewright.Ui

// A row of a panel menu: hover and keyboard highlight, the whole row clickable.
Item {
    id: row
    property bool forceHighlight: false
    readonly property bool hovering: mouse.containsMouse
    default property alias content: holder.data
    signal clicked()

    implicitHeight: holder.childrenRect.height + 14
    Accessible.role: Accessible.Button

    Rectangle {
        anchors { fill: parent; leftMargin: 6; rightMargin: 6 }
        radius: 6
        color: row.hovering || row.forceHighlight
               ? Qt.rgba(Brand.quaternary.r, Brand.quaternary.g, Brand.quaternary.b, Brand.quaternary.a * 0.5)
               : "transparent"
    }
    Item {
        id: holder
        x: 17; y: 7
        width: row.width - 34
        height: childrenRect.height
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.clicked()
    }
}
