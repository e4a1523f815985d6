import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Rename

// The set-up card's bottom band: progress dots, Skip the rest, Back and the
// primary button.
Item {
    id: footer
    required property AutoSetupModel model
    readonly property bool onQuestion: model.step >= 1 && model.step <= model.stepCount

    implicitHeight: row.implicitHeight + 28

    function word(key, fallback) { footer.model.buttons; return footer.model.word(key, fallback) }

    function dotColour(index) {
        const state = footer.model.dotState(index)
        return state === "current" ? Brand.accent
             : state === "passed" ? Brand.withAlpha(Brand.accent, 0.42) : Brand.quaternary
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 10

        Repeater {
            model: footer.model.steps
            delegate: Rectangle {
                required property int index
                objectName: "autoSetupDot" + index
                Layout.preferredWidth: 6
                Layout.preferredHeight: 6
                radius: 3
                // Re-read when the page changes.
                color: footer.model.step >= 0 ? footer.dotColour(index) : "transparent"
            }
        }

        Item { Layout.fillWidth: true }

        AbstractButton {
            id: skipAll
            objectName: "autoSetupSkipAll"
            visible: footer.onQuestion
            text: footer.word("skip_all", "Skip the rest")
            hoverEnabled: true
            font.pixelSize: 12
            opacity: pressed ? Brand.pressedOpacity : 1
            Accessible.name: text
            contentItem: Text { text: parent.text; font: parent.font; color: Brand.secondaryText }
            background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -3; radius: 5; focused: skipAll.visualFocus } }
            onClicked: footer.model.skipRest()
        }

        SecondaryButton {
            objectName: "autoSetupBack"
            visible: footer.model.step >= 1
            text: footer.word("back", "Back")
            onClicked: footer.model.back()
        }

        BrandButton {
            id: primaryButton
            objectName: "autoSetupPrimary"
            text: footer.model.nextLabel
            enabled: !footer.model.saving && footer.model.loaded
            onClicked: footer.model.primary()
        }
    }

    // Return presses the primary button unless it is disabled.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: primaryButton.enabled && !footer.model.hasPending
        onActivated: footer.model.primary()
    }
}
