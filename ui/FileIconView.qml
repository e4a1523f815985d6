import QtQuick
import Datewright.Ui

// The desktop's icon of a file, or of a proposal item's type, loaded off the main thread.
Item {
    id: view
    property string path                 // a file on disk
    property string kind: "file"         // a plan item's kind; "file" for a file on disk
    property string original
    property string newName
    property real size: 16
    // The icon of the file's type as its name gives it, shared by every file of
    // that type: cheap in a list of thousands. A name without an extension still
    // gets the file's own icon.
    property bool byName: false
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Symbol { anchors.fill: parent; symbol: "doc"; size: view.size; color: Brand.tertiaryText; visible: image.status !== Image.Ready }
    Image {
        id: image
        anchors.fill: parent
        asynchronous: true
        smooth: true
        mipmap: true
        sourceSize: Qt.size(Math.ceil(view.size * 2), Math.ceil(view.size * 2))
        source: view.path === "" && view.kind === "file" ? "" : FileKinds.iconSource(view, view.path, view.kind, view.original, view.newName, view.byName)
    }
}
