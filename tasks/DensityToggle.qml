import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks

// Compact or roomy task rows.
RowLayout {
    id: densityToggle
    property PresetsModel model: null
    property string compactLabel
    property string roomyLabel

    spacing: 0

    Repeater {
        model: [
            { density: PresetsModel.Compact, label: densityToggle.compactLabel, key: "compact" },
            { density: PresetsModel.Roomy, label: densityToggle.roomyLabel, key: "roomy" }
        ]
        delegate: AbstractButton {
            id: segment
            required property var modelData
            readonly property bool selected: !!densityToggle.model && densityToggle.model.density === modelData.density
            objectName: "density_" + modelData.key
            hoverEnabled: true
            leftPadding: 10; rightPadding: 10; topPadding: 5; bottomPadding: 5
            Accessible.name: modelData.label
            Accessible.checkable: true
            Accessible.checked: selected
            contentItem: Text {
                text: segment.modelData.label
                font.pixelSize: 11; font.weight: Font.Medium
                color: segment.selected ? Brand.primaryText : Brand.secondaryText
            }
            background: Rectangle {
                radius: 6
                color: segment.selected ? Brand.withAlpha(Brand.quaternary, 0.75) : "transparent"
                FocusRingSweep { objectName: "focusRing"; radius: 6; focused: segment.visualFocus }
            }
            onClicked: if (densityToggle.model) densityToggle.model.requestDensity(modelData.density)
        }
    }
}
