import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The open panel of the task chooser: the search, the suggestions, or a list of tasks.
ColumnLayout {
    id: panel

    property var chooser: null       // TaskChooser
    readonly property string which: chooser ? chooser.openPanel : ""

    spacing: 0

    function choose(name) { chooser.choose(name) }

    // ---- search
    ColumnLayout {
        visible: panel.which === "search"
        Layout.fillWidth: true
        Layout.margins: 6
        spacing: 6

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 6; Layout.rightMargin: 6; Layout.topMargin: 6
            implicitHeight: searchRow.implicitHeight + 14
            radius: 8
            color: Brand.withAlpha(Brand.quaternary, 0.6)
            RowLayout {
                id: searchRow
                anchors.fill: parent
                anchors.leftMargin: 10; anchors.rightMargin: 10
                spacing: 8
                Symbol { symbol: "magnifyingglass"; size: 11.5; color: Brand.secondaryText; Accessible.ignored: true }
                TextField {
                    id: field
                    objectName: "taskSearchField"
                    Layout.fillWidth: true
                    placeholderText: "Search tasks"
                    text: panel.chooser ? panel.chooser.taskQuery : ""
                    onTextEdited: panel.chooser.taskQuery = text
                    font.pixelSize: 13
                    background: null
                    padding: 0
                    Accessible.name: "Search tasks"
                }
                AbstractButton {
                    id: clearButton
                    objectName: "clearSearch"
                    visible: panel.chooser && panel.chooser.taskQuery !== ""
                    Accessible.name: "Clear search"
                    onClicked: panel.chooser.taskQuery = ""
                    contentItem: Symbol { symbol: "xmark.circle.fill"; size: 11.5; color: Brand.secondaryText }
                    background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -2; radius: height / 2; focused: clearButton.visualFocus } }
                }
            }
        }
        TaskRows {
            visible: panel.chooser && panel.chooser.searching && panel.chooser.searchRows.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 6; Layout.rightMargin: 6; Layout.topMargin: 4; Layout.bottomMargin: 4
            rows: panel.which === "search" && panel.chooser ? panel.chooser.searchRows : []
            choose: panel.choose
        }
        Text {
            objectName: "noMatch"
            visible: panel.chooser && panel.chooser.noMatchText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 12; Layout.rightMargin: 12; Layout.topMargin: 8; Layout.bottomMargin: 8
            text: panel.chooser ? panel.chooser.noMatchText : ""
            font.pixelSize: 12
            color: Brand.secondaryText
            wrapMode: Text.Wrap
        }
    }

    // ---- suggestions
    TaskRows {
        visible: panel.which === "suggested"
        Layout.fillWidth: true
        Layout.leftMargin: 6; Layout.rightMargin: 6; Layout.topMargin: 4; Layout.bottomMargin: 4
        suggestions: true
        rows: panel.which === "suggested" ? panel.chooser.suggestionRows : []
        choose: panel.choose
    }

    // ---- task lists
    TaskRows {
        objectName: "taskListPanel"
        readonly property var lists: ({ auto: "autoTasks", recent: "recentTasks", favorites: "favoriteTasks",
                                        ai: "aiTasks", all: "allTasks" })
        visible: lists[panel.which] !== undefined && rows.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 6; Layout.rightMargin: 6
        Layout.topMargin: panel.which === "all" ? 6 : 4; Layout.bottomMargin: panel.which === "all" ? 6 : 4
        rows: lists[panel.which] !== undefined && panel.chooser ? panel.chooser[lists[panel.which]] : []
        choose: panel.choose
    }
}
