import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// Activity by hour of the day: one bar per hour in the brand gradient.
ColumnLayout {
    id: hours
    property var values: []

    readonly property int largest: Math.max(1, ...values, 1)
    readonly property string summary: {
        let at = -1
        for (let i = 0; i < values.length; ++i)
            if (at < 0 || values[i] > values[at])
                at = i
        if (at < 0 || values[at] <= 0)
            return "No pattern yet."
        const hour = at === 0 ? "12 AM" : at === 12 ? "12 PM" : at < 12 ? at + " AM" : (at - 12) + " PM"
        return "Busiest around " + hour + "."
    }
    // The brand gradient's colour at a share of the width.
    function rampAt(t) {
        const c = Brand.rampColors, f = Math.max(0, Math.min(1, t)) * (c.length - 1)
        const i = Math.min(c.length - 2, Math.floor(f)), u = f - i
        return Qt.rgba(c[i].r + (c[i + 1].r - c[i].r) * u, c[i].g + (c[i + 1].g - c[i].g) * u,
                       c[i].b + (c[i + 1].b - c[i].b) * u, 1)
    }

    spacing: 4

    Row {
        id: strip
        objectName: "hoursStrip"
        Layout.fillWidth: true
        Layout.preferredHeight: 56
        spacing: 2
        Accessible.role: Accessible.Chart
        Accessible.name: hours.summary
        readonly property real barWidth: hours.values.length > 0
                                         ? (width - spacing * (hours.values.length - 1)) / hours.values.length : 0
        Repeater {
            model: hours.values
            delegate: Rectangle {
                required property int modelData
                required property int index
                objectName: "hourBar"
                anchors.bottom: parent.bottom
                width: strip.barWidth
                height: Math.max(2, modelData * 56 / hours.largest)
                radius: 2
                color: hours.rampAt(hours.values.length > 1 ? index / (hours.values.length - 1) : 0)
                opacity: modelData === 0 ? 0.15 : 0.25 + 0.75 * modelData / hours.largest
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Accessible.ignored: true
        Text { text: "midnight"; font.pixelSize: 10; color: Brand.tertiaryText }
        Item { Layout.fillWidth: true }
        Text { text: "noon"; font.pixelSize: 10; color: Brand.tertiaryText }
        Item { Layout.fillWidth: true }
        Text { text: "midnight"; font.pixelSize: 10; color: Brand.tertiaryText }
    }
}
