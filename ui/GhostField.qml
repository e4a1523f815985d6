import QtQuick
import QtQuick.Controls
import Datewright.Ui

// A borderless field that shows its frame only under the pointer or with focus.
TextField {
    id: field
    leftPadding: 7; rightPadding: 7; topPadding: 3; bottomPadding: 3
    font.pixelSize: 13
    color: Brand.primaryText
    placeholderTextColor: Brand.tertiaryText
    hoverEnabled: true
    selectByMouse: true
    // Out of focus the field shows its text from the start, not from where the
    // cursor was left (a text set from outside puts the cursor at its end).
    onTextChanged: if (!activeFocus) cursorPosition = 0
    onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
    background: Item {
        implicitWidth: 120
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: field.activeFocus || field.hovered ? Brand.surface : "transparent"
            border.width: 1
            border.color: field.activeFocus ? Brand.accent : (field.hovered ? Brand.hairline : "transparent")
            Behavior on color { enabled: !Motion.reduceMotion; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: 8
            color: "transparent"
            border.width: 3
            border.color: Brand.withAlpha(Brand.accent, field.activeFocus ? 0.28 : 0)
        }
    }
}
