import QtQuick
import Datewright.Ui
import Datewright.Dashboard

// The home pane as the window's detail column holds it.
Rectangle {
    id: scene
    property DashboardModel dashboardModel: null
    property UtilityCatalog catalog: null
    property PdfToolRunner pdfRunner: null
    property QtObject renameModel: null
    property int renameOpened: 0
    property bool dark: false
    property int networkOpened: 0

    color: Brand.windowBackground
    Binding { target: Brand; property: "dark"; value: scene.dark }

    Dashboard {
        anchors.fill: parent
        model: scene.dashboardModel
        catalog: scene.catalog
        pdfTools: scene.pdfRunner
        rename: scene.renameModel
        openRename: function () { scene.renameOpened++ }
        openNetwork: function () { scene.networkOpened++ }
    }
    HoverCardLayer { anchors.fill: parent }
}
