import QtQuick
import Datewright.Ui
import Datewright.Tray

// The tray's panel and its folder sub-pane side by side, as they open.
Rectangle {
    id: scene
    property var controller: null
    property bool dark: false

    width: 650
    height: 440
    color: dark ? "#101012" : "#d8d8dc"

    Binding { target: Brand; property: "dark"; value: scene.dark }

    MenuBarFolderPane { objectName: "pane"; x: 8; y: 8; controller: scene.controller }
    MenuBarPanel { objectName: "panel"; x: 340; y: 8; controller: scene.controller }
}
