import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// The engine's warning as a sheet over the calling page. Points show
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

    SheetFrame {
        // This item fades; the frame is shown from the start and leaves the keys to it.
        entered: true
        keysEnabled: false
        symbol: "powerplug"
        symbolSize: 16
        tint: Brand.ai
        title: sheet.title
        subtitle: sheet.lede
        textFormat: Text.PlainText
        confirmText: sheet.confirmLabel
        cancelText: sheet.cancelLabel
        secondaryCancel: true
        confirmName: "warningConfirm"
        cancelName: "warningCancel"
        cardWidth: 480
        cardBorder: Brand.withAlpha(Brand.ai, 0.35)
        borderBesideFill: true
        onConfirmed: if (sheet.confirm) sheet.confirm()
        onCancelled: if (sheet.cancel) sheet.cancel()

        ColumnLayout {
            width: parent.width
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
    }
}
