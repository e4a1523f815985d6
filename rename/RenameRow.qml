import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// One file of a proposal: how sure the date is, the first concern, the icon,
// the current and proposed names, the date and where it was read, a date
// popover made when first opened, and a remove button that shows on hover.
Item {
    id: row

    property var item: ({})          // a PlanItem
    property var remove: null        // function ()
    property var setDate: null       // function (iso)
    property bool locked: false      // a run is under way: no removing or dating
    readonly property bool hovering: hover.hovered
    readonly property var datePopover: dateButton.popover   // null until first opened
    readonly property bool dated: !!item.dated
    readonly property var concerns: item.concerns || []
    readonly property string fileName: {
        const s = item.original || ""
        return s.substring(s.lastIndexOf("/") + 1)
    }

    function capitalised(text) {
        return text.split(" ").map(w => w.length ? w[0].toUpperCase() + w.substring(1) : w).join(" ")
    }

    implicitWidth: 640
    implicitHeight: content.implicitHeight + 20

    HoverHandler { id: hover }

    Rectangle {
        anchors.fill: parent
        color: row.item.needsReview ? Brand.withAlpha(Brand.coral, 0.06) : "transparent"
    }

    RowLayout {
        id: content
        anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: 16; anchors.rightMargin: 16
        anchors.top: parent.top; anchors.topMargin: 10
        spacing: 12

        Rectangle {
            objectName: "confidenceDot"
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 5
            implicitWidth: 7; implicitHeight: 7; radius: 3.5
            color: Brand.confidenceColour(row.item.confidence || "")
            Accessible.role: Accessible.StaticText
            Accessible.name: row.capitalised(row.item.confidence || "") + " confidence"
        }
        Symbol {
            objectName: "concernMark"
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 3
            visible: row.concerns.length > 0
            readonly property bool wrong: row.concerns.length > 0 && row.concerns[0].severity === "wrong"
            symbol: wrong ? "exclamationmark.triangle.fill" : "questionmark.circle"
            color: wrong ? Brand.destructive : Brand.coral
            size: 10
            Accessible.name: row.concerns.map(c => c.message).join(". ")
            HoverHandler { id: concernHover }
            HoverHelp { text: row.concerns.map(c => c.message).join("\n"); showing: concernHover.hovered }
        }
        FileIconView {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            path: row.item.sourcePath || ""
            kind: row.item.kind || "file"
            original: row.item.original || ""
            newName: row.item.newName || ""
            byName: true
            size: 15
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            Text {
                objectName: "originalName"
                Layout.fillWidth: true
                text: row.item.original || ""
                font.family: Brand.monoFamily
                font.pixelSize: 12
                color: Brand.secondaryText
                elide: Text.ElideMiddle
                // A right-to-left name stays beside its icon like every other row's.
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 5
                Symbol { symbol: "arrow.turn.down.right"; size: 9; color: Brand.tertiaryText; Accessible.ignored: true }
                TextEdit {
                    objectName: "newName"
                    Layout.fillWidth: true
                    text: row.item.newName || ""
                    readOnly: true
                    selectByMouse: true
                    font.family: Brand.monoFamily
                    font.pixelSize: 12
                    color: Brand.primaryText
                    wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                    horizontalAlignment: TextEdit.AlignLeft
                }
            }
        }
        Item { Layout.minimumWidth: 12; implicitWidth: 12 }
        AbstractButton {
            id: dateButton
            objectName: "dateButton"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 190
            enabled: !row.locked
            hoverEnabled: true
            Accessible.name: (row.dated ? row.item.date : "Undated") + ", from " + (row.item.source || "")
            Accessible.description: "Set this date by hand."
            // The popover is made when this row first opens it; most rows never do.
            property DatePopover popover: null
            onClicked: {
                if (!popover)
                    popover = popoverMaker.createObject(dateButton)
                popover.openToday()
            }
            contentItem: ColumnLayout {
                spacing: 2
                Text {
                    objectName: "dateText"
                    Layout.alignment: Qt.AlignRight
                    text: row.dated ? row.item.date : "UNDATED"
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: row.dated ? Brand.primaryText : Brand.destructive
                }
                Text {
                    Layout.alignment: Qt.AlignRight
                    Layout.maximumWidth: 190
                    text: row.item.source || ""
                    font.pixelSize: 11
                    color: Brand.tertiaryText
                    elide: Text.ElideRight
                }
            }
            background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -4; radius: 6; focused: dateButton.visualFocus } }
            HoverHelp {
                text: "Set this date by hand"
                showing: dateButton.hovered && !(dateButton.popover && dateButton.popover.opened)
            }

            Component {
                id: popoverMaker
                DatePopover {
                    objectName: "datePopover"
                    x: dateButton.width - width
                    canClear: row.item.source === "date you set manually"
                    onDateSet: (iso) => { if (row.setDate) row.setDate(iso) }
                    onDateCleared: { if (row.setDate) row.setDate("") }
                }
            }
        }
        AbstractButton {
            id: removeButton
            objectName: "removeButton"
            Layout.alignment: Qt.AlignTop
            enabled: !row.locked
            opacity: row.hovering || visualFocus ? 1 : 0
            hoverEnabled: true
            Accessible.name: "Remove " + row.fileName + " from the list"
            onClicked: if (row.remove) row.remove()
            contentItem: Symbol { symbol: "xmark.circle.fill"; size: 13; color: Brand.tertiaryText }
            background: Item { FocusRingSweep { objectName: "focusRing"; anchors.margins: -2; radius: height / 2; focused: removeButton.visualFocus } }
            HoverHelp { text: "Remove this file from the list"; showing: removeButton.hovered }
        }
    }
}
