import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Datewright.Ui

// The dashed target for dropped files and folders, with optional choose buttons.
Item {
    id: zone
    property string title
    property string subtitle
    property bool showChooseButtons: false
    property var accept: null
    // Replaces the zone's own folder panel when set: function ().
    property var chooseFolders: null
    // Where the file panel opens; when unset, the panel's own choice.
    property url startFolder
    readonly property bool hovering: drop.containsDrag

    // One line (symbol, title, buttons) once something is loaded.
    property bool compact: false

    implicitHeight: column.implicitHeight + (compact ? 20 : 44)
    implicitWidth: column.implicitWidth + 40

    function hand(urls) {
        const paths = FileKinds.localPaths(urls)
        if (paths.length > 0 && accept) accept(paths)
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: zone.hovering ? Brand.withAlpha(Brand.pink, 0.06) : "transparent"
    }
    Canvas {
        id: dash
        anchors.fill: parent
        property color stroke: zone.hovering ? Brand.pink : Brand.hairline
        onStrokeChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = stroke
            ctx.lineWidth = 1.5
            ctx.setLineDash([5 / 1.5, 4 / 1.5])
            const r = 10, i = 0.75, w = width - 2 * i, h = height - 2 * i
            ctx.beginPath()
            ctx.roundedRect(i, i, w, h, r, r)
            ctx.stroke()
        }
    }
    GridLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 40)
        columns: zone.compact ? 3 : 1
        rowSpacing: 6
        columnSpacing: 12
        Symbol { Layout.alignment: Qt.AlignCenter; symbol: "tray.and.arrow.down"; size: zone.compact ? 16 : 22; color: Brand.secondaryText }
        Text { Layout.alignment: Qt.AlignCenter; text: zone.title; font.pixelSize: 14; font.weight: Font.DemiBold; color: Brand.primaryText }
        Text { objectName: "dropSubtitle"; visible: !zone.compact; Layout.alignment: Qt.AlignHCenter; text: zone.subtitle; font.pixelSize: 12; color: Brand.secondaryText }
        RowLayout {
            objectName: "chooseButtons"
            visible: zone.showChooseButtons
            Layout.alignment: Qt.AlignCenter
            Layout.topMargin: zone.compact ? 0 : 4
            spacing: 8
            SecondaryButton { text: "Choose Folder\u2026"; Accessible.description: "Same as dropping a folder here."; onClicked: zone.chooseFolders ? zone.chooseFolders() : folderDialog.open() }
            SecondaryButton { text: "Choose Files\u2026"; Accessible.description: "Same as dropping files here."; onClicked: fileDialog.open() }
        }
    }
    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: function (event) {
            event.accept(Qt.CopyAction)
            zone.hand(event.urls)
        }
    }
    FolderDialog { id: folderDialog; onAccepted: zone.hand([selectedFolder]) }
    FileDialog {
        id: fileDialog
        fileMode: FileDialog.OpenFiles
        onAccepted: zone.hand(selectedFiles)
    }
    Binding { target: fileDialog; property: "currentFolder"; value: zone.startFolder; when: zone.startFolder.toString() !== "" }
}
