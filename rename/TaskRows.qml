import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// A column of chooser task rows, each with its feature pills; activating a row
// chooses its task. `rows` are the chooser's row maps (task, active, pills, and
// for suggestions selectable, blocked, line).
ColumnLayout {
    id: list

    property var rows: []
    property var choose: null        // function (name)
    property bool suggestions: false

    spacing: 4

    Repeater {
        model: list.rows
        delegate: ColumnLayout {
            id: entry
            required property var modelData
            readonly property bool blocked: list.suggestions && !!modelData.blocked
            Layout.fillWidth: true
            spacing: 0
            opacity: blocked ? 0.5 : 1

            TaskRow {
                objectName: "chooserRow_" + entry.modelData.task.name
                Layout.fillWidth: true
                rowData: entry.modelData.rowData
                form: "line"
                activeLabel: "IN USE"
                editLabel: "Edit"
                duplicateLabel: "Duplicate"
                restoreLabel: "Restore original"
                deleteLabel: "Delete"
                density: "roomy"
                selectable: !entry.blocked
                boxed: true
                activateAction: entry.blocked ? null : function () { if (list.choose) list.choose(entry.modelData.task.name) }
            }
            WrapLayout {
                objectName: "featurePills"
                Layout.fillWidth: true
                Layout.leftMargin: 42; Layout.rightMargin: 6; Layout.bottomMargin: 5
                visible: !entry.blocked && entry.modelData.pills.shown.length > 0
                spacing: 5
                Accessible.role: Accessible.StaticText
                Accessible.name: entry.modelData.pills.shown.join(", ")
                Repeater {
                    model: entry.modelData.pills.shown
                    delegate: Rectangle {
                        required property string modelData
                        implicitWidth: pillText.implicitWidth + 12
                        implicitHeight: pillText.implicitHeight + 5
                        radius: height / 2
                        color: Brand.withAlpha(Brand.quaternary, 0.5)
                        Text {
                            id: pillText
                            anchors.centerIn: parent
                            text: parent.modelData
                            font.pixelSize: 10; font.weight: Font.Medium
                            color: Brand.secondaryText
                        }
                    }
                }
                Text {
                    visible: entry.modelData.pills.more > 0
                    text: "+" + entry.modelData.pills.more
                    font.pixelSize: 9
                    color: Brand.tertiaryText
                }
            }
            Text {
                objectName: "suggestionLine"
                visible: list.suggestions
                Layout.fillWidth: true
                Layout.leftMargin: 42; Layout.bottomMargin: 4
                text: entry.modelData.line || ""
                font.pixelSize: 11
                color: entry.blocked ? Brand.coral : Brand.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }
}
