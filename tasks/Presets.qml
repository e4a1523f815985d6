import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks

// The Tasks pane: the task library, browsable by sections or as one ranked list.
Item {
    id: pane
    objectName: "presetsPane"

    property QtObject rename: null
    property PresetsModel model: null
    signal openSettings()

    readonly property alias filters: lib

    // The engine's copy texts by key and field, and its group headings.
    readonly property var copyTexts: model ? model.copyTexts : ({})
    readonly property string libraryHeading: (model ? model.copyHeadings.library : undefined) ?? "Tasks"
    readonly property bool hasEntries: model !== null && model.entryCount > 0

    LibraryFilters {
        id: lib
        objectName: "libraryFilters"
        model: pane.model
    }

    Component.onCompleted: lib.requestStart()

    Rectangle { anchors.fill: parent; color: Brand.windowBackground }

    ScrollView {
        id: scroller
        objectName: "presetsScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            id: column
            x: 26
            width: scroller.availableWidth - 52
            spacing: 0

            Item { implicitHeight: 14 }

            LibraryHeader {
                Layout.fillWidth: true
                title: pane.libraryHeading
                subtitle: (pane.copyTexts.library_subtitle?.description ?? "A task decides what a file ends up called, and how hard Datewright looks for a date. Change one and every run that uses it changes with it.")
                newTaskLabel: (pane.copyTexts.new_task?.button ?? "New task")
                onNewTask: if (pane.model) pane.model.requestNewTask()
            }

            Item { implicitHeight: 18 + 14 }

            // The library empty card.
            Card {
                objectName: "libraryEmpty"
                visible: !pane.hasEntries
                Layout.fillWidth: true
                implicitHeight: emptyColumn.implicitHeight + 40
                ShimmerText {
                    id: shimmer
                    objectName: "libraryLoading"
                    visible: !(pane.model && pane.model.loaded)
                    x: 20; y: 20
                    text: (pane.copyTexts.library_loading?.description ?? "Reading the library…")
                    font.pixelSize: 13
                }
                ColumnLayout {
                    id: emptyColumn
                    visible: !shimmer.visible
                    x: 20; y: 20
                    width: parent.width - 40
                    spacing: 6
                    readonly property bool failed: !!pane.model && pane.model.failure !== ""
                    Text {
                        objectName: "libraryEmptyText"
                        Layout.fillWidth: true
                        // A failed load is not an empty library.
                        text: pane.model && pane.model.failure !== "" ? pane.model.failure
                              : (pane.copyTexts.library_empty?.description ?? "No tasks.")
                        font.pixelSize: 13
                        color: Brand.secondaryText
                        wrapMode: Text.Wrap
                    }
                    ReportProblemRow {
                        objectName: "emptyReportRow"
                        visible: emptyColumn.failed
                        pane: "presets"
                        Layout.fillWidth: true
                    }
                }
            }

            // The search box: controls, a divider, the results.
            ColumnLayout {
                objectName: "searchBox"
                visible: pane.hasEntries
                Layout.fillWidth: true
                spacing: 0

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: 14
                    spacing: 9

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: searchField.implicitHeight + 14
                            radius: 8
                            color: Brand.withAlpha(Brand.quaternary, 0.30)
                            LibrarySearchField {
                                id: searchField
                                anchors.fill: parent
                                anchors.leftMargin: 10; anchors.rightMargin: 10
                                anchors.topMargin: 7; anchors.bottomMargin: 7
                                text: lib.search
                                placeholder: (pane.copyTexts.library_search_placeholder?.label ?? "Search tasks")
                                onEdited: text => lib.search = text
                            }
                        }
                        Rectangle {
                            implicitWidth: density.implicitWidth
                            implicitHeight: density.implicitHeight
                            radius: 8
                            color: Brand.withAlpha(Brand.quaternary, 0.28)
                            DensityToggle {
                                id: density
                                model: pane.model
                                compactLabel: (pane.copyTexts.library_density_compact?.label ?? "Compact")
                                roomyLabel: (pane.copyTexts.library_density_roomy?.label ?? "Roomy")
                            }
                        }
                    }

                    // Chip row: the three chip lenses, then the drawer button.
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: lib.chipLenses
                            delegate: LensPill {
                                required property var modelData
                                objectName: "lens_" + modelData.lens
                                label: modelData.label
                                count: modelData.count
                                on: modelData.on
                                onClicked: lib.chooseLens(modelData.lens)
                            }
                        }
                        Item { Layout.fillWidth: true }
                        AbstractButton {
                            id: drawerButton
                            objectName: "drawerButton"
                            readonly property bool emphasised: lib.drawerEmphasised
                            readonly property string label: (pane.copyTexts.library_drawer_open?.button ?? "Narrow")
                            hoverEnabled: true
                            leftPadding: 10; rightPadding: 10; topPadding: 5; bottomPadding: 5
                            Accessible.name: label
                            contentItem: RowLayout {
                                spacing: 5
                                Symbol {
                                    symbol: "line.3.horizontal.decrease"; size: 10
                                    color: drawerButton.emphasised ? Brand.primaryText : Brand.secondaryText
                                }
                                Text {
                                    text: drawerButton.label
                                    font.pixelSize: 11; font.weight: Font.Medium
                                    color: drawerButton.emphasised ? Brand.primaryText : Brand.secondaryText
                                }
                            }
                            background: Rectangle {
                                radius: height / 2
                                color: Brand.withAlpha(Brand.quaternary, drawerButton.emphasised ? 0.55 : 0.28)
                                HoverGround { radiusValue: parent.radius }
                                FocusRingSweep { objectName: "focusRing"; radius: parent.radius; focused: drawerButton.visualFocus }
                            }
                            onClicked: lib.drawerOpen = true
                        }
                    }

                    AppliedFilters {
                        objectName: "appliedFilters"
                        visible: lib.showAppliedFilters
                        Layout.fillWidth: true
                        filters: lib
                        clearLabel: (pane.copyTexts.library_filter_clear?.button ?? "Clear filters")
                    }
                }

                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }

                // Results.
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: results.implicitHeight + 24
                    color: Brand.withAlpha(Brand.quaternary, 0.16)

                    ColumnLayout {
                        id: results
                        objectName: "results"
                        x: 14; y: 12
                        width: parent.width - 28
                        spacing: 0

                        // At most one notice.
                        Text {
                            objectName: "noticeText"
                            visible: lib.notice === "failure" || lib.notice === "message"
                            Layout.fillWidth: true
                            topPadding: 12
                            text: !pane.model ? "" : lib.notice === "failure" ? pane.model.failure : pane.model.message
                            font.pixelSize: 12
                            color: Brand.secondaryText
                            wrapMode: Text.Wrap
                        }
                        ReportProblemRow {
                            objectName: "presetsReportRow"
                            visible: lib.notice === "failure"
                            pane: "presets"
                            Layout.fillWidth: true
                            Layout.topMargin: 6
                        }
                        DeletedNote {
                            objectName: "deletedNote"
                            visible: lib.notice === "deleted"
                            Layout.fillWidth: true
                            Layout.topMargin: 12
                            text: pane.model ? pane.model.message : ""
                            onOpenSettings: pane.openSettings()
                        }
                        Item { visible: lib.notice !== ""; implicitHeight: 8 }

                        // Browsing: the sections.
                        KeyedRows { id: sectionRows; source: lib.sections; keyField: "id" }
                        Repeater {
                            model: sectionRows
                            delegate: CardGroup {
                                required property string rowKey
                                readonly property var section: sectionRows.find(lib.sections, rowKey)
                                objectName: "section_" + rowKey
                                Layout.fillWidth: true
                                groupId: rowKey
                                title: section.title || ""
                                items: section.items || []
                                model: pane.model
                                texts: lib.cardTexts
                            }
                        }

                        // Searching or a lens: one flat list.
                        CardGroup {
                            objectName: "flatList"
                            visible: !lib.browsing
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            groupId: "flat"
                            showHeading: false
                            items: lib.flatList
                            model: pane.model
                            texts: lib.cardTexts
                        }

                        Text {
                            objectName: "noMatch"
                            visible: lib.nothingListed
                            Layout.fillWidth: true
                            topPadding: 14; bottomPadding: 14
                            text: lib.noMatchText
                            font.pixelSize: 13
                            color: Brand.secondaryText
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            Item { implicitHeight: 26 }
        }
    }

    // The narrow drawer and the dimming layer under it.
    Rectangle {
        id: scrim
        objectName: "drawerScrim"
        anchors.fill: parent
        color: "black"
        opacity: lib.drawerOpen ? 0.18 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        TapHandler { onTapped: lib.drawerOpen = false }
    }
    NarrowDrawer {
        id: narrow
        objectName: "narrowDrawer"
        width: 290
        height: parent.height
        x: lib.drawerOpen ? 0 : -width
        opacity: lib.drawerOpen ? 1 : 0
        visible: opacity > 0
        Behavior on x { enabled: !Motion.reduceMotion; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        filters: lib
        title: (pane.copyTexts.library_drawer_title?.label ?? "Narrow the list")
        showHeading: (pane.copyTexts.library_drawer_show?.label ?? "Show")
        categoryHeading: (pane.copyTexts.library_filter_category?.label ?? "Category")
    }
}
