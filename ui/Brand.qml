pragma Singleton
import QtQuick
import QtQuick.Controls

// Every colour, gradient and shared metric of the interface, light and dark.
QtObject {
    id: brand

    // Written by the appearance service; every appearance-following colour reads it.
    property bool dark: false

    // Fixed colours.
    readonly property color violet: Qt.rgba(0.357, 0.165, 0.627, 1)
    readonly property color purple: Qt.rgba(0.541, 0.196, 0.753, 1)
    readonly property color magenta: Qt.rgba(0.69, 0.231, 0.612, 1)
    readonly property color pink: Qt.rgba(0.898, 0.271, 0.494, 1)
    readonly property color coral: Qt.rgba(0.957, 0.463, 0.247, 1)
    readonly property color amber: Qt.rgba(0.961, 0.651, 0.235, 1)
    readonly property color navy: Qt.rgba(0.008, 0.047, 0.235, 1)
    readonly property color ai: Qt.rgba(0.761, 0.094, 0.357, 1)
    readonly property color destructive: Qt.rgba(0.86, 0.31, 0.27, 1)

    // The desktop's label and chrome colours, as the palette draws them.
    readonly property color primaryText: dark ? Qt.rgba(1, 1, 1, 0.88) : Qt.rgba(0, 0, 0, 0.86)
    readonly property color secondaryText: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.50)
    readonly property color tertiaryText: dark ? Qt.rgba(1, 1, 1, 0.30) : Qt.rgba(0, 0, 0, 0.28)
    readonly property color quaternary: dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.10)
    readonly property color separator: dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.11)
    readonly property color controlBackground: dark ? Qt.rgba(0.118, 0.118, 0.118, 1) : "#ffffff"

    // Appearance-following colours.
    readonly property color hairline: dark ? Qt.rgba(1, 1, 1, 0.16) : separator
    readonly property color surface: dark ? Qt.rgba(0.192, 0.192, 0.208, 1) : controlBackground
    readonly property color accent: dark ? Qt.rgba(0.771, 0.431, 0.713, 1) : magenta
    readonly property color network: dark ? Qt.rgba(0.353, 0.78, 0.478, 1) : Qt.rgba(0.114, 0.494, 0.267, 1)
    readonly property color switchOn: dark ? Qt.rgba(0.188, 0.82, 0.345, 1) : Qt.rgba(0.204, 0.78, 0.349, 1)
    readonly property color tileGround: Qt.rgba(1, 1, 1, 0.07)

    // Window chrome used by the shell.
    readonly property color windowBackground: dark ? "#1e1f22" : "#fbfaf7"
    readonly property color sidebar: dark ? "#26272b" : "#f1efe9"
    readonly property color selection: dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0.11, 0.16, 0.29, 0.10)
    readonly property color hover: dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.04)
    readonly property color tile: dark ? tileGround : "#ffffff"
    readonly property color tileMuted: Qt.rgba(quaternary.r, quaternary.g, quaternary.b, dark ? 0.28 : 0.35)

    readonly property string serifFamily: "DejaVu Serif"
    readonly property string monoFamily: "DejaVu Sans Mono"

    // Metrics.
    readonly property real cardRadius: 14
    readonly property real buttonRadius: 8
    readonly property real pressedOpacity: 0.82
    readonly property int hoverDuration: 120

    function wash(c) {
        return Qt.rgba(c.r, c.g, c.b, dark ? 0.32 : 0.12)
    }
    function withAlpha(c, a) {
        return Qt.rgba(c.r, c.g, c.b, c.a * a)
    }

    readonly property var rampColors: [violet, purple, magenta, pink, coral, amber]
    readonly property var rampSoftColors: rampColors.map(c => wash(c))
    readonly property var rampDarkColors: [Qt.rgba(0.598, 0.478, 0.767, 1), Qt.rgba(0.676, 0.433, 0.826, 1),
        Qt.rgba(0.761, 0.408, 0.701, 1), Qt.rgba(0.905, 0.318, 0.527, 1), coral, amber]

    // The confidence word of a proposed date as a colour.
    function confidenceColour(level) {
        if (level === "high") return Qt.rgba(0.2, 0.66, 0.36, 1)
        if (level === "medium") return Qt.rgba(0.85, 0.62, 0.15, 1)
        if (level === "low") return Qt.rgba(0.86, 0.31, 0.27, 1)
        return secondaryText
    }

    // Qt's tool tips are framed in their text colour, a bright line on the
    // dark ground; in dark the one shared tip takes the kit's hairline. (The
    // tip is reached through an item: it attaches to items only.)
    readonly property Item toolTipFrame: Item {
        Component.onCompleted: {
            const tip = ToolTip.toolTip
            if (tip && tip.background && tip.background.border)
                tip.background.border.color = Qt.binding(() => brand.dark ? brand.hairline : tip.palette.toolTipText)
        }
    }
}
