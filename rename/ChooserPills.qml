import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The strip of chooser pills; each opens one panel of tasks below it. Where
// the card is too narrow for them all, they go on over another line.
Flow {
    id: strip

    property var chooser: null       // TaskChooser

    spacing: 8

    Repeater {
        model: strip.chooser ? strip.chooser.pills : []
        delegate: AbstractButton {
            id: pill
            required property var modelData
            readonly property bool selected: strip.chooser.openPanel === modelData.panel
            readonly property bool hasCount: modelData.count !== undefined && modelData.count !== null
            objectName: "pill_" + modelData.panel
            hoverEnabled: true
            opacity: (strip.chooser.openPanel !== "" && !selected ? 0.45 : 1) * (enabled ? 1 : 0.5)
            Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
            Accessible.name: modelData.label
            Accessible.selectable: true
            Accessible.selected: selected
            onClicked: strip.chooser.togglePanel(modelData.panel)
            leftPadding: 11; rightPadding: 11; topPadding: 6; bottomPadding: 6
            contentItem: RowLayout {
                spacing: 6
                Symbol {
                    symbol: pill.modelData.icon
                    size: 10.5
                    color: pill.selected ? "white" : Brand.primaryText
                    Accessible.ignored: true
                }
                Text {
                    text: pill.modelData.label
                    font.pixelSize: 12; font.weight: Font.Medium
                    color: pill.selected ? "white" : Brand.primaryText
                }
                Text {
                    visible: pill.hasCount
                    text: pill.hasCount ? String(pill.modelData.count) : ""
                    font.pixelSize: 10
                    color: pill.selected ? Qt.rgba(1, 1, 1, 0.75) : Brand.secondaryText
                }
            }
            background: Rectangle {
                radius: height / 2
                color: pill.selected ? Brand.accent : Brand.withAlpha(Brand.quaternary, pill.hovered ? 0.9 : 0.6)
                Behavior on color { enabled: !Motion.reduceMotion; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
                FocusRingSweep { objectName: "focusRing"; radius: height / 2; focused: pill.visualFocus }
            }
        }
    }
}
