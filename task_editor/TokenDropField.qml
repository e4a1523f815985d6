import QtQuick
import QtQuick.Controls
import Datewright.Ui
import Datewright.Tasks
import Datewright.Task_editor

// A one-line template field that takes token chips dropped on it. Only a catalogue
// token's name, carried under the chips' own drag type, is inserted; other drops
// are refused. The drop point is mapped with the field's own text layout.
FieldChrome {
    id: field
    property PresetsModel model: null
    property string tokenSeparator: model ? model.tokenSeparator : " - "
    signal commit()

    font.family: Brand.monoFamily
    font.pixelSize: 13
    implicitWidth: 260

    // Character position of the drop caret, or -1.
    property int caretIndex: -1
    readonly property bool targeted: drops.containsDrag

    // The text as the field last took or stored it: Return or leaving the field
    // commits only a text that differs from it.
    property string held
    function commitChange() {
        if (text === held) return
        held = text
        commit()
    }
    onAccepted: commitChange()
    onActiveFocusChanged: if (activeFocus) held = text; else commitChange()

    function dropPosition(x, y) {
        return TokenTools.characterIndex(text, positionAt(x, y))
    }
    // Inserts `token` at a character position and commits.
    function insert(token, at) {
        text = TokenTools.insertToken(text, token, at, tokenSeparator)
        held = text
        commit()
    }

    DropArea {
        id: drops
        objectName: "tokenDrop"
        anchors.fill: parent
        keys: [TokenTools.tokenDragType]
        onPositionChanged: drag => field.caretIndex = field.dropPosition(drag.x, drag.y)
        onExited: field.caretIndex = -1
        onDropped: drop => {
            const name = drop.source && drop.source.tokenName !== undefined ? drop.source.tokenName
                                                                            : drop.getDataAsString(TokenTools.tokenDragType)
            field.caretIndex = -1
            if (!TokenTools.isCatalogueToken(field.model, name)) {
                drop.accepted = false
                return
            }
            field.insert(name, field.dropPosition(drop.x, drop.y))
            drop.acceptProposedAction()
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Brand.accent
        opacity: field.targeted ? 0.8 : 0
    }
    Rectangle {
        visible: field.targeted && field.caretIndex >= 0
        width: 1.5; height: 16
        anchors.verticalCenter: parent.verticalCenter
        color: Brand.accent
        x: {
            // Back from characters to the layout's own position for the caret.
            let utf16 = 0
            while (utf16 < field.text.length && TokenTools.characterIndex(field.text, utf16) < field.caretIndex) ++utf16
            return field.positionToRectangle(utf16).x - 0.75
        }
    }
}
