import QtQuick
import QtQuick.Controls
import Datewright.Ui

// Every other action of a screen.
AbstractButton {
    id: button
    readonly property bool hovering: hovered && enabled
    property double sweepStart: 0
    property int fontSize: 13

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 14; rightPadding: 14; topPadding: 7; bottomPadding: 7
    font.pixelSize: fontSize
    font.weight: Font.Medium
    opacity: pressed ? Brand.pressedOpacity : 1
    Accessible.name: text

    onHoveredChanged: {
        if (!enabled) return
        sweepStart = hovered && !Motion.reduceMotion ? Date.now() : 0
    }
    onEnabledChanged: if (!enabled) sweepStart = 0

    contentItem: SweepLabel {
        text: button.text
        font: button.font
        color: button.enabled ? Brand.primaryText : Brand.secondaryText
        sweeping: button.sweepStart > 0 && button.enabled
        sweepStart: button.sweepStart
    }
    background: Rectangle {
        implicitHeight: 28
        radius: 8
        color: Brand.withAlpha(Brand.quaternary, !button.enabled ? 0.18 : (button.hovering ? 0.55 : 0.32))
        border.width: 1
        border.color: button.hovering ? Brand.withAlpha(Brand.accent, 0.55) : Brand.hairline
        Behavior on color { enabled: !Motion.reduceMotion; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        FocusRingSweep { focused: button.visualFocus }
    }
}
