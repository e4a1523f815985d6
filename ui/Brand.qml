pragma Singleton
import QtQuick

// Colours and metrics of the interface.
QtObject {
    property bool dark: false

    readonly property color navy: "#1c2a4a"
    readonly property color windowBackground: dark ? "#1e1f22" : "#fbfaf7"
    readonly property color sidebar: dark ? "#26272b" : "#f1efe9"
    readonly property color hairline: dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.09)
    readonly property color selection: dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0.11, 0.16, 0.29, 0.10)
    readonly property color hover: dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.04)
    readonly property color primaryText: dark ? "#ececec" : "#1d1d1f"
    readonly property color secondaryText: dark ? "#a0a0a5" : "#6e6e73"
    readonly property color tile: dark ? "#3a3b40" : "#ffffff"
    readonly property color tileMuted: dark ? "#2f3034" : "#e7e4dd"
    readonly property string serifFamily: "DejaVu Serif"
}
