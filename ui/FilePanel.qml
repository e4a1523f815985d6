import QtQuick
import QtQuick.Dialogs

// Qt's file dialog, its accept button named for what it does: Qt's own
// dialog reads "Open" in every mode, a save included.
FileDialog {
    acceptLabel: fileMode === FileDialog.SaveFile ? "Save" : ""
}
