import QtQuick
import Datewright.Ui

// A framed row of buttons; callers put their own separators inside.
Item {
    id: group
    default property alias content: row.data
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Row {
        id: row
        anchors.fill: parent
    }
    Rectangle { anchors.fill: parent; radius: 6; color: "transparent"; border.width: 1; border.color: Brand.hairline }
}
