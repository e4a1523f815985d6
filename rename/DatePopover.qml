import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// Setting a file's date by hand: a month calendar that opens on today, with
// steps of a month or a year and a field to type the date in; "Set", and
// "Clear" for a date that was set by hand. It opens below its button, or above
// it when there is no room below, and always stays inside the window.
Popup {
    id: popover

    property string heading: "Set the date by hand"
    property bool canClear: false
    property date pickedDate: new Date()

    signal dateSet(string iso)
    signal dateCleared()

    width: 260
    padding: 16
    margins: 8
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Opens on the current day, whatever date the file has.
    function openToday() {
        pickedDate = new Date()
        showMonth(pickedDate.getFullYear(), pickedDate.getMonth())
        typed.text = ""
        place()
        open()
    }
    function showMonth(year, month) {
        grid.year = year + Math.floor(month / 12)
        grid.month = ((month % 12) + 12) % 12
    }
    // Below the button when it fits inside the window, else above it; the
    // margins keep it inside in every case.
    function place() {
        const anchor = parent
        const overlay = Overlay.overlay
        if (!anchor || !overlay) return
        const top = anchor.mapToItem(overlay, 0, 0).y
        const tall = implicitHeight
        const below = top + anchor.height + 4 + tall + margins <= overlay.height
        const above = top - 4 - tall >= margins
        y = below || !above ? anchor.height + 4 : -tall - 4
    }
    // A typed "yyyy-MM-dd" (single-digit months and days too) as a date, or null.
    function parseDay(text) {
        const m = /^\s*(\d{4})-(\d{1,2})-(\d{1,2})\s*$/.exec(text)
        if (!m) return null
        const year = Number(m[1]), month = Number(m[2]) - 1, day = Number(m[3])
        const d = new Date(year, month, day)
        return d.getFullYear() === year && d.getMonth() === month && d.getDate() === day ? d : null
    }
    function pickTyped() {
        const d = parseDay(typed.text)
        if (!d) return false
        pickedDate = d
        showMonth(d.getFullYear(), d.getMonth())
        return true
    }
    function setPicked() { const iso = isoDay(pickedDate); close(); dateSet(iso) }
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
            TextField {
                id: typed
                objectName: "typedDate"
                Layout.fillWidth: true
                placeholderText: "Type a date: yyyy-mm-dd"
                font.pixelSize: 12
                inputMethodHints: Qt.ImhDate
                Accessible.name: "Type a date"
                readonly property bool invalid: text.trim() !== "" && popover.parseDay(text) === null
                color: invalid ? Brand.destructive : Brand.primaryText
                onTextEdited: popover.pickTyped()
                onAccepted: if (popover.pickTyped()) popover.setPicked()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                ToolButton {
                    objectName: "previousYear"
                    text: "\u00AB"
                    Accessible.name: "Previous year"
                    onClicked: popover.showMonth(grid.year - 1, grid.month)
                }
                ToolButton {
                    objectName: "previousMonth"
                    text: "\u2039"
                    Accessible.name: "Previous month"
                    onClicked: popover.showMonth(grid.year, grid.month - 1)
                }
                Text {
                    objectName: "shownMonth"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Qt.locale().standaloneMonthName(grid.month) + " " + grid.year
                    font.pixelSize: 12; font.weight: Font.Medium; color: Brand.primaryText
                }
                ToolButton {
                    objectName: "nextMonth"
                    text: "\u203A"
                    Accessible.name: "Next month"
                    onClicked: popover.showMonth(grid.year, grid.month + 1)
                }
                ToolButton {
                    objectName: "nextYear"
                    text: "\u00BB"
                    Accessible.name: "Next year"
                    onClicked: popover.showMonth(grid.year + 1, grid.month)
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
                onClicked: popover.setPicked()
            }
        }
    }
}
