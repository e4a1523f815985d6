import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Rename

// The review screen: the flagged files of the proposal one at a time, with
// accept, skip, a date set by hand, remove, open, show in folder and close.
Rectangle {
    id: screen

    required property RenameModel rename
    required property ReviewModel model
    property var close: null             // function ()
    // Off while the window shows a sheet above the screen.
    property bool keysEnabled: true

    readonly property bool hasCurrent: model.hasCurrent
    readonly property var current: model.current
    readonly property bool pickerOpen: popover.opened
    readonly property var concerns: hasCurrent ? (current.concerns || []) : []

    color: Brand.windowBackground


    // Actions that the open date popover holds back.
    function guarded(action) { if (!pickerOpen && hasCurrent) action() }
    function accept() { if (hasCurrent) model.accept() }
    function previous() { if (!pickerOpen) model.previous() }
    function next() { if (!pickerOpen) model.next() }
    function openDatePicker() { if (hasCurrent) popover.openToday() }
    function doClose() { popover.close(); if (close) close() }

    Component.onCompleted: { model.clampIndex(); model.requestLoadCopy() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // ---- header
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(headerColumn.implicitHeight, 22) + 36
            ColumnLayout {
                id: headerColumn
                x: 26; y: 18
                width: parent.width - 52 - 22 - 20
                spacing: 3
                Text {
                    objectName: "reviewTitle"
                    text: screen.model.title
                    font.family: Brand.serifFamily
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    color: Brand.primaryText
                }
                Text {
                    Layout.fillWidth: true
                    text: (screen.model.copyTexts.review_screen_subtitle?.description || "One flagged file at a time. Decide, then move to the next.")
                    font.pixelSize: 12
                    color: Brand.secondaryText
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "progressLine"
                    visible: screen.model.flaggedCount > 0
                    Layout.topMargin: 2
                    text: screen.model.progressText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Brand.secondaryText
                }
            }
            AbstractButton {
                id: closeButton
                objectName: "closeButton"
                anchors.right: parent.right; anchors.rightMargin: 26
                y: 18
                implicitWidth: 22; implicitHeight: 22
                hoverEnabled: true
                readonly property string help: (screen.model.copyTexts.review_screen_close_button?.button || "Done")
                Accessible.name: help
                onClicked: screen.doClose()
                contentItem: Item { Symbol { anchors.centerIn: parent; symbol: "xmark"; size: 11; color: Brand.secondaryText } }
                background: Rectangle { radius: 11; color: Brand.withAlpha(Brand.quaternary, closeButton.hovered ? 1.0 : 0.5)
                    FocusRingSweep { objectName: "focusRing"; radius: 11; focused: closeButton.visualFocus } }
                HoverHelp { text: closeButton.help; showing: closeButton.hovered }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }

        // ---- content
        // Empty state.
        Item {
            objectName: "emptyState"
            visible: !screen.hasCurrent
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 260
            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 80, 340)
                spacing: 8
                Symbol { anchors.horizontalCenter: parent.horizontalCenter; symbol: "checkmark.circle"; size: 28; color: Brand.secondaryText; Accessible.ignored: true }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: (screen.model.copyTexts.review_screen_empty?.description || "Nothing here is flagged. Every file in this run is ready to go.")
                    font.pixelSize: 13
                    color: Brand.secondaryText
                    wrapMode: Text.Wrap
                }
            }
        }
        ScrollView {
            id: scroll
            visible: screen.hasCurrent
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 0

                ColumnLayout {
                    objectName: "currentFile"
                    visible: screen.hasCurrent
                    Layout.fillWidth: true
                    Layout.margins: 24
                    spacing: 0

                    // File card.
                    Card {
                        objectName: "fileCard"
                        Layout.fillWidth: true
                        implicitHeight: cardColumn.implicitHeight + 32
                        ColumnLayout {
                            id: cardColumn
                            x: 16; y: 16
                            width: parent.width - 32
                            spacing: 10
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 10
                                FileKindGlyph { path: screen.hasCurrent ? screen.current.original : ""; size: 14; Accessible.ignored: true }
                                Text {
                                    objectName: "currentOriginal"
                                    Layout.fillWidth: true
                                    text: screen.hasCurrent ? screen.current.original : ""
                                    font.family: Brand.monoFamily
                                    font.pixelSize: 13
                                    color: Brand.secondaryText
                                    elide: Text.ElideMiddle
                                    // A right-to-left name starts at the left, beside its icon.
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Badge {
                                    objectName: "acceptedBadge"
                                    Layout.leftMargin: 8
                                    visible: { screen.model.accepted; return screen.hasCurrent && screen.model.isAccepted(screen.current.key) }
                                    variant: "ok"
                                    text: (screen.model.copyTexts.review_screen_accepted_badge?.label || "Accepted")
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 6
                                Symbol { symbol: "arrow.turn.down.right"; size: 10; color: Brand.tertiaryText; Accessible.ignored: true }
                                TextEdit {
                                    objectName: "currentNewName"
                                    Layout.fillWidth: true
                                    text: screen.hasCurrent ? screen.current.newName : ""
                                    horizontalAlignment: TextEdit.AlignLeft
                                    readOnly: true
                                    selectByMouse: true
                                    wrapMode: TextEdit.WrapAnywhere
                                    font.family: Brand.monoFamily
                                    font.pixelSize: 13
                                    color: Brand.primaryText
                                }
                            }
                            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 16
                                AbstractButton {
                                    id: dateButton
                                    objectName: "reviewDateButton"
                                    hoverEnabled: true
                                    readonly property bool dated: screen.hasCurrent && screen.current.dated
                                    readonly property string help: (screen.model.copyTexts.review_screen_set_date_button?.button || "Set the date\u2026")
                                    Accessible.name: (dated ? screen.current.date : "Undated") + ", from " + (screen.hasCurrent ? screen.current.source : "")
                                    Accessible.description: help
                                    onClicked: screen.openDatePicker()
                                    contentItem: ColumnLayout {
                                        spacing: 2
                                        Text {
                                            objectName: "reviewDate"
                                            text: dateButton.dated ? screen.current.date : "UNDATED"
                                            font.pixelSize: 13
                                            font.weight: Font.Medium
                                            color: dateButton.dated ? Brand.primaryText : Brand.destructive
                                        }
                                        Text {
                                            text: screen.hasCurrent ? screen.current.source : ""
                                            font.pixelSize: 11
                                            color: Brand.tertiaryText
                                        }
                                    }
                                    background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -4; radius: 6; focused: dateButton.visualFocus } }
                                    HoverHelp { text: dateButton.help; showing: dateButton.hovered && !popover.opened }

                                    DatePopover {
                                        id: popover
                                        objectName: "reviewDatePopover"
                                        heading: dateButton.help
                                        canClear: screen.hasCurrent && screen.current.source === "date you set manually"
                                        onDateSet: (iso) => screen.model.setCurrentDate(iso)
                                        onDateCleared: screen.model.setCurrentDate("")
                                    }
                                }
                                Item { Layout.fillWidth: true }
                            }
                        }
                    }

                    // Reasons. Positioners, not layouts: wrapped texts change height after layout.
                    Column {
                        objectName: "reasonsSection"
                        Layout.fillWidth: true
                        spacing: 10
                        GroupLabel {
                            width: parent.width
                            text: (screen.model.copyTexts.review_screen_reasons_heading?.label || "Why this was flagged")
                        }
                        Column {
                            width: parent.width
                            spacing: 12
                            Repeater {
                                // Reasons without a copy row are left out.
                                model: screen.model.currentReasons
                                delegate: Item {
                                    id: reason
                                    required property var modelData
                                    readonly property var detail: modelData
                                    width: parent.width
                                    height: reasonText.height
                                    Rectangle { y: 5; width: 6; height: 6; radius: 3; color: Brand.coral }
                                    Column {
                                        id: reasonText
                                        x: 14
                                        width: parent.width - 14
                                        spacing: 2
                                        Text {
                                            objectName: "reasonLabel"
                                            width: parent.width
                                            text: reason.detail ? reason.detail.label : ""
                                            font.pixelSize: 13; font.weight: Font.DemiBold
                                            color: Brand.primaryText
                                            wrapMode: Text.Wrap
                                        }
                                        Text {
                                            width: parent.width
                                            visible: !!reason.detail && reason.detail.description !== ""
                                            text: reason.detail ? reason.detail.description : ""
                                            font.pixelSize: 12
                                            color: Brand.secondaryText
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // Concerns.
                    Column {
                        objectName: "concernsSection"
                        visible: screen.concerns.length > 0
                        Layout.fillWidth: true
                        spacing: 8
                        GroupLabel {
                            width: parent.width
                            text: (screen.model.copyTexts.review_screen_concerns_heading?.label || "What Datewright noticed")
                        }
                        Column {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: screen.concerns
                                delegate: Item {
                                    id: concern
                                    required property var modelData
                                    readonly property bool wrong: modelData.severity === "wrong"
                                    width: parent.width
                                    height: concernText.height
                                    Symbol {
                                        y: 2
                                        symbol: concern.wrong ? "exclamationmark.triangle.fill" : "questionmark.circle"
                                        color: concern.wrong ? Brand.destructive : Brand.coral
                                        size: 10
                                        Accessible.name: concern.wrong ? "Wrong" : "Uncertain"
                                    }
                                    Text {
                                        id: concernText
                                        x: 18
                                        width: parent.width - 18
                                        text: concern.modelData.message
                                        font.pixelSize: 12
                                        color: Brand.primaryText
                                        wrapMode: Text.Wrap
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }

        // ---- footer
        Rectangle {
            objectName: "reviewFooter"
            Layout.fillWidth: true
            implicitHeight: footerColumn.implicitHeight + 28
            color: Brand.controlBackground
            ColumnLayout {
                id: footerColumn
                visible: screen.hasCurrent
                anchors.left: parent.left; anchors.right: parent.right
                anchors.leftMargin: 26; anchors.rightMargin: 26
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                // One row of buttons; where the screen is too narrow for it,
                // Skip and Accept go on a line of their own, still trailing.
                GridLayout {
                    id: footerButtons
                    readonly property bool oneRow: leadingButtons.implicitWidth + trailingButtons.implicitWidth + columnSpacing <= footerColumn.width
                    Layout.fillWidth: true
                    columns: oneRow ? 2 : 1
                    columnSpacing: 10
                    rowSpacing: 8
                    RowLayout {
                        id: leadingButtons
                        Layout.fillWidth: true
                        spacing: 10
                        AbstractButton {
                            id: previousButton
                            objectName: "previousButton"
                            enabled: screen.model.canPrevious
                            hoverEnabled: true
                            readonly property string help: (screen.model.copyTexts.review_screen_previous_button?.button || "Previous")
                            Accessible.name: help
                            onClicked: screen.previous()
                            leftPadding: 10; rightPadding: 10; topPadding: 7; bottomPadding: 7
                            contentItem: Item {
                                implicitWidth: 12; implicitHeight: 14
                                Symbol { anchors.centerIn: parent; symbol: "chevron.left"; size: 12; color: previousButton.enabled ? Brand.primaryText : Brand.tertiaryText }
                            }
                            background: Rectangle {
                                radius: 8
                                color: Brand.withAlpha(Brand.quaternary, !previousButton.enabled ? 0.18 : (previousButton.hovered ? 0.55 : 0.32))
                                border.width: 1
                                border.color: Brand.hairline
                                FocusRingSweep { objectName: "focusRing"; focused: previousButton.visualFocus }
                            }
                            HoverHelp { text: previousButton.help; showing: previousButton.hovered }
                        }
                        AbstractButton {
                            id: nextButton
                            objectName: "nextButton"
                            enabled: screen.model.canNext
                            hoverEnabled: true
                            readonly property string help: (screen.model.copyTexts.review_screen_next_button?.button || "Next")
                            Accessible.name: help
                            onClicked: screen.next()
                            leftPadding: 10; rightPadding: 10; topPadding: 7; bottomPadding: 7
                            contentItem: Item {
                                implicitWidth: 12; implicitHeight: 14
                                Symbol { anchors.centerIn: parent; symbol: "chevron.right"; size: 12; color: nextButton.enabled ? Brand.primaryText : Brand.tertiaryText }
                            }
                            background: Rectangle {
                                radius: 8
                                color: Brand.withAlpha(Brand.quaternary, !nextButton.enabled ? 0.18 : (nextButton.hovered ? 0.55 : 0.32))
                                border.width: 1
                                border.color: Brand.hairline
                                FocusRingSweep { objectName: "focusRing"; focused: nextButton.visualFocus }
                            }
                            HoverHelp { text: nextButton.help; showing: nextButton.hovered }
                        }
                        Rectangle { implicitWidth: 1; implicitHeight: 18; color: Brand.separator }
                        SecondaryButton {
                            objectName: "openButton"
                            fontSize: 12
                            text: (screen.model.copyTexts.review_screen_open_button?.button || "Open the file")
                            onClicked: screen.guarded(() => screen.model.openCurrent())
                        }
                        SecondaryButton {
                            objectName: "revealButton"
                            fontSize: 12
                            text: (screen.model.copyTexts.review_screen_reveal_button?.button || "Show in Folder")
                            onClicked: screen.guarded(() => screen.model.revealCurrent())
                        }
                        SecondaryButton {
                            id: removeButton
                            objectName: "removeButton"
                            fontSize: 12
                            text: (screen.model.copyTexts.review_screen_remove_button?.button || "Remove from this run")
                            contentItem: Text { text: removeButton.text; font: removeButton.font; color: Brand.destructive }
                            onClicked: screen.guarded(() => screen.model.removeCurrent())
                        }
                    }
                    RowLayout {
                        id: trailingButtons
                        Layout.fillWidth: true
                        spacing: 10
                        Item { Layout.fillWidth: true }
                        SecondaryButton {
                            objectName: "skipButton"
                            fontSize: 12
                            text: (screen.model.copyTexts.review_screen_skip_button?.button || "Skip for now")
                            onClicked: screen.guarded(() => screen.model.skip())
                        }
                        BrandButton {
                            objectName: "acceptButton"
                            enabled: !screen.pickerOpen
                            text: (screen.model.copyTexts.review_screen_accept_button?.button || "Accept as is")
                            onClicked: screen.accept()
                        }
                    }
                }
                Text {
                    objectName: "hintLine"
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.model.allAccepted
                          ? (screen.model.copyTexts.review_screen_all_done?.description || "Every flagged file has a decision. Close this to go back to the full list.")
                          : (screen.model.copyTexts.review_screen_shortcuts_hint?.description || "Return to accept, S to skip, Delete to remove, the arrow keys to move, Escape to close.")
                    font.pixelSize: screen.model.allAccepted ? 12 : 10.5
                    color: screen.model.allAccepted ? Brand.secondaryText : Brand.tertiaryText
                }
            }
        }
    }

    // Keys: none takes a modifier; the open date popover holds them back.
    Shortcut { enabled: screen.keysEnabled; sequence: "Left"; onActivated: screen.previous() }
    Shortcut { enabled: screen.keysEnabled; sequence: "Right"; onActivated: screen.next() }
    Shortcut { enabled: screen.keysEnabled; sequence: "O"; onActivated: screen.guarded(() => screen.model.openCurrent()) }
    Shortcut { enabled: screen.keysEnabled; sequence: "R"; onActivated: screen.guarded(() => screen.model.revealCurrent()) }
    Shortcut { enabled: screen.keysEnabled; sequences: ["Backspace", "Delete"]; onActivated: screen.guarded(() => screen.model.removeCurrent()) }
    Shortcut { enabled: screen.keysEnabled; sequence: "S"; onActivated: screen.guarded(() => screen.model.skip()) }
    Shortcut { sequences: ["Return", "Enter"]; enabled: screen.keysEnabled && !screen.pickerOpen; onActivated: screen.accept() }
    Shortcut { enabled: screen.keysEnabled; sequence: "D"; onActivated: screen.openDatePicker() }
    Shortcut { sequence: "Escape"; enabled: screen.keysEnabled && !screen.pickerOpen; onActivated: screen.doClose() }
}
