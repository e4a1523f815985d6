import QtQuick

// A small capsule word. variant: neutral, ok, warn, destructive, ai, brand.
Rectangle {
    id: badge
    property string text
    property string variant: "neutral"

    readonly property color tint: variant === "ok" ? Qt.rgba(0.2, 0.66, 0.36, 1)
                                : variant === "warn" ? Qt.rgba(0.85, 0.62, 0.15, 1)
                                : variant === "destructive" ? Qt.rgba(0.86, 0.31, 0.27, 1)
                                : variant === "ai" ? Brand.ai
                                : variant === "brand" ? Brand.accent
                                : Brand.secondaryText

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 5
    radius: height / 2
    color: variant === "neutral" ? Brand.withAlpha(Brand.quaternary, 0.3) : Brand.withAlpha(tint, 0.16)

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        font.pixelSize: 9
        font.bold: true
        color: badge.variant === "neutral" ? Brand.withAlpha(badge.tint, 0.85) : badge.tint
        wrapMode: Text.NoWrap
    }
}
