import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Datewright.App
import Datewright.Services
import Datewright.Ui

ApplicationWindow {
    id: window

    required property ShellState shell
    required property QtObject renameModel
    property QtObject tasksModel: null
    property QtObject reviewModel: null

    // The pane with the application's name, as the desktop's window lists show it.
    title: shell.title === "Datewright" ? shell.title : shell.title + " \u2014 Datewright"
    width: 1120
    height: 760
    minimumWidth: 880
    minimumHeight: 560
    x: Math.max(0, (Screen.desktopAvailableWidth - width) / 2)
    y: Math.max(0, (Screen.desktopAvailableHeight - height) / 2)
    visible: true

    RootView {
        anchors.fill: parent
        shell: window.shell
        renameModel: window.renameModel
        tasksModel: window.tasksModel
        reviewModel: window.reviewModel
    }

    Shortcut {
        sequences: [StandardKey.Quit]
        context: Qt.ApplicationShortcut
        onActivated: Qt.quit()
    }

    Binding {
        target: Brand
        property: "dark"
        value: Appearance.dark
    }

    Component.onCompleted: shell.startFromQml(Qt.application.arguments)
}
