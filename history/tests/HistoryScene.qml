import QtQuick
import Datewright.Ui
import Datewright.History

// The History pane as the window's detail column holds it.
Rectangle {
    id: scene
    property HistoryModel historyModel: null
    property bool dark: false
    property int insightsOpened: 0

    width: 900
    height: 760
    color: Brand.windowBackground

    Binding { target: Brand; property: "dark"; value: scene.dark }

    History {
        anchors.fill: parent
        model: scene.historyModel
        openInsights: () => scene.insightsOpened++
    }
}
