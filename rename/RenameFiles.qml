import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks
import Datewright.Rename

// Rename Files: drop or choose files, see what was loaded and the task that
// names them, follow the scan, read the proposal, and copy or rename in place.
// Every decision about files is the model's; the pane keeps view state only.
Rectangle {
    id: pane

    required property RenameModel model
    property ReviewModel review: null
    property var openTask: null          // function (name)
    property var openReview: null        // function ()
    property string cameFromLabel        // "" when the user did not come from another pane
    property var cameFromAction: null    // function ()
    // Off while the window shows a sheet of its own above the pane.
    property bool keysEnabled: true

    // View state.
    property string copyDestination      // chosen parent folder; the copy sheet shows while set
    // What the copy sheet shows, kept while it fades out.
    property string shownCopyDestination
    onCopyDestinationChanged: if (copyDestination !== "") shownCopyDestination = copyDestination
    property bool showingInPlaceConfirm: false
    property bool reviewRunExpanded: true
    readonly property alias chooser: taskChooser

    readonly property string phase: model.phase
    readonly property bool scanning: phase === "scanning"
    readonly property bool running: phase === "running"
    readonly property bool hasItems: model.itemCount > 0
    // The run buttons take the place of Stop when a scan or run ends: a click
    // meant for Stop a moment too late is not taken as theirs.
    property bool buttonsArmed: true
    readonly property bool busy: scanning || running
    onBusyChanged: if (!busy) { buttonsArmed = false; armTimer.restart() }
    Timer { id: armTimer; interval: 600; onTriggered: pane.buttonsArmed = true }

    color: Brand.windowBackground

    TaskChooser {
        id: taskChooser
        model: pane.model
        review: pane.review
    }

    readonly property string badgeText: ((review ? review.copyTexts.review_screen_badge_template?.description : "") || "{count} to review")
                                        .replace(/\{count\}/g, String(model.reviewCount))
    function fileName(path) { return path.substring(path.lastIndexOf("/") + 1) }
    function parentFolder(path) { const i = path.lastIndexOf("/"); return i <= 0 ? "/" : path.substring(0, i) }
    function pathOf(url) { return outputChooser.pathOf(url) }

    function chooseCopyDestination() {
        outputChooser.choose(model.outputParentDefault,
                             "Choose where the renamed copies go. Your originals are not touched.",
                             "Choose Location", false)
    }
    // Where "Choose Folder…" opens: beside what is loaded, else the home folder.
    function sourceStart() { return model.paths.length > 0 ? parentFolder(model.paths[model.paths.length - 1]) : "" }
    function chooseSourceFolders() { sourceChooser.choose(sourceStart(), "", "", true) }
    function confirmCopy() {
        const problem = model.confirmCopy(copyDestination)
        if (problem === "") copyDestination = ""
    }
    function exportIndex() {
        const folder = model.outputParentDefault !== "" ? model.outputParentDefault
                                                        : (model.paths.length > 0 ? parentFolder(model.paths[0]) : "")
        const start = outputChooser.startFolder(folder)
        exportDialog.currentFolder = outputChooser.urlOf(start)
        exportDialog.selectedFile = outputChooser.urlOf((start.endsWith("/") ? start : start + "/") + model.indexFileName())
        exportDialog.open()
    }

    // The token and chip texts, asked for each time the pane is shown: a load that
    // failed at launch is tried again here.
    property var catalogs: [TokenCatalog, ChipCatalog]
    Component.onCompleted: {
        for (const catalog of catalogs) catalog.requestLoad()
        if (review) review.requestLoadCopy()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: list
            objectName: "paneList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // No current row: rows arriving never scroll the list to one.
            currentIndex: -1
            highlightFollowsCurrentItem: false
            keyNavigationEnabled: false
            // Rows scrolled out serve the rows scrolled in, rather than being made anew.
            reuseItems: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            model: pane.hasItems && pane.reviewRunExpanded ? pane.model.items : null
            // A header that grows (a panel opens, rows arrive) keeps the top in view.
            property bool atTop: true
            onContentYChanged: if (!headerResizing) atTop = contentY - originY < 1
            property bool headerResizing: false
            function keepTop() {
                if (!atTop) return
                headerResizing = true
                positionViewAtBeginning()
                headerResizing = false
            }
            // Keyboard scrolling moves the view, never a current row.
            function scrollBy(dy) {
                const bottom = Math.max(originY, originY + contentHeight - height)
                contentY = Math.max(originY, Math.min(bottom, contentY + dy))
            }
            function page(direction) { scrollBy(direction * Math.max(height - 48, 24)) }

            header: ColumnLayout {
                width: list.width
                spacing: 0
                onImplicitHeightChanged: Qt.callLater(list.keepTop)

                BackLink {
                    objectName: "backLink"
                    visible: pane.cameFromLabel !== ""
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26; Layout.topMargin: 16; Layout.bottomMargin: 12
                    to: pane.cameFromLabel
                    back: function () { if (pane.cameFromAction) pane.cameFromAction() }
                }

                FileDropZone {
                    objectName: "dropZone"
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26; Layout.topMargin: compact ? 12 : 16
                    enabled: !pane.running
                    // Room for the proposal once something is loaded.
                    compact: pane.model.paths.length > 0
                    title: pane.model.paths.length === 0 ? "Drop files or a folder here" : "Drop more to add them"
                    subtitle: "Nothing is changed until you press Copy or Rename."
                    showChooseButtons: true
                    accept: function (paths) { pane.model.add(paths) }
                    chooseFolders: function () { pane.chooseSourceFolders() }
                    startFolder: outputChooser.urlOf(outputChooser.startFolder(pane.sourceStart()))
                }

                // ---- loaded list; Remove All beside its caption keeps the proposal in view
                RowLayout {
                    visible: pane.model.paths.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26
                    GroupLabel { Layout.fillWidth: true; text: "Loaded" }
                    SecondaryButton {
                        objectName: "removeAll"
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: 4
                        text: "Remove All"
                        fontSize: 11
                        topPadding: 3; bottomPadding: 3; leftPadding: 9; rightPadding: 9
                        enabled: !pane.running
                        onClicked: pane.model.clear()
                    }
                }
                Card {
                    objectName: "loadedCard"
                    visible: pane.model.paths.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26
                    // Many single files scroll inside the card, so the proposal stays in view.
                    implicitHeight: Math.min(loadedColumn.implicitHeight, 4.5 * 37)
                    Flickable {
                        id: loadedFlick
                        anchors.fill: parent
                        clip: true
                        contentHeight: loadedColumn.implicitHeight
                        interactive: contentHeight > height
                        boundsBehavior: Flickable.StopAtBounds
                        ColumnLayout {
                            id: loadedColumn
                            width: loadedFlick.width
                            spacing: 0
                            Repeater {
                                model: pane.model.paths
                                delegate: ColumnLayout {
                                    id: loadedRow
                                    required property string modelData
                                    required property int index
                                    Layout.fillWidth: true
                                    spacing: 0
                                    RowLayout {
                                        Layout.fillWidth: true
                                        Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 10; Layout.bottomMargin: 10
                                        spacing: 8
                                        FileIconView { path: loadedRow.modelData; size: 15 }
                                        Text { text: pane.fileName(loadedRow.modelData); font.pixelSize: 13; color: Brand.primaryText }
                                        Text {
                                            Layout.fillWidth: true
                                            horizontalAlignment: Text.AlignRight
                                            text: pane.parentFolder(loadedRow.modelData)
                                            font.pixelSize: 11
                                            color: Brand.tertiaryText
                                            elide: Text.ElideLeft
                                        }
                                    }
                                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator; visible: loadedRow.index < pane.model.paths.length - 1 }
                                }
                            }
                        }
                    }
                }

                // ---- task block
                GroupLabel { Layout.fillWidth: true; Layout.leftMargin: 26; Layout.rightMargin: 26; text: "Task" }
                Card {
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26
                    implicitHeight: taskColumn.implicitHeight
                    ColumnLayout {
                        id: taskColumn
                        width: parent.width
                        spacing: 0
                        TaskRow {
                            objectName: "chosenTaskRow"
                            Layout.fillWidth: true
                            rowData: pane.model.chosenRowData
                            form: "panel"
                            noDescriptionText: "How these files will be named and dated."
                            editLabel: "Edit"
                            duplicateLabel: "Duplicate"
                            restoreLabel: "Restore original"
                            deleteLabel: "Delete"
                            density: "compact"
                            boxed: true
                            favoriteAction: pane.model.hasChosen
                                ? function () { pane.model.requestFavorite(pane.model.chosen.name, !pane.model.chosen.favorite) }
                                : null
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 12; Layout.rightMargin: 12; Layout.bottomMargin: 10
                            Item { Layout.fillWidth: true }
                            SecondaryButton {
                                objectName: "editTask"
                                text: "Edit\u2026"
                                fontSize: 12
                                enabled: pane.model.hasChosen
                                onClicked: if (pane.openTask) pane.openTask(pane.model.chosen.name)
                            }
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
                        ChooserPills {
                            Layout.fillWidth: true
                            Layout.leftMargin: 12; Layout.rightMargin: 12; Layout.topMargin: 10; Layout.bottomMargin: 10
                            chooser: taskChooser
                            enabled: !pane.running
                        }
                        Rectangle {
                            objectName: "chooserPanelCard"
                            visible: taskChooser.openPanel !== ""
                            Layout.fillWidth: true
                            Layout.leftMargin: 6; Layout.rightMargin: 6; Layout.bottomMargin: 10
                            implicitHeight: chooserPanel.implicitHeight
                            radius: 8
                            color: Brand.withAlpha(Brand.quaternary, 0.4)
                            clip: true
                            ChooserPanel {
                                id: chooserPanel
                                width: parent.width
                                chooser: taskChooser
                                enabled: !pane.running
                            }
                        }
                    }
                }

                // ---- results header
                AbstractButton {
                    id: resultsHeader
                    objectName: "reviewRunHeader"
                    visible: pane.hasItems
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26; Layout.topMargin: 12
                    onClicked: pane.reviewRunExpanded = !pane.reviewRunExpanded
                    Accessible.name: "Review run"
                    Accessible.description: "Shows or hides the proposed names."
                    contentItem: RowLayout {
                        spacing: 8
                        Text { text: "Review run"; font.pixelSize: 14; font.weight: Font.DemiBold; color: Brand.primaryText }
                        Item {
                            objectName: "recalculating"
                            visible: pane.scanning
                            implicitWidth: 13; implicitHeight: 13
                            Accessible.role: Accessible.Animation
                            Accessible.name: "Recalculating"
                            Canvas {
                                id: spinner
                                anchors.fill: parent
                                onPaint: {
                                    const ctx = getContext("2d")
                                    ctx.reset()
                                    ctx.lineWidth = 1.8
                                    ctx.lineCap = "round"
                                    ctx.strokeStyle = Brand.secondaryText
                                    ctx.beginPath()
                                    ctx.arc(width / 2, height / 2, width / 2 - 1.5, 0, Math.PI * 1.5)
                                    ctx.stroke()
                                }
                                RotationAnimator on rotation {
                                    running: pane.scanning
                                    from: 0; to: 360; duration: 900
                                    loops: Animation.Infinite
                                }
                            }
                        }
                        Symbol {
                            symbol: "chevron.right"
                            size: 10
                            color: Brand.tertiaryText
                            rotation: pane.reviewRunExpanded ? 90 : 0
                            Behavior on rotation { enabled: !Motion.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                            Accessible.ignored: true
                        }
                        Item { Layout.fillWidth: true }
                    }
                    background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -4; radius: 6; focused: resultsHeader.visualFocus } }
                }
                RowLayout {
                    visible: pane.hasItems && pane.reviewRunExpanded
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26; Layout.topMargin: 8
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    SecondaryButton {
                        id: exportButton
                        objectName: "exportIndex"
                        text: "Export folder index\u2026"
                        fontSize: 11
                        topPadding: 4; bottomPadding: 4; leftPadding: 10; rightPadding: 10
                        onClicked: pane.exportIndex()
                        HoverHelp { text: "A CSV of every proposed name, date and evidence, before anything is written."; showing: exportButton.hovered }
                    }
                    AbstractButton {
                        id: reviewBadge
                        objectName: "reviewBadge"
                        visible: pane.model.reviewCount >= 1
                        onClicked: if (pane.openReview) pane.openReview()
                        Accessible.name: pane.badgeText
                        leftPadding: 9; rightPadding: 9; topPadding: 3; bottomPadding: 3
                        contentItem: Text { objectName: "reviewBadgeText"; text: pane.badgeText; font.pixelSize: 11; font.weight: Font.DemiBold; color: "white" }
                        background: Rectangle { radius: height / 2; color: Brand.coral
                            FocusRingSweep { objectName: "focusRing"; anchors.margins: -2; radius: height / 2; focused: reviewBadge.visualFocus } }
                    }
                }
                // Top of the rows' card.
                Item {
                    visible: pane.hasItems && pane.reviewRunExpanded
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26; Layout.topMargin: 10
                    implicitHeight: 8
                    clip: true
                    Rectangle { width: parent.width; height: 30; radius: 14; color: Brand.surface; border.width: 1; border.color: Brand.hairline }
                }
            }

            delegate: Item {
                id: rowHolder
                required property var model
                required property int index
                width: list.width
                // A clipped row is drawn in its own coordinates. Unclipped, rows more than a
                // million pixels down a long list fall out of the scene graph's batching, and
                // the first scroll past that point stalls a frame building their pipelines.
                clip: true
                // A row waiting to be reused is hidden, its popover closed.
                ListView.onPooled: {
                    visible = false
                    if (renameRow.datePopover) renameRow.datePopover.close()
                }
                ListView.onReused: visible = true
                implicitHeight: renameRow.implicitHeight
                Rectangle {
                    anchors.fill: parent
                    anchors.leftMargin: 26; anchors.rightMargin: 26
                    color: Brand.surface
                    Rectangle { width: 1; height: parent.height; color: Brand.hairline }
                    Rectangle { width: 1; height: parent.height; anchors.right: parent.right; color: Brand.hairline }
                }
                RenameRow {
                    id: renameRow
                    objectName: "renameRow"
                    anchors.left: parent.left; anchors.right: parent.right
                    anchors.leftMargin: 27; anchors.rightMargin: 27
                    item: rowHolder.model.item
                    locked: pane.running
                    remove: function () { pane.model.removeItemWithId(rowHolder.model.id) }
                    setDate: function (iso) { pane.model.requestManualDate(rowHolder.model.id, iso) }
                }
                Rectangle {
                    visible: rowHolder.index < list.count - 1
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left; anchors.right: parent.right
                    anchors.leftMargin: 27; anchors.rightMargin: 27
                    height: 1
                    color: Brand.separator
                }
            }

            footer: ColumnLayout {
                width: list.width
                spacing: 0
                // Foot of the rows' card.
                Item {
                    visible: pane.hasItems && pane.reviewRunExpanded
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26
                    implicitHeight: 8
                    clip: true
                    Rectangle { y: -22; width: parent.width; height: 30; radius: 14; color: Brand.surface; border.width: 1; border.color: Brand.hairline }
                }

                GroupLabel {
                    objectName: "errorsHeading"
                    visible: pane.model.errors.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26
                    text: pane.model.errorsHeading
                }
                Card {
                    visible: pane.model.errors.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26
                    implicitHeight: errorColumn.implicitHeight + 32
                    ColumnLayout {
                        id: errorColumn
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 6
                        Repeater {
                            model: pane.model.errors
                            delegate: Text {
                                required property string modelData
                                Layout.fillWidth: true
                                text: modelData
                                font.pixelSize: 12
                                color: Brand.secondaryText
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
                // A failed run: its text is the action bar's status line.
                ColumnLayout {
                    objectName: "renameReportRow"
                    visible: pane.phase === "failed"
                    Layout.fillWidth: true
                    Layout.leftMargin: 26; Layout.rightMargin: 26
                    Layout.topMargin: 8
                    ReportProblemRow { pane: "rename"; Layout.fillWidth: true }
                }
                Item { Layout.fillWidth: true; implicitHeight: 20 }
            }
        }

        // ---- action bar
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }
        Rectangle {
            objectName: "noticeBar"
            visible: pane.model.notice !== ""
            Layout.fillWidth: true
            implicitHeight: noticeText.implicitHeight + 16
            color: Brand.withAlpha(Brand.coral, 0.08)
            Text {
                id: noticeText
                objectName: "noticeText"
                anchors.verticalCenter: parent.verticalCenter
                x: 26; width: parent.width - 52
                text: pane.model.notice
                font.pixelSize: 12
                color: Brand.primaryText
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            objectName: "actionBar"
            Layout.fillWidth: true
            implicitHeight: bar.implicitHeight + 24
            color: Brand.controlBackground
            RowLayout {
                id: bar
                anchors.fill: parent
                anchors.leftMargin: 26; anchors.rightMargin: 26
                spacing: 10

                ShimmerText {
                    objectName: "statusShimmer"
                    visible: pane.scanning
                    text: pane.model.status
                    font.pixelSize: 12
                    phase: -0.4
                }
                Text {
                    objectName: "statusLine"
                    visible: !pane.scanning
                    Layout.fillWidth: true
                    text: pane.model.status
                    font.pixelSize: 12
                    color: Brand.secondaryText
                    elide: Text.ElideRight
                }
                Item { Layout.fillWidth: pane.scanning }

                ProgressBar {
                    id: progress
                    objectName: "runProgress"
                    visible: pane.running
                    Layout.preferredWidth: 120
                    from: 0
                    to: Math.max(pane.model.total, 1)
                    value: pane.model.done
                    background: Rectangle { implicitWidth: 120; implicitHeight: 6; radius: 3; color: Brand.withAlpha(Brand.quaternary, 1.5) }
                    contentItem: Item {
                        implicitWidth: 120; implicitHeight: 6
                        Rectangle { width: progress.visualPosition * parent.width; height: parent.height; radius: 3; color: Brand.accent }
                    }
                }
                SecondaryButton {
                    objectName: "skipButton"
                    visible: pane.scanning
                    text: "Skip This File"
                    onClicked: pane.model.requestSkip()
                }
                SecondaryButton {
                    objectName: "stopButton"
                    visible: pane.scanning || pane.running
                    text: "Stop"
                    onClicked: pane.model.requestCancel()
                }
                // After a stop or a failure the proposal cannot be run as it stands:
                // planning the batch again makes it so.
                SecondaryButton {
                    id: planAgain
                    objectName: "planAgainButton"
                    visible: !pane.scanning && !pane.running && !pane.model.canRun && pane.model.paths.length > 0
                             && (pane.phase === "cancelled" || pane.phase === "failed")
                    text: "Scan Again"
                    onClicked: if (pane.buttonsArmed) pane.model.requestPlan()
                    HoverHelp { text: "Reads the loaded files again, so they can be copied or renamed."; showing: planAgain.hovered }
                }
                BrandButton {
                    objectName: "copyButton"
                    visible: !pane.scanning && !pane.running
                    text: "Copy Files\u2026"
                    enabled: pane.model.canRun
                    onClicked: if (pane.buttonsArmed) pane.chooseCopyDestination()
                }
                SecondaryButton {
                    objectName: "inPlaceButton"
                    visible: !pane.scanning && !pane.running
                    text: "Rename in Place"
                    enabled: pane.model.canRun
                    onClicked: if (pane.buttonsArmed) pane.showingInPlaceConfirm = true
                }
            }
        }
    }

    // ---- keys that scroll the proposal when no field or sheet takes them
    readonly property bool listKeys: keysEnabled && list.model !== null && !copySheet.shown && !inPlaceSheet.shown
    Shortcut { enabled: pane.listKeys; sequences: [StandardKey.MoveToNextPage]; onActivated: list.page(1) }
    Shortcut { enabled: pane.listKeys; sequences: [StandardKey.MoveToPreviousPage]; onActivated: list.page(-1) }
    Shortcut { enabled: pane.listKeys; sequence: "Down"; onActivated: list.scrollBy(40) }
    Shortcut { enabled: pane.listKeys; sequence: "Up"; onActivated: list.scrollBy(-40) }
    Shortcut { enabled: pane.listKeys; sequences: ["Home", "Ctrl+Home"]; onActivated: list.positionViewAtBeginning() }
    Shortcut { enabled: pane.listKeys; sequences: ["End", "Ctrl+End"]; onActivated: list.positionViewAtEnd() }

    // ---- sheets, over the whole window
    SheetHost {
        id: copySheet
        objectName: "copySheet"
        shown: pane.copyDestination !== ""
        sourceComponent: CopyFilesConfirm {
            destinationParent: pane.shownCopyDestination
            folderName: pane.model.outputName
            fileCount: pane.model.itemCount
            reviewCount: pane.model.reviewCount
            nameProblem: pane.model.outputNameProblem(pane.model.outputName)
            keysEnabled: pane.keysEnabled && copySheet.sheetShown
            onFolderNameEdited: (name) => pane.model.outputName = name
            onConfirmed: if (copySheet.sheetShown) pane.confirmCopy()
            onCancelled: pane.copyDestination = ""
        }
    }
    SheetHost {
        id: inPlaceSheet
        objectName: "inPlaceSheet"
        shown: pane.showingInPlaceConfirm
        sourceComponent: RenameInPlaceConfirm {
            fileCount: pane.model.itemCount
            undatedCount: pane.model.undatedCount
            undatedKeptCount: pane.model.undatedKeptCount
            reviewCount: pane.model.reviewCount
            keysEnabled: pane.keysEnabled && inPlaceSheet.sheetShown
            onConfirmed: if (inPlaceSheet.sheetShown) { pane.showingInPlaceConfirm = false; pane.model.requestRun("in_place") }
            onCancelled: pane.showingInPlaceConfirm = false
        }
    }

    FolderChooser {
        id: outputChooser
        onChosen: (folders) => {
            // Keeps access to the folder for later runs.
            pane.model.rememberFolder(folders[0], "output")
            pane.copyDestination = folders[0]
        }
    }
    FolderChooser {
        id: sourceChooser
        onChosen: (folders) => pane.model.add(folders)
    }
    FilePanel {
        id: exportDialog
        title: "Every proposed name in this list, as a spreadsheet."
        fileMode: FileDialog.SaveFile
        nameFilters: ["Comma-separated values (*.csv)"]
        defaultSuffix: "csv"
        onAccepted: pane.model.exportIndex(pane.pathOf(selectedFile))
    }
}
