import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Services
import Datewright.Onboarding

// The first-run walkthrough over the whole window: three explanatory pages
// and the "Before you start" checks. It ends only through `done`.
Item {
    id: root
    property var done: function() {}
    property int step: 0
    property bool autoLoad: true
    readonly property alias checks: model
    readonly property int pageCount: steps.length + 1
    readonly property bool onChecklist: step === steps.length

    readonly property var steps: [
        { title: "Datewright renames documents by their own date",
          lead: "A deed executed in 2019 and scanned last week carries last week's date, and so does every other file in the bundle.",
          points: [["doc.text.magnifyingglass", "It reads the document", "Not just the filename, and not the file's own date, which is when it landed on your computer."],
                   ["eye", "It shows its working", "Every file says which date it used, where it read it, and how sure it was."],
                   ["flag", "It flags what it is unsure of", "Nothing doubtful is renamed silently."]] },
        { title: "Nothing changes until you press something",
          lead: "Drop a folder on Rename Files and you get a proposal. The names on screen are what would happen, not what has happened.",
          points: [["arrow.uturn.backward", "Every run can be undone", "History keeps a record of each run and can put the files back."],
                   ["doc.on.doc", "Copy or rename in place", "Copying leaves your originals untouched."],
                   ["folder.badge.plus", "Folders are chosen by you", "Access is given when you pick a folder in the panel, so Datewright only ever sees the folders you hand it."]] },
        { title: "Everything happens on this computer",
          lead: "",
          points: [],
          footnote: ["lock.doc", "The full account of what leaves this computer is in Settings, under Privacy, written against the code rather than as a statement of intent."] }
    ]

    // The privacy claim holds for this build: a beta that sends fault reports says so.
    readonly property string networkLead: (Updates.beta && model.reportAutomatic)
        ? "No account and no sign-in. This beta sends fault reports, as the last row says. Three features can reach the network and each is off until you turn it on, here or under Settings, Network features. The switch in the Dashboard's top right corner turns whichever are on straight back off."
        : "No account, no sign-in, no telemetry. Three features can reach the network and each is off until you turn it on, here or under Settings, Network features. The switch in the Dashboard's top right corner turns whichever are on straight back off."

    function next() { if (onChecklist) done(); else step += 1 }
    function back() { if (step > 0) step -= 1 }

    anchors.fill: parent
    opacity: 0
    Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 160 } }
    Component.onCompleted: {
        opacity = 1
        // Keys start on the primary button, so Space presses it and Tab moves through the sheet.
        primary.forceActiveFocus()
        if (autoLoad) model.loadFromQml()
    }

    OnboardingModel { id: model }

    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.35) }
    // The backdrop takes the clicks and does nothing with them.
    MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons; onWheel: (w) => w.accepted = true }

    Rectangle {
        id: card
        objectName: "onboardingCard"
        anchors.centerIn: parent
        width: 560
        height: column.implicitHeight
        radius: 16
        color: Brand.surface
        SoftShadow { radius: 16; blur: 24; offsetY: 8; strength: 0.28 }

        Item {
            anchors.fill: parent
            clip: true
            ColumnLayout {
                id: column
                width: parent.width
                spacing: 0

                // Header band.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: headerRow.implicitHeight + 34
                    Item { anchors.fill: parent; clip: true
                        Ramp { width: parent.width; height: parent.height + card.radius; radius: card.radius } }
                    Wordmark { id: mark; visible: false }
                    RowLayout {
                        id: headerRow
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 20; rightMargin: 20; topMargin: 20 }
                        spacing: 12
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 34; Layout.preferredHeight: 34
                            radius: 8; clip: true; color: "transparent"
                            visible: tileImage.status === Image.Ready
                            Image { id: tileImage; anchors.fill: parent; readonly property string name: mark.tile("TileWhite")
                                source: name === "" ? "" : "qrc:/qt/qml/Datewright/Ui/" + name
                                sourceSize: Qt.size(68, 68); smooth: true; mipmap: true }
                        }
                        ColumnLayout {
                            Layout.alignment: Qt.AlignTop
                            Layout.fillWidth: true
                            spacing: 3
                            Text { objectName: "onboardingTitle"; Layout.fillWidth: true
                                text: root.onChecklist ? "Before you start" : root.steps[root.step].title
                                font.family: Brand.serifFamily; font.pixelSize: 17; font.weight: Font.DemiBold; color: "white"; wrapMode: Text.Wrap }
                            Text { objectName: "onboardingCounter"
                                text: qsTr("Step %1 of %2").arg(root.step + 1).arg(root.pageCount)
                                font.pixelSize: 11; color: Qt.rgba(1, 1, 1, 0.72) }
                        }
                        AbstractButton {
                            id: closeButton
                            objectName: "onboardingClose"
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 22; implicitHeight: 22
                            hoverEnabled: true
                            opacity: pressed ? Brand.pressedOpacity : 1
                            Accessible.name: "Close"
                            Accessible.description: "Settings' Reset category can show this again."
                            ToolTip.visible: hovered; ToolTip.delay: 600
                            ToolTip.text: "Close. Settings' Reset category can show this again."
                            background: Rectangle { radius: 11; color: Qt.rgba(1, 1, 1, 0.18)
                                FocusRingSweep { objectName: "focusRing"; radius: 11; focused: closeButton.visualFocus } }
                            contentItem: Item { Symbol { anchors.centerIn: parent; symbol: "xmark"; size: 10; color: "white" } }
                            onClicked: root.done()
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Brand.separator }

                // The page.
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(330, page.implicitHeight + 40)
                    Loader {
                        id: page
                        x: 20; y: 20
                        width: parent.width - 40
                        sourceComponent: root.onChecklist ? checklistPage : stepPage
                    }
                }
                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Brand.separator }

                // Footer.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: footerRow.implicitHeight + 28
                    RowLayout {
                        id: footerRow
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 20; rightMargin: 20 }
                        spacing: 10
                        Repeater {
                            model: root.pageCount
                            delegate: Rectangle { required property int index; objectName: "onboardingDot" + index
                                Layout.preferredWidth: 6; Layout.preferredHeight: 6; radius: 3
                                color: index === root.step ? Brand.accent : Brand.quaternary }
                        }
                        Item { Layout.fillWidth: true }
                        SecondaryButton { objectName: "onboardingBack"; visible: root.step >= 1; text: "Back"; onClicked: root.back() }
                        BrandButton { id: primary; objectName: "onboardingPrimary"
                            text: root.onChecklist ? "Start using Datewright" : "Next"
                            onClicked: root.next() }
                    }
                }
            }
        }
        Rectangle { anchors.fill: parent; radius: card.radius; color: "transparent"; border.width: 1; border.color: Brand.hairline }
    }

    // Return presses the primary button, unless a warning card is up.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !model.hasPendingWarning
        onActivated: root.next()
    }

    Component {
        id: stepPage
        ColumnLayout {
            spacing: 16
            readonly property var current: root.steps[root.step]
            Text { Layout.maximumWidth: 400; Layout.fillWidth: true
                text: root.step === 2 ? root.networkLead : parent.current.lead
                font.pixelSize: 14; color: Brand.primaryText; wrapMode: Text.Wrap }
            Rectangle {
                id: evidence
                Layout.fillWidth: true
                implicitHeight: evidenceBody.implicitHeight + 26
                radius: 8
                color: Brand.withAlpha(Brand.quaternary, 0.18 * 4)
                border.width: 1; border.color: Brand.hairline
                Loader { id: evidenceBody; x: 14; y: 13; width: parent.width - 28
                    sourceComponent: root.step === 0 ? renameExample : root.step === 1 ? proposalExample : networkFeatures }
            }
            RowLayout {
                visible: parent.current.footnote !== undefined
                spacing: 12
                IconTile { Layout.alignment: Qt.AlignTop; systemName: parent.parent.current.footnote ? parent.parent.current.footnote[0] : "" }
                Text { Layout.fillWidth: true; Layout.topMargin: 4
                    text: parent.parent.current.footnote ? parent.parent.current.footnote[1] : ""
                    font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap }
            }
            ColumnLayout {
                visible: parent.current.footnote === undefined
                spacing: 12
                Repeater {
                    model: parent.parent.current.points
                    delegate: RowLayout {
                        required property var modelData
                        spacing: 12
                        IconTile { Layout.alignment: Qt.AlignTop; systemName: modelData[0] }
                        ColumnLayout { spacing: 2; Layout.fillWidth: true
                            Text { text: modelData[1]; font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
                            Text { Layout.fillWidth: true; text: modelData[2]; font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap }
                        }
                    }
                }
            }
        }
    }

    Component { id: renameExample; RenameExample {} }
    Component { id: proposalExample; ProposalExample {} }
    Component { id: networkFeatures; NetworkFeatures { checks: model } }
    Component { id: checklistPage; PermissionChecklist { checks: model } }

    // The pending warning of a network feature.
    Loader {
        anchors.fill: parent
        active: model.hasPendingWarning
        sourceComponent: PrivacyWarning {
            title: model.pendingWarning.title
            lede: model.pendingWarning.lede
            points: model.pendingWarning.points
            confirmLabel: model.pendingWarning.confirm
            cancelLabel: model.pendingWarning.cancel
            confirm: function() { model.confirmFromQml() }
            cancel: function() { model.cancelPending() }
        }
    }
}
