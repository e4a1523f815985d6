import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The engine's warning as a card over the calling page. Points show
// emphasis only; links stay plain text.
Item {
    id: sheet
    property string title
    property string lede
    property var points: []
    property string confirmLabel: "I understand"
    property string cancelLabel: "Not now"
    property var confirm: null
    property var cancel: null
    property bool shown: true

    anchors.fill: parent
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 150 } }
    focus: shown
    // Takes the keys wherever it is shown, a Loader (a focus scope) included.
    onShownChanged: if (shown) forceActiveFocus()
    Component.onCompleted: if (shown) forceActiveFocus()
    Keys.onReturnPressed: if (sheet.confirm) sheet.confirm()
    Keys.onEnterPressed: if (sheet.confirm) sheet.confirm()
    Keys.onEscapePressed: if (sheet.cancel) sheet.cancel()

    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.35) }
    MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons; onWheel: (w) => w.accepted = true }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 480
        height: column.implicitHeight
        radius: 16
        color: Brand.surface
        border.width: 1
        border.color: Brand.withAlpha(Brand.ai, 0.35)
        SoftShadow { radius: 16; blur: 24; offsetY: 8; strength: 0.28 }
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.title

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
                    width: 34; height: 34; radius: 8; color: Brand.ai
                    Accessible.ignored: true
                    Symbol { anchors.centerIn: parent; symbol: "powerplug"; size: 16; color: "white" }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Text { Layout.fillWidth: true; text: sheet.title; textFormat: Text.PlainText; font.family: Brand.serifFamily; font.pixelSize: 16; font.weight: Font.DemiBold; color: Brand.primaryText; wrapMode: Text.Wrap }
                    Text { Layout.fillWidth: true; text: sheet.lede; textFormat: Text.PlainText; font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap }
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: Brand.hairline }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 20
                spacing: 12
                Repeater {
                    model: sheet.points
                    RowLayout {
                        required property string modelData
                        Layout.fillWidth: true
                        spacing: 8
                        Rectangle { Layout.alignment: Qt.AlignTop; Layout.topMargin: 6; width: 5; height: 5; radius: 2.5; color: Brand.ai; Accessible.ignored: true }
                        Text {
                            objectName: "warningPoint"
                            Layout.fillWidth: true
                            text: WarningText.markup(parent.modelData)
                            textFormat: Text.StyledText
                            font.pixelSize: 12
                            color: Brand.secondaryText
                            wrapMode: Text.Wrap
                            Accessible.name: parent.modelData
                        }
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: Brand.hairline }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 14; Layout.bottomMargin: 14
                SecondaryButton { objectName: "warningCancel"; text: sheet.cancelLabel; onClicked: if (sheet.cancel) sheet.cancel() }
                Item { Layout.fillWidth: true }
                BrandButton { objectName: "warningConfirm"; text: sheet.confirmLabel; onClicked: if (sheet.confirm) sheet.confirm() }
            }
        }
    }
}
