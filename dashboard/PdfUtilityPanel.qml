import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Datewright.Ui
import Datewright.Dashboard

// The PDF pill's panel: the engine's utilities in two columns and one status
// line. A utility with a task goes to Rename Files with it; any other asks
// for files (or takes the ones dropped on it), then for its value, and runs here.
Column {
    id: panel
    objectName: "pdfPanel"
    property UtilityCatalog catalog: UtilityCatalog
    readonly property var utilities: catalog ? catalog.utilities : []
    property PdfToolRunner runner
    property var choose: function (utility) {}
    property var chooseWithFiles: function (utility, paths) {}
    property int highlighted: -1
    property int activateSignal: 0
    property alias prompt: prompt
    // The direct utility waiting for the file dialog.
    property var choosing: null

    leftPadding: 7; rightPadding: 7; topPadding: 3; bottomPadding: 3
    spacing: 8

    onVisibleChanged: if (visible && catalog) catalog.requestLoad()
    onActivateSignalChanged: {
        if (highlighted >= 0 && highlighted < utilities.length)
            select(utilities[highlighted], [])
    }

    // Every way of choosing a row ends here.
    function select(utility, paths) {
        if (utility.task !== "") {
            if (paths.length > 0) chooseWithFiles(utility, paths)
            else choose(utility)
            return
        }
        if (paths.length > 0) {
            prompt.begin(utility, paths)
            return
        }
        choosing = utility
        files.open()
    }

    Grid {
        objectName: "pdfGrid"
        columns: 2
        columnSpacing: 6
        rowSpacing: 6
        width: panel.width - panel.leftPadding - panel.rightPadding
        Repeater {
            model: panel.utilities
            UtilityRow {
                required property var modelData
                required property int index
                objectName: "utility_" + modelData.op
                width: (parent.width - 6) / 2
                utility: modelData
                forceHighlight: panel.highlighted === index
                selectAction: function () { panel.select(modelData, []) }
                dropFilesAction: function (paths) { panel.select(modelData, paths) }
            }
        }
    }
    ShimmerText {
        objectName: "pdfWorking"
        visible: panel.runner !== null && panel.runner.working
        text: "Working\u2026"
        font.pixelSize: 11
    }
    Text {
        objectName: "pdfStatus"
        width: panel.width - panel.leftPadding - panel.rightPadding
        visible: panel.runner !== null && !panel.runner.working && panel.runner.status !== ""
        text: panel.runner ? panel.runner.status : ""
        font.pixelSize: 11
        color: Brand.secondaryText
        wrapMode: Text.WordWrap
    }

    PdfToolPrompt { id: prompt; runner: panel.runner }
    PdfToolDialog { prompt: prompt }
    FileDialog {
        id: files
        fileMode: FileDialog.OpenFiles
        onAccepted: {
            const paths = FileKinds.localPaths(selectedFiles)
            if (panel.choosing && paths.length > 0) prompt.begin(panel.choosing, paths)
            panel.choosing = null
        }
        onRejected: panel.choosing = null
    }
}
