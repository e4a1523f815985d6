import QtQuick
import Datewright.Ui

// One pill of the home pane: a symbol and a word on a capsule.
Item {
    id: pill
    property string icon
    property string text
    property bool selected: false
    property bool dimmed: false
    signal clicked()
    signal entered()
    signal exited()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: label.implicitHeight + 18
    opacity: dimmed ? 0.4 : 1
    Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    Accessible.role: Accessible.Button
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Brand.quaternary.r, Brand.quaternary.g, Brand.quaternary.b,
                       Brand.quaternary.a * (pill.selected ? 0.4 : 0.25))
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 6
        Symbol { anchors.verticalCenter: parent.verticalCenter; symbol: pill.icon; size: 11; color: Brand.primaryText }
        Text { anchors.verticalCenter: parent.verticalCenter; text: pill.text; font.pixelSize: 12; font.weight: Font.Medium; color: Brand.primaryText }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: pill.clicked()
        onEntered: pill.entered()
        onExited: pill.exited()
    }
}
