import QtQuick
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks

// A column of task cards under an optional heading with its count. Cards follow the
// task names, so a card stays (open or closed) while its task stays in the group.
ColumnLayout {
    id: group

    property string groupId
    property string title
    property bool showHeading: true
    property var items: []
    property PresetsModel model: null
    property var texts: ({})
    spacing: 4

    RowLayout {
        visible: group.showHeading
        Layout.fillWidth: true
        spacing: 7
        GroupLabel {
            id: caption
            text: group.title
            Layout.alignment: Qt.AlignBaseline
        }
        Text {
            text: String(group.items.length)
            font.pixelSize: 11
            color: Brand.tertiaryText
            Layout.alignment: Qt.AlignBaseline
        }
        Item { Layout.fillWidth: true }
    }

    KeyedRows { id: rows; source: group.items }

    Repeater {
        model: rows
        delegate: PresetCard {
            required property string rowKey
            objectName: "card_" + rowKey
            Layout.fillWidth: true
            entry: rows.find(group.items, rowKey)
            model: group.model
            texts: group.texts
        }
    }

    Item { implicitHeight: 4 }  // with the spacing, 8 below the last card
}
