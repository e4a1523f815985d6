import QtQuick
import QtQuick.Controls
import Datewright.Ui

// A switch tinted with Brand.switchOn.
Switch {
    id: control
    padding: 0
    spacing: 0
    text: ""
    property bool small: false
    implicitWidth: indicator.implicitWidth
    implicitHeight: indicator.implicitHeight
    indicator: Rectangle {
        implicitWidth: control.small ? 30 : 38
        implicitHeight: control.small ? 17 : 22
        radius: height / 2
        color: control.checked ? Brand.switchOn : Brand.withAlpha(Brand.primaryText, 0.15)
        opacity: control.enabled ? 1 : 0.5
        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.15)
            Behavior on x { enabled: !Motion.reduceMotion; NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
        FocusRingSweep { objectName: "focusRing"; anchors.margins: -2; radius: height / 2; focused: control.visualFocus }
    }
    contentItem: null
}
