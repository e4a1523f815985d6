import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// One choice of the narrow drawer: label, count, and whether it is on.
AbstractButton {
    id: row
    property string label
    property int count: 0
    property bool on: false

    hoverEnabled: true
    leftPadding: 10; rightPadding: 10; topPadding: 6; bottomPadding: 6
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: on

    contentItem: RowLayout {
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: row.label
            font.pixelSize: 13
            font.weight: row.on ? Font.DemiBold : Font.Normal
            color: row.on ? Brand.primaryText : Brand.secondaryText
            elide: Text.ElideRight
        }
        Text { text: String(row.count); font.pixelSize: 11; color: Brand.tertiaryText }
    }
    background: Rectangle {
        radius: 6
        color: row.on ? Brand.withAlpha(Brand.quaternary, 0.5) : "transparent"
        HoverGround { radiusValue: 6 }
        FocusRingSweep { objectName: "focusRing"; radius: 6; focused: row.visualFocus }
    }
}
