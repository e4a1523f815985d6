import QtQuick
import Datewright.Ui
import Datewright.Insights

// The Insights pane as the window's detail column holds it.
Rectangle {
    id: scene
    property InsightsModel insightsModel: null
    property bool dark: false
    property int backs: 0

    width: 900
    height: 760
    color: Brand.windowBackground

    Binding { target: Brand; property: "dark"; value: scene.dark }

    Insights {
        anchors.fill: parent
        model: scene.insightsModel
        back: () => scene.backs++
    }
}
