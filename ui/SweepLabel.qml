import QtQuick
import Datewright.Ui

// A button label: plain in `color`, or painted with the moving brand band
// while `sweeping` (one pass every 0.9 s from `sweepStart`).
Item {
    id: label
    property string text
    property color color: Brand.primaryText
    property font font
    property bool sweeping: false
    property double sweepStart: 0
    property real phase: 0

    implicitWidth: plain.implicitWidth
    implicitHeight: plain.implicitHeight

    Timer {
        interval: 16
        repeat: true
        running: label.sweeping
        triggeredOnStart: true
        onTriggered: label.phase = (Date.now() - label.sweepStart) / 900
    }
    Text {
        id: plain
        anchors.centerIn: parent
        font: label.font
        textFormat: label.sweeping ? Text.StyledText : Text.PlainText
        color: label.color
        text: label.sweeping
              ? Motion.sweepMarkup(label.text, label.phase, Brand.accent, Brand.violet, Brand.pink, Brand.coral, Brand.amber)
              : label.text
    }
}
