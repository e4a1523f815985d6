import QtQuick

// A section caption.
Text {
    font.pixelSize: 14
    font.weight: Font.DemiBold
    color: Brand.primaryText
    topPadding: 18
    bottomPadding: 6
    leftPadding: 4
    rightPadding: 4
    horizontalAlignment: Text.AlignLeft
    elide: Text.ElideRight
}
