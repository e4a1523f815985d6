import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks

// What narrows the list: a removable chip per filter, the count, and "Clear filters".
RowLayout {
    id: applied
    property LibraryFilters filters: null
    property string clearLabel

    spacing: 6

    Repeater {
        model: applied.filters ? applied.filters.appliedChips : []
        delegate: RemovableChip {
            required property var modelData
            objectName: "applied_" + modelData.kind
            text: modelData.text
            onRemoved: applied.filters.removeFilter(modelData.kind)
        }
    }
    Text {
        objectName: "filterCount"
        text: applied.filters ? applied.filters.filterCountText : ""
        font.pixelSize: 11
        color: Brand.tertiaryText
    }
    AbstractButton {
        id: clearButton
        objectName: "clearFilters"
        hoverEnabled: true
        Accessible.name: applied.clearLabel
        contentItem: Text {
            text: applied.clearLabel
            font.pixelSize: 11; font.weight: Font.Medium
            color: Brand.accent
        }
        background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -3; radius: 5; focused: clearButton.visualFocus } }
        onClicked: applied.filters.clearFilters()
    }
    Item { Layout.fillWidth: true }
}
