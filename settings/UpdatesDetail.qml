import QtQuick
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Services

// Which version runs, a check now, and the daily check in the background.
Card {
    id: card
    objectName: "updatesDetail"
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight
    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
        ActionLine {
            objectName: "checkRow"
            Layout.fillWidth: true
            enabled: Updates.configured
            title: "Check for updates"
            note: Updates.configured
                  ? "This copy is version " + Updates.version + ". Datewright asks the update feed whether a newer one exists. The request carries no document data."
                  : Updates.whyNot
            button: "Check now"
            onPressed: Updates.checkNow()
        }
        Rectangle { visible: Updates.configured; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
        SwitchRow {
            visible: Updates.configured
            Layout.fillWidth: true
            Layout.margins: 16
            title: "Check automatically"
            note: "In the background, about once a day."
            checked: Updates.automatic
            onToggled: (value) => Updates.automatic = value
        }
        Rectangle { visible: Updates.lastResult !== ""; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
        Text {
            objectName: "updateResult"
            visible: Updates.lastResult !== ""
            Layout.fillWidth: true
            Layout.margins: 16
            text: Updates.lastResult
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Brand.secondaryText
        }
    }
}
