import QtQuick
import Datewright.Ui
import Datewright.Tasks

// The Tasks pane as the window's detail column holds it, with the editor drawer over it.
Rectangle {
    id: scene
    property PresetsModel tasksModel: null
    property bool dark: false
    property int settingsOpened: 0

    width: 900
    height: 1000
    color: Brand.windowBackground

    Binding { target: Brand; property: "dark"; value: scene.dark }

    Presets {
        anchors.fill: parent
        model: scene.tasksModel
        onOpenSettings: scene.settingsOpened++
    }
    TaskEditorDrawer {
        anchors.fill: parent
        tasks: scene.tasksModel
        visible: present
    }
    HoverCardLayer { anchors.fill: parent }
}
