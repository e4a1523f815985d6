import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// The model's failure text in a card, with the way to report it.
Rectangle {
    id: strip
    property string text
    function tint(c, a) { return Qt.rgba(c.r, c.g, c.b, c.a * a) }
    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: strip.tint(Brand.destructive, Brand.dark ? 0.16 : 0.08)
    border.width: 1
    border.color: strip.tint(Brand.destructive, 0.35)
    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10; leftMargin: 12; rightMargin: 12 }
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Symbol { symbol: "exclamationmark.triangle.fill"; size: 13; color: Brand.destructive }
            Text {
                id: label
                Layout.fillWidth: true
                text: strip.text
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: Brand.primaryText
            }
        }
        ReportProblemRow {
            objectName: "dashboardReportRow"
            pane: "dashboard"
            Layout.fillWidth: true
        }
    }
}
