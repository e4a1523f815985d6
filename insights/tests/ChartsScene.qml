import QtQuick
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Insights

// The chart views side by side, fed from the test.
Rectangle {
    property alias bars: bars
    property alias hours: hours
    property alias ranked: ranked
    property alias confidence: confidence
    property alias tile: tile
    width: 600
    height: 700
    color: Brand.windowBackground
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        Bars { id: bars; Layout.fillWidth: true }
        Hours { id: hours; Layout.fillWidth: true }
        Ranked { id: ranked; Layout.fillWidth: true }
        Confidence { id: confidence; Layout.fillWidth: true }
        Tile { id: tile; Layout.fillWidth: true }
        Item { Layout.fillHeight: true }
    }
}
