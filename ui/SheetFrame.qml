import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The frame every confirmation sheet shares: a dimmed backdrop over the whole
// window and a centred card with header, body, footer and a confirm on Return.
Item {
    id: sheet

    property string symbol
    property color tint: Brand.magenta
    property string title
    property string subtitle
    property string confirmText
    property bool destructive: false
    property bool confirmEnabled: true
    // Off while another sheet lies above this one.
    property bool keysEnabled: true
    property string cancelText: "Cancel"
    // A secondary button for Cancel instead of a flat one.
    property bool secondaryCancel: false
    property string confirmName: "sheetConfirm"
    property string cancelName: "sheetCancel"
    property int cardWidth: 420
    property color cardBorder: Brand.hairline
    // The border drawn beside the card's fill rather than over it, so a
    // translucent border shows what lies under the card.
    property bool borderBesideFill: false
    property int symbolSize: 15
    // Text.PlainText where the title and subtitle come from outside.
    property int textFormat: Text.AutoText
    default property alias body: bodyHolder.data

    signal confirmed()
    signal cancelled()

    anchors.fill: parent
    z: 100
    // True once made: the sheet fades in, unless it starts true.
    property bool entered: false
    opacity: entered ? 1 : 0
    Component.onCompleted: entered = true
    Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }

    function confirm() { if (confirmEnabled) confirmed() }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
        // Clicks do not reach the pane below.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true; onWheel: (w) => w.accepted = true }
    }

    Item {
        id: card
        objectName: "sheetCard"
        width: sheet.cardWidth
        height: column.implicitHeight
        anchors.centerIn: parent
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.title

        SoftShadow { radius: 16; blur: 24; offsetY: 8; strength: 0.28 }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Brand.surface
            border.width: sheet.borderBesideFill ? 1 : 0
            border.color: sheet.cardBorder
        }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 20; Layout.bottomMargin: 14
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 34; implicitHeight: 34; radius: 8
                    color: sheet.tint
                    Accessible.ignored: true
                    Symbol { anchors.centerIn: parent; symbol: sheet.symbol; size: sheet.symbolSize; color: "white" }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        objectName: "sheetTitle"
                        Layout.fillWidth: true
                        text: sheet.title
                        textFormat: sheet.textFormat
                        font.family: Brand.serifFamily
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Brand.primaryText
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: sheet.subtitle
                        textFormat: sheet.textFormat
                        font.pixelSize: 12
                        color: Brand.secondaryText
                        wrapMode: Text.Wrap
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.hairline }
            Item {
                id: bodyHolder
                Layout.fillWidth: true
                Layout.margins: 20
                implicitHeight: childrenRect.height
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.hairline }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 14; Layout.bottomMargin: 14
                Loader {
                    sourceComponent: sheet.secondaryCancel ? secondaryCancel : flatCancel
                }
                Item { Layout.fillWidth: true }
                Loader {
                    objectName: "sheetConfirmHolder"
                    sourceComponent: sheet.destructive ? destructiveConfirm : brandConfirm
                }
            }
        }
        Rectangle {
            visible: !sheet.borderBesideFill
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: 1
            border.color: sheet.cardBorder
        }
    }

    Component {
        id: flatCancel
        Button {
            objectName: sheet.cancelName
            text: sheet.cancelText
            flat: true
            onClicked: sheet.cancelled()
        }
    }
    Component {
        id: secondaryCancel
        SecondaryButton {
            objectName: sheet.cancelName
            text: sheet.cancelText
            onClicked: sheet.cancelled()
        }
    }
    Component {
        id: brandConfirm
        BrandButton {
            objectName: sheet.confirmName
            text: sheet.confirmText
            enabled: sheet.confirmEnabled
            onClicked: sheet.confirm()
        }
    }
    Component {
        id: destructiveConfirm
        DestructiveButton {
            objectName: sheet.confirmName
            text: sheet.confirmText
            enabled: sheet.confirmEnabled
            onClicked: sheet.confirm()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.visible && sheet.keysEnabled
        onActivated: sheet.confirm()
    }
}
