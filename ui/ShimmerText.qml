import QtQuick
import Datewright.Ui

// A busy caption with a light band running across its letters.
Item {
    id: shimmer
    property string text
    property font font
    property real phase: -0.4

    implicitWidth: base.implicitWidth
    implicitHeight: base.implicitHeight

    Text { id: base; text: shimmer.text; font: shimmer.font; color: Brand.secondaryText }

    NumberAnimation on phase {
        from: -0.4; to: 1.1; duration: 1300; loops: Animation.Infinite
        running: !Motion.reduceMotion && shimmer.visible && shimmer.width > 0
    }
    // The band: the letters inside it drawn lighter, strongest at its centre.
    Item {
        visible: shimmer.width > 0 && !Motion.reduceMotion
        x: Math.max(0, shimmer.phase * (shimmer.width * 0.5 + shimmer.width))
        width: Math.max(0, Math.min(shimmer.width - x, shimmer.phase * (shimmer.width * 0.5 + shimmer.width) + shimmer.width * 0.5 - x))
        height: shimmer.height
        clip: true
        readonly property real start: shimmer.phase * 1.5
        Text {
            x: -parent.x
            font: shimmer.font
            textFormat: Text.StyledText
            text: Motion.bandMarkup(shimmer.text, Brand.secondaryText, Brand.primaryText,
                                    parent.start, parent.start + 0.5)
        }
    }
}
