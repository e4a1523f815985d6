import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks

// The task open for editing, over the detail column. Present while `tasks.editing`
// names a task; the backdrop closes it when nothing is unsaved.
Item {
    id: drawer
    objectName: "taskEditorDrawer"

    property PresetsModel tasks: null
    // The editor shown in the panel; without one the panel shows the task read-only.
    property Component editor: null
    readonly property bool present: tasks !== null && tasks.editing !== ""

    // What the panel shows; kept while the drawer fades out after closing.
    property string shownName
    property string shownDescription
    property string shownTemplate
    function capture() {
        if (!present) return
        shownName = tasks.editing
        shownDescription = tasks.editingDescription
        shownTemplate = tasks.values.file_template || ""
    }
    Connections {
        target: drawer.tasks
        function onEditingChanged() { drawer.capture() }
        function onValuesChanged() { drawer.capture() }
    }
    Component.onCompleted: capture()

    Rectangle {
        objectName: "editorBackdrop"
        anchors.fill: parent
        color: "black"
        opacity: 0.28
        // A mouse area, not a tap handler: a handler here would also take the
        // clicks that land on the panel's own controls, and close the editor.
        MouseArea {
            anchors.fill: parent
            onClicked: if (drawer.tasks && !drawer.tasks.isDirty) drawer.tasks.stopEditing()
        }
    }

    Rectangle {
        id: panel
        objectName: "editorPanel"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Math.max(drawer.width * 0.75, 560)
        color: Brand.windowBackground

        SoftShadow { radius: 0; blur: 24; offsetY: 0; strength: 0.22; anchors.leftMargin: -8; anchors.rightMargin: 8 }
        Rectangle { anchors.left: parent.left; width: 1; height: parent.height; color: Brand.hairline }
        // Clicks on the panel do not reach the backdrop.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        Loader {
            objectName: "editorLoader"
            anchors.fill: parent
            active: drawer.editor !== null && drawer.present
            sourceComponent: drawer.editor
        }

        ColumnLayout {
            visible: drawer.editor === null
            anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
            anchors.margins: 26
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text {
                    objectName: "editorName"
                    Layout.fillWidth: true
                    text: drawer.shownName
                    font.family: Brand.serifFamily
                    font.pixelSize: 20; font.weight: Font.DemiBold
                    color: Brand.primaryText
                    elide: Text.ElideRight
                }
                SecondaryButton {
                    objectName: "editorClose"
                    text: "Close"
                    onClicked: if (drawer.tasks) drawer.tasks.stopEditing()
                }
            }
            Text {
                objectName: "editorDescription"
                visible: text !== ""
                Layout.fillWidth: true
                text: drawer.shownDescription
                font.pixelSize: 12
                color: Brand.secondaryText
                wrapMode: Text.Wrap
            }
            TextEdit {
                objectName: "editorTemplate"
                visible: text !== ""
                Layout.fillWidth: true
                text: drawer.shownTemplate
                readOnly: true
                selectByMouse: true
                font.family: Brand.monoFamily
                font.pixelSize: 12
                color: Brand.primaryText
                wrapMode: TextEdit.WrapAnywhere
            }
        }
    }
}
