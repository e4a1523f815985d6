import QtQuick
import QtQuick.Controls.impl
import Datewright.Ui

// One symbol from the bundled icon set, by its symbol name, drawn in `color`.
Item {
    id: glyph
    property string symbol
    property real size: 13
    property color color: Brand.primaryText
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    Accessible.ignored: true
    IconImage {
        anchors.fill: parent
        source: Symbols.source(glyph.symbol)
        sourceSize: Qt.size(Math.round(glyph.size * 2), Math.round(glyph.size * 2))
        color: glyph.color
    }
}
