import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Services

// What this desktop lets Datewright do, each row checking what it states.
ColumnLayout {
    id: page
    objectName: "permissionsDetail"
    required property var settings
    readonly property var pane: settings.pane
    readonly property var model: settings.model
    spacing: 20

    // Asked again each time the page is drawn anew.
    property bool quickActionInstalled: pane.quickActionInstalled()
    property bool legacyInstalled: FinderService.legacyWorkflowInstalled()
    readonly property bool trayAvailable: pane.trayAvailable()
    readonly property int allowed: Object.keys(FolderAccess.states).length
    readonly property int lost: FolderAccess.lost.length
    Component.onCompleted: LoginItem.refresh()

    // Choosing the lost folder again, where it is now.
    FolderDialog {
        id: regrantDialog
        title: "Select this folder to give Datewright permission to it."
        acceptLabel: "Grant Access"
        currentFolder: FolderAccess.lost.length > 0 ? "file://" + FolderAccess.lost[0] : ""
        onAccepted: page.pane.regrant([selectedFolder])
    }

    Card {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight
        ColumnLayout {
            id: rows
            width: parent.width
            spacing: 0
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 14; Layout.bottomMargin: 12
                spacing: 3
                Text { text: "What this desktop lets Datewright do"; font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
            PermissionRow {
                objectName: "foldersRow"
                Layout.fillWidth: true
                status: page.allowed === 0 ? "off" : page.lost === 0 ? "granted" : "attention"
                word: page.allowed === 0 ? "None yet"
                      : page.lost === 0 ? (page.allowed === 1 ? "1 folder" : page.allowed + " folders")
                      : (page.lost === 1 ? "1 folder lost" : page.lost + " folders lost")
                title: "Folders you have allowed"
                note: "Watched folders and the places copies go to. Datewright reads only what you allowed."
                problem: page.lost > 0 ? "A folder was moved or can no longer be read: " + FolderAccess.lost.join(", ") : ""
                primary: page.lost > 0 ? "Pick it again" : ""
                secondary: page.allowed > 0 ? "Show folders" : ""
                onPrimaryPressed: regrantDialog.open()
                onSecondaryPressed: page.pane.showAllowedFolders()
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
            PermissionRow {
                objectName: "quickActionRow"
                Layout.fillWidth: true
                status: page.legacyInstalled ? "attention" : page.quickActionInstalled ? "granted" : "off"
                word: page.legacyInstalled ? "Blocked" : page.quickActionInstalled ? "Installed" : "Not installed"
                title: "Right-click, Dateify"
                note: "Select files in your file manager and choose Dateify to open them here with a task already picked."
                problem: page.legacyInstalled ? "An older Dateify file from an earlier release is still there and may run instead." : ""
                primary: "Open Scripts Folder"
                secondary: "Check Again"
                onPrimaryPressed: FinderService.openServicesSettings()
                onSecondaryPressed: { page.quickActionInstalled = page.pane.quickActionInstalled(); page.legacyInstalled = FinderService.legacyWorkflowInstalled() }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
            PermissionRow {
                objectName: "trayRow"
                Layout.fillWidth: true
                readonly property bool on: { page.model.values; return page.model.flag("menu_bar_icon") }
                status: !page.trayAvailable ? "unavailable" : on ? "granted" : "off"
                word: !page.trayAvailable ? "No tray on this desktop" : ""
                title: "Tray icon"
                note: page.trayAvailable ? "A small icon in the desktop's tray for dropping files and following watched folders."
                                         : "This desktop shows no tray, so the icon has nowhere to go. Everything it offers is in this window too."
                hasToggle: true
                toggleOn: on
                onToggled: (value) => page.model.change("menu_bar_icon", value)
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
            PermissionRow {
                objectName: "loginRow"
                Layout.fillWidth: true
                status: LoginItem.enabled ? "granted" : "off"
                title: "Open at login"
                note: LoginItem.enabled ? "Datewright starts when you log in, so watched folders are looked after from the start of the session."
                                        : "Datewright starts only when you open it. Watched folders are looked after only while it runs."
                problem: LoginItem.failure
                hasToggle: true
                toggleOn: LoginItem.enabled
                onToggled: (value) => LoginItem.setEnabled(value)
            }
        }
    }
    GroupCard { visible: present; settings: page.settings; groupKey: "finder"; showHeading: false; actionsOnly: true }
}
