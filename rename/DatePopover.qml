import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// Setting a file's date by hand: a month calendar that opens on today, "Set",
// and "Clear" for a date that was set by hand.
Popup {
    id: popover

    property string heading: "Set the date by hand"
    property bool canClear: false
    property date pickedDate: new Date()

    signal dateSet(string iso)
    signal dateCleared()

    width: 260
    padding: 16
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Opens on the current day, whatever date the file has.
    function openToday() {
        pickedDate = new Date()
        grid.month = pickedDate.getMonth()
        grid.year = pickedDate.getFullYear()
        open()
    }
    function pad(n) { return n < 10 ? "0" + n : "" + n }
    // The day as it reads in this machine's time zone.
    function isoDay(d) { return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) }
    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }

    background: Rectangle {
        radius: 10
        color: Brand.surface
        border.width: 1
        border.color: Brand.hairline
        SoftShadow { radius: 10; blur: 12; offsetY: 4; strength: 0.2 }
    }

    contentItem: ColumnLayout {
        spacing: 12
        Text { text: popover.heading; font.pixelSize: 12; font.weight: Font.DemiBold; color: Brand.primaryText }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Accessible.name: "Date"
            RowLayout {
                Layout.fillWidth: true
                ToolButton {
                    text: "\u2039"
                    Accessible.name: "Previous month"
                    onClicked: { if (grid.month === 0) { grid.month = 11; grid.year -= 1 } else grid.month -= 1 }
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Qt.locale().standaloneMonthName(grid.month) + " " + grid.year
                    font.pixelSize: 12; font.weight: Font.Medium; color: Brand.primaryText
                }
                ToolButton {
                    text: "\u203A"
                    Accessible.name: "Next month"
                    onClicked: { if (grid.month === 11) { grid.month = 0; grid.year += 1 } else grid.month += 1 }
                }
            }
            DayOfWeekRow {
                Layout.fillWidth: true
                locale: grid.locale
                delegate: Text {
                    required property string shortName
                    text: shortName
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 10; color: Brand.tertiaryText
                }
            }
            MonthGrid {
                id: grid
                objectName: "monthGrid"
                Layout.fillWidth: true
                month: new Date().getMonth()
                year: new Date().getFullYear()
                delegate: Rectangle {
                    required property var model
                    readonly property bool chosen: model.year === popover.pickedDate.getFullYear()
                        && model.month === popover.pickedDate.getMonth() && model.day === popover.pickedDate.getDate()
                    implicitWidth: 30
                    implicitHeight: 24
                    radius: 12
                    TapHandler { onTapped: popover.pickedDate = new Date(parent.model.year, parent.model.month, parent.model.day) }
                    color: chosen ? Brand.accent : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: parent.model.day
                        font.pixelSize: 11
                        color: parent.chosen ? "white" : (parent.model.month === grid.month ? Brand.primaryText : Brand.tertiaryText)
                        font.bold: parent.model.today
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "clearDate"
                visible: popover.canClear
                text: "Clear"
                onClicked: { popover.close(); popover.dateCleared() }
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "setDate"
                text: "Set"
                onClicked: { const iso = popover.isoDay(popover.pickedDate); popover.close(); popover.dateSet(iso) }
            }
        }
    }
}
