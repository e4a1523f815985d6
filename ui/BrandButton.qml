import QtQuick
import QtQuick.Controls
import Datewright.Ui

// The one main action of a screen. `tone` (a colour) replaces the brand look.
AbstractButton {
    id: button
    property var tone: undefined
    readonly property bool hasTone: tone !== undefined && tone !== null
    readonly property bool hovering: hovered && enabled
    property double sweepStart: 0
    readonly property bool sweeping: sweepStart > 0 && !hasTone && enabled

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 16; rightPadding: 16; topPadding: 8; bottomPadding: 8
    font.pixelSize: 13
    font.weight: Font.DemiBold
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
        color: button.hasTone ? "white" : Brand.accent
        opacity: button.enabled ? 1 : 0.45
        sweeping: button.sweeping
        sweepStart: button.sweepStart
    }
    background: Item {
        implicitHeight: 30
        Ramp {
            anchors.fill: parent
            radius: 8
            kind: "rampSoft"
            visible: !button.hasTone
            opacity: button.enabled ? 1 : 0.4
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            visible: button.hasTone
            color: button.hasTone ? button.tone : "transparent"
            opacity: !button.enabled ? 0.4 : (button.hovering ? 0.86 : 1)
            Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
        FocusRingSweep { focused: button.visualFocus }
    }
}
