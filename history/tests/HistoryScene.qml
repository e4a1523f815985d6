import QtQuick
import Datewright.Ui
import Datewright.History

// The History pane as the window's detail column holds it.
Rectangle {
    id: scene
    property HistoryModel historyModel: null
    property bool dark: false
    property int insightsOpened: 0
    // What the shell answers a re-run with, and the paths it was handed.
    property string rerunAnswer: ""
    property var rerunPaths: []

    width: 900
    height: 760
    color: Brand.windowBackground

    Binding { target: Brand; property: "dark"; value: scene.dark }

    History {
        anchors.fill: parent
        model: scene.historyModel
        openInsights: () => scene.insightsOpened++
        rerunFiles: function (paths) { scene.rerunPaths = paths; return scene.rerunAnswer }
    }
}
