import QtQuick
import Datewright.Ui
import Datewright.Watch

// The Watched Folders pane as the window's detail column holds it.
Rectangle {
    id: scene
    property WatchModel watchModel: null
    property bool dark: false
    property var opened: []

    width: 900
    height: 760
    color: Brand.windowBackground

    Binding { target: Brand; property: "dark"; value: scene.dark }

    WatchedFolders {
        anchors.fill: parent
        model: scene.watchModel
        loadCatalogs: false
        openTask: function (name) { scene.opened = scene.opened.concat([name]) }
    }
}
