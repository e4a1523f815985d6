import QtQuick
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// The editor in its drawer, as the window's detail column holds it.
Rectangle {
    id: scene
    property PresetsModel tasksModel: null
    property bool dark: false
    color: Brand.windowBackground
    Binding { target: Brand; property: "dark"; value: scene.dark }
    TaskEditorDrawer {
        anchors.fill: parent
        tasks: scene.tasksModel
        visible: present
        editor: Component { TaskEditor { model: scene.tasksModel } }
    }
    HoverCardLayer { anchors.fill: parent }
}
