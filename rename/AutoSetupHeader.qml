import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Rename

// The set-up card's top band: tile, title, progress line and close button.
Item {
    id: header
    required property AutoSetupModel model
    property real topRadius: 16
    readonly property bool onQuestion: model.step >= 1 && model.step <= model.stepCount

    implicitHeight: row.implicitHeight + 34

    // The gradient, rounded at the card's top corners only.
    Item {
        anchors.fill: parent
        clip: true
        Ramp {
            width: parent.width
            height: parent.height + header.topRadius
            radius: header.topRadius
        }
    }

    Wordmark { id: mark; visible: false }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 20
        spacing: 12

        Item {
            id: tile
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            visible: tileImage.status === Image.Ready
            Rectangle {
                id: tileMask
                anchors.fill: parent
                radius: 8
                clip: true
                color: "transparent"
                Image {
                    id: tileImage
                    anchors.fill: parent
                    readonly property string name: mark.tile("TileWhite")
                    source: name === "" ? "" : "qrc:/qt/qml/Datewright/Ui/" + name
                    sourceSize: Qt.size(68, 68)
                    smooth: true
                    mipmap: true
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "autoSetupTitle"
                Layout.fillWidth: true
                text: header.model.headerTitle
                font.family: Brand.serifFamily
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "white"
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "autoSetupProgress"
                visible: header.onQuestion
                text: qsTr("Question %1 of %2").arg(header.model.step).arg(header.model.stepCount)
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.72)
            }
        }

        AbstractButton {
            id: closeButton
            objectName: "autoSetupClose"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 22
            implicitHeight: 22
            // While a save runs, the save decides how the set-up ends.
            enabled: !header.model.saving
            opacity: !enabled ? 0.5 : pressed ? Brand.pressedOpacity : 1
            hoverEnabled: true
            Accessible.name: "Close"
            Accessible.description: "This set-up is not shown again for this task."
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Close. This set-up is not shown again for this task."
            background: Rectangle { radius: 11; color: Qt.rgba(1, 1, 1, 0.18)
                FocusRingSweep { objectName: "focusRing"; radius: 11; focused: closeButton.visualFocus } }
            contentItem: Item {
                Symbol { anchors.centerIn: parent; symbol: "xmark"; size: 10; color: "white" }
            }
            onClicked: header.model.close()
        }
    }
}
