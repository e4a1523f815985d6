import QtQuick
import Datewright.Ui

// An optional rounded box around a settings row.
Item {
    id: box
    property bool on: true
    default property alias content: holder.data
    readonly property Item first: holder.children.length > 0 ? holder.children[0] : null
    implicitWidth: (first ? first.implicitWidth : 0) + (on ? 26 : 0)
    implicitHeight: (first ? first.implicitHeight : 0) + (on ? 22 : 0)

    Rectangle {
        anchors.fill: parent
        visible: box.on
        radius: 8
        color: Brand.withAlpha(Brand.quaternary, 0.10)
        border.width: 1
        border.color: Brand.hairline
    }
    Item {
        id: holder
        anchors.fill: parent
        anchors.leftMargin: box.on ? 13 : 0
        anchors.rightMargin: box.on ? 13 : 0
        anchors.topMargin: box.on ? 11 : 0
        anchors.bottomMargin: box.on ? 11 : 0
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].width = Qt.binding(() => holder.width)
        }
    }
}
