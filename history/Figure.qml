import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// A count with its caption.
Row {
    property int value
    property string caption
    spacing: 5
    Text {
        id: number
        text: String(parent.value)
        font.family: Brand.serifFamily
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Brand.primaryText
    }
    Text {
        anchors.baseline: number.baseline
        text: parent.caption
        font.pixelSize: 12
        color: Brand.secondaryText
    }
}
