import QtQuick
import QtQuick.Controls
import Datewright.Ui

// The favourite star; its texts are its own.
AbstractButton {
    id: star
    property bool on: false
    property var toggleAction: null
    property bool bump: false
    implicitWidth: 22
    implicitHeight: 20
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: on ? "Remove from favourites" : "Add to favourites"
    Accessible.name: "Favourite"
    Accessible.description: on ? "Removes this task from favourites." : "Adds this task to favourites."
    Accessible.checkable: true
    Accessible.checked: on

    onClicked: {
        if (toggleAction) toggleAction()
        bump = true
        bumpEnd.restart()
    }
    Timer { id: bumpEnd; interval: 220; onTriggered: star.bump = false }

    background: HoverGround {
        radiusValue: 5
        FocusRingSweep { objectName: "focusRing"; radius: 5; focused: star.visualFocus }
    }
    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            symbol: star.on ? "star.fill" : "star"
            size: 13
            color: star.on ? Brand.amber : Brand.tertiaryText
            scale: star.bump ? 1.3 : 1
            Behavior on scale { enabled: !Motion.reduceMotion; SpringAnimation { spring: 6; damping: 0.45 } }
            Behavior on color { enabled: !Motion.reduceMotion; ColorAnimation { duration: 120 } }
        }
    }
}
