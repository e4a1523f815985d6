import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// One task, as a list line, a roomy panel or a compact chip. Every label comes
// from the caller; an action left null hides its control.
Item {
    id: row

    property var rowData: ({})         // TaskRowData or a map with the same fields
    property string form: "line"       // "line", "panel" or "chip"
    property string activeLabel
    property string editedLabel
    property string editedHelp
    property string blockedLabel
    property string noDescriptionText
    property string editLabel
    property string duplicateLabel
    property string restoreLabel
    property string deleteLabel
    property string usageCountTemplate
    property string usageLastTemplate
    property string exampleLabel
    property string deleteConfirmTemplate
    property string activateOnHelp
    property string activateOffHelp
    property string density: "compact" // "compact" or "roomy"
    property bool selectable: false
    property bool boxed: false
    property var isOpen: undefined      // undefined: not expandable; else a bool the row flips
    property bool forceHighlight: false
    property var activateAction: null
    property var favoriteAction: null
    property var editAction: null
    property var duplicateAction: null
    property var restoreAction: null
    property var deleteAction: null

    signal openToggled(bool open)

    readonly property bool panel: form === "panel"
    readonly property bool roomy: density === "roomy"
    readonly property bool open: isOpen === true
    readonly property string name: rowData.name || ""
    readonly property string category: rowData.category || ""
    readonly property string description: rowData.description || ""
    readonly property string templateText: rowData.template || ""
    readonly property var chips: rowData.chips || []
    readonly property bool hasMenuAction: !!(editAction || duplicateAction || restoreAction || deleteAction)
    // The width the parts are chosen for. It is taken after the layout pass
    // that set it: parts that appear or go within that pass would be left
    // unplaced by the layouts (a badge drawn over the name).
    // (A timer of the row's own, so nothing is left pending once the row is gone.)
    property real measuredWidth: 0
    Timer { id: measuring; interval: 0; onTriggered: row.measuredWidth = row.width }
    onWidthChanged: measuring.restart()
    Component.onCompleted: measuring.restart()
    readonly property var parts: TaskRowLogic.parts({
        panel: panel, roomy: roomy, width: measuredWidth, template: templateText, chipCount: chips.length,
        category: category, description: description, noDescriptionText: noDescriptionText,
        hasFavorite: !!favoriteAction, selectable: selectable, hasActivate: !!activateAction, active: !!rowData.active,
        hasMenuAction: hasMenuAction, hasIsOpen: isOpen !== undefined })
    readonly property var strip: TaskRowLogic.strip(chips, panel)
    readonly property string exampleName: exampleEntry.value
    CatalogEntry { id: exampleEntry; kind: CatalogEntry.Example; text: row.templateText }

    implicitWidth: form === "chip" ? chipBody.implicitWidth : 420
    implicitHeight: form === "chip" ? chipBody.implicitHeight : lineBody.implicitHeight

    function confirmDelete() { confirm.open() }

    // ---- chip form
    AbstractButton {
        id: chipBody
        objectName: "chipBody"
        visible: row.form === "chip"
        enabled: !!row.activateAction
        onClicked: if (row.activateAction) row.activateAction()
        leftPadding: 9; rightPadding: 9; topPadding: 5; bottomPadding: 5
        Accessible.name: row.name
        Accessible.description: row.activateAction ? "Makes this the active task." : ""
        contentItem: RowLayout {
            spacing: 6
            IconTile { systemName: TaskSearch.categorySymbol(row.category); alwaysAI: row.category.toLowerCase() === "ai" }
            Text { text: row.name; font.pixelSize: 12; font.weight: Font.Medium; color: Brand.primaryText; elide: Text.ElideRight }
        }
        background: Rectangle { radius: height / 2; color: Brand.withAlpha(Brand.quaternary, 0.3)
            FocusRingSweep { objectName: "focusRing"; radius: height / 2; focused: chipBody.visualFocus } }
        opacity: enabled ? 1 : 0.5
    }

    // ---- line and panel forms
    Card {
        anchors.fill: parent
        visible: row.form === "line" && row.boxed
    }
    // A selectable line is one button; its own controls lie above this area.
    readonly property bool rowButton: form === "line" && selectable && !!activateAction
    Rectangle {
        anchors.fill: parent
        radius: row.boxed ? 14 : 0
        visible: row.rowButton && (rowArea.containsMouse || row.forceHighlight)
        color: Brand.withAlpha(Brand.quaternary, 0.45)
    }
    MouseArea {
        id: rowArea
        objectName: "rowArea"
        anchors.fill: parent
        enabled: row.rowButton
        hoverEnabled: true
        onClicked: row.activateAction()
    }

    ColumnLayout {
        id: lineBody
        visible: row.form !== "chip"
        width: parent.width
        spacing: 0
        Accessible.role: row.selectable && row.activateAction ? Accessible.Button : Accessible.Grouping
        Accessible.name: row.name
        Accessible.description: row.selectable && row.activateAction ? "Makes this the active task." : ""

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12; Layout.rightMargin: 12
            Layout.topMargin: row.panel ? 10 : 7; Layout.bottomMargin: row.panel ? 10 : 7
            spacing: 10
            IconTile {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: row.panel || row.roomy ? 1 : 0
                systemName: TaskSearch.categorySymbol(row.category)
                alwaysAI: row.category.toLowerCase() === "ai"
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "taskName"
                        text: TaskRowLogic.highlightedName(row.name, row.rowData.highlightQuery || "", Brand.accent)
                        textFormat: Text.StyledText
                        font.pixelSize: 13; font.weight: Font.Medium
                        color: Brand.primaryText
                        elide: Text.ElideRight
                        // The name comes first: it elides only when the parts beside it
                        // need the room, down to a few words, and never takes more than its
                        // own width (rounded up: the layout hands out whole pixels).
                        Layout.fillWidth: true
                        Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 80)
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                    }
                    Text {
                        objectName: "inlineTemplate"
                        visible: row.parts.inlineTemplate
                        // What the name leaves: the template elides before the name does.
                        Layout.fillWidth: true
                        Layout.preferredWidth: 0
                        text: row.templateText
                        font.pixelSize: 11; font.family: Brand.monoFamily
                        color: Brand.secondaryText
                        elide: Text.ElideRight
                    }
                    Item { visible: !row.parts.inlineTemplate; Layout.fillWidth: true }
                    Badge { visible: !!row.rowData.active && row.activeLabel !== ""; text: row.activeLabel; variant: "ok" }
                    Rectangle {
                        visible: !!row.rowData.edited
                        width: 6; height: 6; radius: 3; color: Brand.accent
                        Accessible.name: row.editedLabel
                        Accessible.ignored: row.editedLabel === ""
                    }
                    Symbol {
                        visible: !!row.rowData.blocked
                        symbol: "lock.fill"; size: 8; color: Brand.secondaryText
                        Accessible.ignored: row.blockedLabel === ""
                        Accessible.name: row.blockedLabel
                        HoverHandler { id: lockHover }
                        ToolTip.visible: lockHover.hovered && row.blockedLabel !== ""
                        ToolTip.text: row.blockedLabel
                    }
                    Row {
                        visible: row.parts.marks && !row.panel // the panel form wraps its marks below
                        spacing: 7
                        Accessible.role: Accessible.Grouping
                        Repeater {
                            model: row.strip.shown
                            TaskMark { required property string modelData; phrase: modelData }
                        }
                        Text { visible: row.strip.more > 0; text: "+" + row.strip.more; font.pixelSize: 9; color: Brand.secondaryText }
                    }
                    Badge { objectName: "categoryBadge"; visible: row.parts.category; text: row.category; variant: "neutral" }
                    FavoriteToggle {
                        objectName: "favorite"
                        visible: row.parts.favorite
                        on: !!row.rowData.favorite
                        toggleAction: row.favoriteAction
                    }
                    BrandSwitch {
                        visible: row.parts.activateSwitch
                        small: true
                        checked: !!row.rowData.active
                        Accessible.name: row.rowData.active ? row.activateOnHelp : row.activateOffHelp
                        ToolTip.visible: hovered && ToolTip.text !== ""
                        ToolTip.text: row.rowData.active ? row.activateOnHelp : row.activateOffHelp
                        onToggled: {
                            if (checked && !row.rowData.active && row.activateAction) row.activateAction()
                            checked = Qt.binding(() => !!row.rowData.active)
                        }
                    }
                    AbstractButton {
                        id: menuButton
                        objectName: "menuButton"
                        visible: row.parts.menu
                        implicitWidth: 26; implicitHeight: 20
                        Accessible.name: "More actions for " + row.name
                        background: HoverGround { FocusRingSweep { objectName: "focusRing"; radius: 5; focused: menuButton.visualFocus } }
                        contentItem: Item { Symbol { anchors.centerIn: parent; symbol: "ellipsis"; size: 13; color: Brand.secondaryText } }
                        onClicked: actions.popup()
                        Menu {
                            id: actions
                            MenuItem { text: row.editLabel; visible: !!row.editAction; height: visible ? implicitHeight : 0; onTriggered: row.editAction() }
                            MenuItem { text: row.duplicateLabel; visible: !!row.duplicateAction; height: visible ? implicitHeight : 0; onTriggered: row.duplicateAction() }
                            MenuItem { text: row.restoreLabel; visible: !!row.restoreAction; height: visible ? implicitHeight : 0; onTriggered: row.restoreAction() }
                            MenuItem { text: row.deleteLabel; visible: !!row.deleteAction; height: visible ? implicitHeight : 0; onTriggered: row.confirmDelete() }
                        }
                    }
                    AbstractButton {
                        id: detailsButton
                        objectName: "detailsButton"
                        visible: row.parts.detailsToggle
                        implicitWidth: 22; implicitHeight: 20
                        Accessible.name: "Details"
                        Accessible.description: "Shows or hides this task's description, what it does, and its actions."
                        background: HoverGround { FocusRingSweep { objectName: "focusRing"; radius: 5; focused: detailsButton.visualFocus } }
                        contentItem: Item {
                            Symbol {
                                anchors.centerIn: parent; symbol: "chevron.down"; size: 9; color: Brand.secondaryText
                                rotation: row.open ? 180 : 0
                                Behavior on rotation { enabled: !Motion.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                            }
                        }
                        onClicked: { row.isOpen = !row.open; row.openToggled(row.isOpen) }
                    }
                }
                Text {
                    visible: row.parts.templateLine
                    Layout.fillWidth: true
                    text: row.templateText
                    font.pixelSize: 11; font.family: Brand.monoFamily; color: Brand.secondaryText; elide: Text.ElideRight
                }
                Text {
                    visible: row.parts.description
                    Layout.fillWidth: true
                    text: row.description !== "" ? row.description : row.noDescriptionText
                    font.pixelSize: 12; color: Brand.secondaryText
                    wrapMode: row.panel || row.open ? Text.Wrap : Text.NoWrap
                    elide: row.panel || row.open ? Text.ElideNone : Text.ElideRight
                }
                WrapLayout {
                    visible: row.panel && row.parts.marks
                    Layout.fillWidth: true
                    spacing: 7
                    Repeater { model: row.panel ? row.chips : []; TaskMark { required property string modelData; phrase: modelData } }
                }
            }
        }

        // Opened details of the line form.
        Rectangle { visible: row.form === "line" && row.open; Layout.fillWidth: true; Layout.leftMargin: 42; Layout.rightMargin: 12; height: 1; color: Brand.hairline }
        ColumnLayout {
            visible: row.form === "line" && row.open
            Layout.fillWidth: true
            Layout.leftMargin: 42; Layout.rightMargin: 12; Layout.topMargin: 10; Layout.bottomMargin: 10
            spacing: 10
            Text {
                visible: !row.roomy && (row.description !== "" || row.noDescriptionText !== "")
                Layout.fillWidth: true
                text: row.description !== "" ? row.description : row.noDescriptionText
                font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap
            }
            FlowChips { visible: row.chips.length > 0; Layout.fillWidth: true; chips: row.chips }
            RowLayout {
                visible: row.templateText !== "" && row.exampleName !== ""
                spacing: 8
                Text { visible: row.exampleLabel !== ""; text: row.exampleLabel.toUpperCase(); font.pixelSize: 10; font.weight: Font.DemiBold; font.letterSpacing: 0.4; color: Brand.tertiaryText }
                TextEdit { text: row.exampleName; readOnly: true; selectByMouse: true; font.pixelSize: 11; font.family: Brand.monoFamily; color: Brand.secondaryText; Layout.fillWidth: true }
            }
            RowLayout {
                visible: row.hasMenuAction
                Layout.fillWidth: true
                spacing: 6
                Item { Layout.fillWidth: true }
                SecondaryButton { visible: !!row.editAction; text: row.editLabel; fontSize: 12; onClicked: row.editAction() }
                SecondaryButton { visible: !!row.duplicateAction; text: row.duplicateLabel; fontSize: 12; onClicked: row.duplicateAction() }
                SecondaryButton { visible: !!row.restoreAction; text: row.restoreLabel; fontSize: 12; onClicked: row.restoreAction() }
                DestructiveButton {
                    visible: !!row.deleteAction; symbol: "trash"; fontSize: 12; text: row.deleteLabel
                    ToolTip.visible: hovered; ToolTip.text: row.deleteLabel
                    onClicked: row.confirmDelete()
                }
            }
        }
    }

    Dialog {
        id: confirm
        modal: true
        anchors.centerIn: Overlay.overlay
        title: TaskRowLogic.deleteTitle(row.deleteConfirmTemplate, row.name)
        footer: DialogButtonBox {
            DestructiveButton { text: row.deleteLabel; DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole; onClicked: { confirm.close(); if (row.deleteAction) row.deleteAction() } }
        }
    }
}
