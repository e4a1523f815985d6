import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// One standalone PDF utility: click to choose it, drop files to run it.
AbstractButton {
    id: row
    property var utility: ({})   // op, label, description, task, icon
    property var selectAction: null
    property var dropFilesAction: null
    property bool forceHighlight: false
    property bool targeted: drop.containsDrag
    readonly property bool lit: hovered || forceHighlight

    hoverEnabled: true
    leftPadding: 12; rightPadding: 12; topPadding: 11; bottomPadding: 11
    onClicked: if (selectAction) selectAction()
    Accessible.name: utility.label || ""
    Accessible.description: (utility.description || "") + ((utility.task || "") !== ""
        ? " Opens Rename Files with the \u201c" + utility.task + "\u201d task ready."
        : " Runs here on files you choose.")

    contentItem: RowLayout {
        spacing: 11
        IconTile { large: true; systemName: row.utility.icon || "doc.badge.gearshape" }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text { Layout.fillWidth: true; text: row.utility.label || ""; font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText; elide: Text.ElideRight }
            Text { Layout.fillWidth: true; text: row.utility.description || ""; font.pixelSize: 11; color: Brand.secondaryText; wrapMode: Text.Wrap }
        }
        Symbol { symbol: "arrow.right"; size: 11; color: Brand.secondaryText; opacity: row.lit ? 1 : 0 }
    }
    background: Item {
        Ramp { anchors.fill: parent; radius: 9; kind: "rampSoft"; visible: row.targeted }
        Rectangle {
            anchors.fill: parent
            radius: 9
            color: row.targeted ? "transparent" : (row.lit ? Brand.withAlpha(Brand.quaternary, 0.45) : "transparent")
            border.width: 1
            border.color: row.targeted ? Brand.accent : (row.lit ? Brand.hairline : "transparent")
            Behavior on color { enabled: !Motion.reduceMotion; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
        FocusRingSweep { objectName: "focusRing"; radius: 9; focused: row.visualFocus }
    }
    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: function (event) {
            const paths = FileKinds.localPaths(event.urls)
            event.accept(Qt.CopyAction)
            if (paths.length > 0 && row.dropFilesAction) row.dropFilesAction(paths)
        }
    }
}
