import QtQuick
import Datewright.Ui

// A small coloured glyph for a file name.
Symbol {
    property string path
    readonly property var kind: FileKinds.of(path)
    symbol: kind.symbol
    color: kind.colorRole === "secondary" ? Brand.secondaryText
         : kind.colorRole === "tertiary" ? Brand.tertiaryText
         : kind.colorRole === "coral" ? Brand.coral : kind.color
}
