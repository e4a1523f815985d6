import QtQuick
import QtQuick.Controls
import Datewright.Ui

// A small borderless button showing one glyph or a short text.
AbstractButton {
    id: button
    property bool mono: false
    focusPolicy: Qt.NoFocus
    implicitWidth: Math.max(24, label.implicitWidth + 12)
    implicitHeight: 24
    opacity: enabled ? 1 : 0.35
    background: Rectangle {
        radius: 6
        color: button.checked ? Brand.withAlpha(Brand.accent, 0.18)
             : button.hovered ? Brand.withAlpha(Brand.quaternary, 0.6) : "transparent"
    }
    contentItem: Text {
        id: label
        text: button.text
        font.family: button.mono ? Brand.monoFamily : font.family
        font.pixelSize: 12
        color: button.checked ? Brand.accent : Brand.secondaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
