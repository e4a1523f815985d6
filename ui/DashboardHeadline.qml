import QtQuick
import Datewright.Ui

// The home pane's greeting, revealed left to right and replayed every 30 s.
Item {
    id: headline
    property string text
    property font font
    property double startDate: Date.now()
    property double now: Date.now()
    readonly property double duration: Motion.headlineDuration(text)
    readonly property real pos: Motion.headlinePosition((now - startDate) / 1000, duration)
    readonly property bool animating: !Motion.reduceMotion && (now - startDate) / 1000 < duration + 0.1
    readonly property real w: width

    implicitWidth: sizer.implicitWidth
    implicitHeight: sizer.implicitHeight

    function restart() { startDate = Date.now(); now = startDate }
    onTextChanged: restart()

    // Sets the size; shown as it is with reduce-motion on.
    Text { id: sizer; text: headline.text; font: headline.font; color: Brand.primaryText; visible: Motion.reduceMotion }

    Timer { interval: 16; repeat: true; running: headline.animating && headline.visible; onTriggered: headline.now = Date.now() }
    Timer { interval: 30000; repeat: true; running: headline.visible; onTriggered: headline.restart() }

    // Revealed text.
    Item {
        visible: !Motion.reduceMotion && headline.w > 0
        width: Math.max(0, Math.min(headline.w, headline.w * (headline.pos + 0.17)))
        height: headline.height
        clip: true
        Text { text: headline.text; font: headline.font; color: Brand.primaryText }
    }
    // The coloured band over the reveal front.
    Item {
        visible: !Motion.reduceMotion && headline.w > 0
        x: Math.max(0, headline.w * (headline.pos - 0.17))
        width: Math.max(0, Math.min(headline.w * 0.34, headline.w))
        height: headline.height
        clip: true
        Text {
            x: -parent.x
            font: headline.font
            textFormat: Text.StyledText
            text: Motion.bandMarkup(headline.text, Brand.accent, Brand.pink,
                                    Math.max(0, headline.pos - 0.17), Math.max(0, headline.pos - 0.17) + 0.34)
        }
    }
}
