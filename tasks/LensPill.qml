import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// A lens button of the chip row: its label and "(count)" in a capsule.
AbstractButton {
    id: pill
    property string label
    property int count: 0
    property bool on: false

    hoverEnabled: true
    leftPadding: 10; rightPadding: 10; topPadding: 5; bottomPadding: 5
    Accessible.name: label
    Accessible.description: String(count)

    contentItem: RowLayout {
        spacing: 4
        Text {
            text: pill.label
            font.pixelSize: 11; font.weight: Font.Medium
            color: pill.on ? Brand.primaryText : Brand.secondaryText
            wrapMode: Text.NoWrap
        }
        Text {
            text: "(" + pill.count + ")"
            font.pixelSize: 11; font.weight: Font.Medium
            color: Brand.tertiaryText
            wrapMode: Text.NoWrap
        }
    }
    background: Rectangle {
        radius: height / 2
        color: Brand.withAlpha(Brand.quaternary, pill.on ? 0.55 : 0.28)
        HoverGround { radiusValue: parent.radius }
        FocusRingSweep { objectName: "focusRing"; radius: parent.radius; focused: pill.visualFocus }
    }
}
