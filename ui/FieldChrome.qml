import QtQuick
import QtQuick.Controls
import Datewright.Ui

// A text field with the kit's framed chrome.
TextField {
    id: field
    leftPadding: 10; rightPadding: 10; topPadding: 7; bottomPadding: 7
    font.pixelSize: 13
    color: Brand.primaryText
    placeholderTextColor: Brand.tertiaryText
    selectByMouse: true
    // Out of focus the field shows its text from the start, not from where the
    // cursor was left (a text set from outside puts the cursor at its end).
    onTextChanged: if (!activeFocus) cursorPosition = 0
    onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
    background: Item {
        implicitWidth: 160
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: Brand.surface
            border.width: 1
            border.color: field.activeFocus ? Brand.accent : Brand.hairline
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: 8
            color: "transparent"
            border.width: 3
            border.color: Brand.withAlpha(Brand.accent, field.activeFocus ? 0.28 : 0)
            Behavior on border.color { enabled: !Motion.reduceMotion; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
    }
}
