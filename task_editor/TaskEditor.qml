import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// The task editor: the task's name and description, a tab per section, and the
// save bar. Sections edit the model's option dictionary in memory; only a save
// (or a committed name) reaches the engine, through the model.
Item {
    id: editor
    objectName: "taskEditor"
    property PresetsModel model: null
    property string section: "naming"
    property string name: model ? model.editing : ""
    property string describing: model ? model.editingDescription : ""
    property bool askingSaveAs: false
    property bool confirmingDiscard: false
    // Set once the user cancels or discards: nothing typed is committed after that.
    property bool closing: false
    readonly property var sectionIDs: ["naming", "output", "catalogue"]

    function text(key, field, fallback) { return model ? model.copyText(key, field, fallback) : fallback }
    function sectionLabel(id) {
        const labels = model ? model.sectionLabels : ({})
        return typeof labels[id] === "string" ? labels[id] : id.charAt(0).toUpperCase() + id.slice(1)
    }
    readonly property string editingCategory: {
        if (!model) return ""
        for (const e of model.entries) if (e.name === model.editing) return e.category
        return ""
    }
    function commitName() {
        // Nothing is renamed once the user has cancelled or the editor has closed.
        if (!model || model.editing === "" || closing || confirmingDiscard) return
        model.requestRename(model.editing, name)
    }
    function commitDescription(always) {
        if (!model || model.editing === "" || closing || confirmingDiscard) return
        if (always || describing !== model.editingDescription) model.setEditingDescription(describing)
    }
    function cancel() {
        if (!model) return
        if (model.isDirty) {
            confirmingDiscard = true
        } else {
            closing = true
            model.stopEditing()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 36
            ColumnLayout {
                id: header
                x: 24; y: 20
                width: parent.width - 48
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    Layout.rightMargin: 30
                    spacing: 12
                    IconTile { large: true; systemName: TaskSearch.categorySymbol(editor.editingCategory); alwaysAI: editor.editingCategory.toLowerCase() === "ai" }
                    GhostField {
                        objectName: "editorName"
                        Layout.fillWidth: true
                        text: editor.name
                        placeholderText: editor.text("editor_name_placeholder", "label", "Name")
                        font.family: Brand.serifFamily; font.pixelSize: 18; font.weight: Font.DemiBold
                        onTextEdited: editor.name = text
                        onAccepted: editor.commitName()
                        onActiveFocusChanged: if (!activeFocus) editor.commitName()
                    }
                    RowLayout {
                        objectName: "unsavedMark"
                        visible: editor.model && editor.model.isDirty
                        spacing: 5
                        Rectangle { width: 6; height: 6; radius: 3; color: Brand.accent }
                        Text { text: editor.text("editor_unsaved", "label", "Unsaved changes"); font.pixelSize: 11; color: Brand.secondaryText }
                    }
                    Badge {
                        visible: editor.model && editor.model.active === editor.model.editing
                        text: editor.text("editor_in_force", "label", "ACTIVE")
                        variant: "ok"
                    }
                }
                GhostField {
                    objectName: "editorDescription"
                    Layout.fillWidth: true
                    Layout.leftMargin: 52
                    text: editor.describing
                    placeholderText: editor.text("editor_description_placeholder", "label", "A short description, shown in the library")
                    font.pixelSize: 13
                    color: Brand.secondaryText
                    onTextEdited: editor.describing = text
                    onAccepted: editor.commitDescription(true)
                    onActiveFocusChanged: if (!activeFocus) editor.commitDescription(false)
                }
            }
            GlyphButton {
                objectName: "editorClose"
                focusPolicy: Qt.NoFocus
                x: parent.width - width - 18; y: 14
                width: 26; height: 26
                text: "\u2715"
                onClicked: editor.cancel()
                HoverHelp { text: editor.text("editor_back", "label", "Close"); showing: parent.hovered }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Brand.hairline }
        }

        // Tabs
        Rectangle {
            Layout.leftMargin: 24; Layout.topMargin: 14; Layout.bottomMargin: 4
            implicitWidth: tabs.implicitWidth + 6
            implicitHeight: tabs.implicitHeight + 6
            radius: 8
            color: Brand.withAlpha(Brand.quaternary, 0.22)
            Row {
                id: tabs
                x: 3; y: 3
                spacing: 2
                Repeater {
                    model: editor.sectionIDs
                    delegate: Rectangle {
                        required property string modelData
                        readonly property bool selected: editor.section === modelData
                        objectName: "tab_" + modelData
                        width: tabText.implicitWidth + 26
                        height: tabText.implicitHeight + 10
                        radius: 6
                        color: selected ? Brand.surface : (tabHover.hovered ? Brand.withAlpha(Brand.quaternary, 0.3) : "transparent")
                        Text {
                            id: tabText
                            anchors.centerIn: parent
                            text: editor.sectionLabel(parent.modelData)
                            font.pixelSize: 13
                            font.weight: parent.selected ? Font.DemiBold : Font.Medium
                            color: parent.selected || tabHover.hovered ? Brand.primaryText : Brand.secondaryText
                        }
                        HoverHandler { id: tabHover }
                        TapHandler { onTapped: editor.section = parent.modelData }
                    }
                }
            }
        }

        // Content
        ScrollView {
            id: scroller
            objectName: "editorContent"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            Item {
                width: scroller.availableWidth
                implicitHeight: content.implicitHeight + 40
                Loader {
                    id: content
                    x: 24; y: 16
                    width: parent.width - 48
                    sourceComponent: editor.section === "naming" ? namingTab : editor.section === "output" ? outputTab : catalogueTab
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: Brand.hairline }

        // Save bar
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            Layout.leftMargin: 24; Layout.rightMargin: 24
            spacing: 10
            SecondaryButton {
                objectName: "editorCancel"
                focusPolicy: Qt.NoFocus
                visible: !(editor.model && editor.model.isDirty)
                text: editor.text("editor_cancel", "button", "Cancel")
                onClicked: editor.cancel()
            }
            DestructiveButton {
                objectName: "editorDiscard"
                focusPolicy: Qt.NoFocus
                visible: editor.model && editor.model.isDirty
                text: editor.text("editor_discard", "button", "Discard changes")
                onClicked: editor.cancel()
            }
            Text {
                objectName: "editorFailure"
                visible: text !== ""
                Layout.fillWidth: true
                text: editor.model ? editor.model.failure : ""
                font.pixelSize: 11
                color: Brand.destructive
                wrapMode: Text.Wrap
            }
            Item { Layout.fillWidth: true; visible: !(editor.model && editor.model.failure !== "") }
            SecondaryButton {
                objectName: "editorSaveAs"
                readonly property bool isNew: editor.model && editor.model.editingIsNew
                text: isNew ? editor.text("editor_save", "button", "Save") : editor.text("editor_save_as", "button", "Save As")
                enabled: editor.model && !editor.model.saving
                onClicked: {
                    if (isNew) editor.model.requestSaveEdit(false)
                    else { editor.askingSaveAs = true; saveAsName.text = "" ; saveAsName.forceActiveFocus() }
                }
            }
            BrandButton {
                objectName: "editorSave"
                readonly property bool isNew: editor.model && editor.model.editingIsNew
                text: isNew ? editor.text("editor_save_close", "button", "Save and close") : editor.text("editor_save", "button", "Save")
                enabled: editor.model && !editor.model.saving
                onClicked: { editor.commitDescription(false); editor.model.requestSaveEdit(isNew) }
            }
        }
    }

    Shortcut { sequence: "Escape"; enabled: !editor.askingSaveAs && !editor.confirmingDiscard; onActivated: editor.cancel() }

    Component {
        id: namingTab
        NamingSection { model: editor.model }
    }
    Component {
        id: outputTab
        OutputSection { model: editor.model }
    }
    Component {
        id: catalogueTab
        CatalogueSection { model: editor.model }
    }

    // Save As prompt and discard confirmation, over the editor.
    Rectangle {
        anchors.fill: parent
        visible: editor.askingSaveAs || editor.confirmingDiscard
        color: Brand.withAlpha("black", 0.2)
        MouseArea { anchors.fill: parent }
        Rectangle {
            anchors.centerIn: parent
            width: 360
            height: prompt.implicitHeight + 40
            radius: 12
            color: Brand.surface
            border.width: 1; border.color: Brand.hairline
            ColumnLayout {
                id: prompt
                x: 20; y: 20
                width: parent.width - 40
                spacing: 10
                Text {
                    Layout.fillWidth: true
                    text: editor.askingSaveAs ? editor.text("editor_save_as_prompt", "label", "Save as a new task")
                                              : "Discard the changes made in this editor?"
                    font.pixelSize: 14; font.weight: Font.DemiBold; color: Brand.primaryText; wrapMode: Text.Wrap
                }
                Text {
                    visible: editor.askingSaveAs
                    Layout.fillWidth: true
                    text: editor.text("editor_save_as_prompt", "description", "Type a name for the copy.")
                    font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap
                }
                FieldChrome {
                    id: saveAsName
                    objectName: "saveAsName"
                    visible: editor.askingSaveAs
                    Layout.fillWidth: true
                    placeholderText: editor.text("editor_name_placeholder", "label", "Name")
                    onAccepted: saveAsConfirm.clicked()
                }
                RowLayout {
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    SecondaryButton {
                        text: editor.text("editor_cancel", "button", "Cancel")
                        onClicked: { editor.askingSaveAs = false; editor.confirmingDiscard = false }
                    }
                    BrandButton {
                        id: saveAsConfirm
                        objectName: "saveAsConfirm"
                        visible: editor.askingSaveAs
                        text: editor.text("editor_save_as_confirm", "button", "Save As")
                        enabled: saveAsName.text.trim() !== "" && editor.model && !editor.model.saving
                        onClicked: { if (!enabled) return; editor.askingSaveAs = false; editor.commitDescription(false); editor.model.requestSaveAs(saveAsName.text) }
                    }
                    DestructiveButton {
                        objectName: "discardConfirm"
                        visible: editor.confirmingDiscard
                        text: "Discard"
                        focusPolicy: Qt.NoFocus
                onClicked: { editor.closing = true; editor.confirmingDiscard = false; editor.model.stopEditing() }
                    }
                }
            }
        }
    }
}
