import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Services
import Datewright.Tasks

// One watched folder: its head with the state badge and actions, and below it
// the task drawer or the activity drawer, as the model's `open` map says.
Card {
    id: card
    objectName: "folderCard"

    property var folder: ({})
    property var model: null
    property var rename: null
    property var openTask: null
    readonly property string drawer: model && model.open[folder.path] ? model.open[folder.path] : ""
    readonly property bool lost: FolderAccess.states[folder.path] === "lost"
    readonly property var move: model ? model.moveOffer : ({})

    opacity: folder.enabled ? 1 : 0.72
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: card.width
        spacing: 0

        // Head
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Symbol {
                Layout.alignment: Qt.AlignTop
                symbol: "folder"
                size: 32
                color: Brand.accent
                opacity: card.folder.exists ? 1 : 0.4
            }
            ColumnLayout {
                id: texts
                Layout.fillWidth: true
                Layout.preferredWidth: 0 // the actions keep their width; the texts take the rest
                Layout.alignment: Qt.AlignTop
                spacing: 3
                RowLayout {
                    id: nameRow
                    spacing: 8
                    Text {
                        id: nameText
                        objectName: "folderName"
                        text: card.folder.name
                        font.pixelSize: 14; font.weight: Font.DemiBold; color: Brand.primaryText
                        elide: Text.ElideRight
                        Layout.maximumWidth: Math.max(0, texts.width - badge.implicitWidth - nameRow.spacing)
                    }
                    Rectangle {
                        id: badge
                        readonly property color tone: card.folder.secondaryBadge ? Brand.secondaryText : card.folder.badgeColor
                        implicitWidth: badgeText.implicitWidth + 12
                        implicitHeight: badgeText.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                        Text {
                            id: badgeText
                            objectName: "folderBadge"
                            anchors.centerIn: parent
                            text: card.folder.badgeText
                            font.pixelSize: 10; font.bold: true
                            color: parent.tone
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: card.folder.shortPath
                    font.family: "monospace"; font.pixelSize: 11
                    color: Brand.secondaryText
                    elide: Text.ElideMiddle
                    HoverHandler { id: pathHover }
                    ToolTip.visible: pathHover.hovered
                    ToolTip.text: card.folder.path
                }
                Text {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: card.folder.cloudNote
                    wrapMode: Text.Wrap; font.pixelSize: 11; color: Brand.secondaryText
                }
                Text {
                    Layout.fillWidth: true
                    visible: card.lost
                    text: "Datewright no longer has permission to this folder. It may have been moved or deleted, or this computer may have taken the permission back. Choosing it again is the only way to get it back."
                    wrapMode: Text.Wrap; font.pixelSize: 11; color: Brand.ai
                }
                RowLayout {
                    visible: card.move.from === card.folder.path
                    spacing: 6
                    Text {
                        Layout.fillWidth: true
                        text: "You chose \u201c" + (card.move.to || "") + "\u201d. Watch it instead of this folder?"
                        wrapMode: Text.Wrap; font.pixelSize: 11; color: Brand.primaryText
                    }
                    SecondaryButton { text: "Move the Watch"; fontSize: 12; onClicked: card.model.acceptMove() }
                    SecondaryButton { text: "Keep"; fontSize: 12; onClicked: card.model.declineMove() }
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                spacing: 6
                BrandButton {
                    Layout.alignment: Qt.AlignRight
                    visible: (card.folder.exists && !card.folder.readable) || card.lost
                    text: "Grant Access\u2026"
                    onClicked: grantDialog.open()
                }
                RowLayout {
                    spacing: 6
                    SecondaryButton {
                        objectName: "pauseButton"
                        visible: card.folder.exists
                        fontSize: 12
                        text: card.folder.enabled ? "Pause" : "Resume"
                        icon.name: card.folder.enabled ? "pause.fill" : "play.fill"
                        onClicked: card.model.startSetEnabled(card.folder.path, !card.folder.enabled)
                    }
                    SecondaryButton {
                        objectName: "taskButton"
                        fontSize: 12
                        text: "Task"
                        onClicked: card.model.toggleDrawer(card.folder.path, "edit")
                    }
                    SecondaryButton {
                        objectName: "activityButton"
                        fontSize: 12
                        text: card.folder.renameCount < 1 ? "Activity" : "Activity (" + card.folder.renameCount + ")"
                        onClicked: card.model.toggleDrawer(card.folder.path, "activity")
                    }
                    SecondaryButton {
                        objectName: "stopButton"
                        fontSize: 12
                        text: "Stop"
                        ToolTip.visible: hovered
                        ToolTip.text: "Stop watching this folder. Nothing already renamed is affected."
                        onClicked: card.model.stopWatching(card.folder.path)
                    }
                }
            }
        }

        // Task drawer
        Rectangle { visible: card.drawer === "edit"; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
        ColumnLayout {
            objectName: "taskDrawer"
            visible: card.drawer === "edit"
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10
            readonly property var row: card.model ? card.model.presetRow(card.folder.preset) : ({})
            readonly property bool found: row.name !== undefined
            TaskRow {
                Layout.fillWidth: true
                form: "panel"
                density: "compact"
                boxed: true
                rowData: parent.found ? parent.row : ({ name: "Whatever is active" })
                activeLabel: "ACTIVE"
                noDescriptionText: "Whatever task is active when a file arrives."
                editLabel: "Edit"
                duplicateLabel: "Duplicate"
                restoreLabel: "Restore original"
                deleteLabel: "Delete"
                favoriteAction: parent.found ? function () { card.model.startSetFavorite(parent.row.name, !parent.row.favorite) } : null
            }
            RowLayout {
                spacing: 10
                ComboBox {
                    id: picker
                    objectName: "taskPicker"
                    implicitWidth: 210
                    Accessible.name: "Task for this folder"
                    model: {
                        const names = ["Whatever is active"]
                        const list = card.model ? card.model.presets : []
                        for (let i = 0; i < list.length; ++i) names.push(list[i].name)
                        return names
                    }
                    currentIndex: {
                        if (card.folder.preset === "") return 0
                        const list = card.model ? card.model.presets : []
                        for (let i = 0; i < list.length; ++i) if (list[i].name === card.folder.preset) return i + 1
                        return -1
                    }
                    onActivated: function (index) {
                        card.model.startSetPreset(card.folder.path, index === 0 ? "" : textAt(index))
                    }
                }
                SecondaryButton {
                    readonly property string target: card.folder.preset !== "" ? card.folder.preset
                        : (card.rename && card.rename.hasChosen ? card.rename.chosen.name : "")
                    text: "Edit\u2026"
                    enabled: target !== ""
                    onClicked: if (target !== "" && card.openTask) card.openTask(target)
                }
                Item { Layout.fillWidth: true }
            }
        }

        // Activity drawer
        Rectangle { visible: card.drawer === "activity"; Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
        ColumnLayout {
            objectName: "activityDrawer"
            visible: card.drawer === "activity"
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 5
            Text {
                visible: card.folder.recent.length === 0
                text: "Nothing renamed here yet."
                font.pixelSize: 12; color: Brand.secondaryText
            }
            Repeater {
                model: card.folder.recent
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 10
                    Text { text: modelData.time; Layout.preferredWidth: 152; font.family: "monospace"; font.pixelSize: 11; color: Brand.secondaryText; elide: Text.ElideNone }
                    Text { text: modelData.old; Layout.maximumWidth: 200; font.family: "monospace"; font.pixelSize: 11; color: Brand.primaryText; elide: Text.ElideMiddle }
                    Text { text: "\u2192"; font.pixelSize: 11; color: Brand.secondaryText }
                    Text { text: modelData["new"]; Layout.fillWidth: true; font.family: "monospace"; font.pixelSize: 11; color: Brand.primaryText; elide: Text.ElideMiddle }
                }
            }
            Text {
                visible: card.folder.renameCount > card.folder.recent.length
                text: "\u2026 and " + (card.folder.renameCount - card.folder.recent.length) + " more, in History"
                font.pixelSize: 11; color: Brand.secondaryText
            }
        }
    }

    FolderDialog {
        id: grantDialog
        title: "Select this folder to give Datewright permission to it."
        acceptLabel: "Grant Access"
        currentFolder: "file://" + card.folder.path
        onAccepted: {
            const paths = FileKinds.localPaths([selectedFolder])
            if (paths.length > 0) card.model.grantAccess(card.folder.path, paths[0])
        }
    }
}
