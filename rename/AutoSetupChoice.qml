import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// One row of a set-up question: a radio mark, a title and a second line.
AbstractButton {
    id: choice
    property string title
    property string detail
    property bool detailMono: true
    property string note
    property bool selected: false

    hoverEnabled: true
    leftPadding: 11; rightPadding: 11; topPadding: 9; bottomPadding: 9
    opacity: pressed ? Brand.pressedOpacity : 1
    Accessible.name: title
    Accessible.description: detail
    Accessible.checkable: true
    Accessible.checked: selected

    background: Rectangle {
        radius: 8
        color: choice.selected ? Brand.withAlpha(Brand.accent, 0.09) : "transparent"
        border.width: 1
        border.color: choice.selected ? Brand.accent : Brand.hairline
        FocusRingSweep { objectName: "focusRing"; focused: choice.visualFocus }
    }

    contentItem: RowLayout {
        spacing: 10
        Item {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            Accessible.ignored: true
            Rectangle {
                anchors.fill: parent
                radius: 7
                color: "transparent"
                border.width: 1.5
                border.color: choice.selected ? Brand.accent : Brand.hairline
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 3
                radius: width / 2
                color: choice.selected ? Brand.accent : "transparent"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                Layout.fillWidth: true
                text: choice.title
                font.pixelSize: 13
                color: Brand.primaryText
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: choice.detail
                font.family: choice.detailMono ? Brand.monoFamily : font.family
                font.pixelSize: choice.detailMono ? 11 : 11
                color: Brand.secondaryText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: choice.note
                font.pixelSize: 11
                color: Brand.ai
                wrapMode: Text.Wrap
            }
        }
    }
}
