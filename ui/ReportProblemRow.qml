import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// The last line of a failure card: "Report a problem", opening the report
// under it. Closing it drops the report and everything typed into it.
ColumnLayout {
    id: row
    required property string pane
    property bool expanded: false
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Item { Layout.fillWidth: true }
        SecondaryButton {
            objectName: "reportToggle"
            text: row.expanded ? "Hide" : "Report a problem"
            fontSize: 12
            onClicked: row.expanded = !row.expanded
        }
    }
    Loader {
        objectName: "reportBodyLoader"
        Layout.fillWidth: true
        Layout.topMargin: active ? 8 : 0
        active: row.expanded
        visible: active
        sourceComponent: ReportProblemBody { pane: row.pane }
    }
}
