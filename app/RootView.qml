import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.App
import Datewright.Ui

// The window's content: the sidebar of panes and the current pane.
Item {
    id: root

    required property ShellState shell
    required property QtObject renameModel

    // Panes reached only through callbacks; their placeholder shows their title.
    readonly property var callbackPanes: ["insights", "review", "verify", "ai", "privacy", "acknowledgements"]

    function placeholderName(pane) {
        const label = shell.paneLabel(pane)
        if (label !== "")
            return label
        return callbackPanes.indexOf(pane) >= 0 ? shell.titleFor(pane) : ""
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: sidebar
            objectName: "sidebar"
            Layout.preferredWidth: 218
            Layout.fillHeight: true
            color: Brand.sidebar

            ColumnLayout {
                anchors.fill: parent
                spacing: 2

                Wordmark {
                    Layout.fillWidth: true
                }

                Repeater {
                    model: shell.panes.slice(0, 4)
                    delegate: SidebarRow {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        paneId: modelData.id
                        label: modelData.label
                        symbol: modelData.icon
                        muted: modelData.muted
                        selected: shell.pane === modelData.id
                        onActivated: shell.selectSidebar(modelData.id)
                    }
                }

                Item {
                    Layout.fillHeight: true
                }

                Repeater {
                    model: shell.panes.slice(4)
                    delegate: SidebarRow {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        paneId: modelData.id
                        label: modelData.label
                        symbol: modelData.icon
                        muted: modelData.muted
                        selected: shell.pane === modelData.id
                        onActivated: shell.selectSidebar(modelData.id)
                    }
                }

                Item {
                    Layout.preferredHeight: 10
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: Brand.hairline
        }

        Item {
            id: detail
            objectName: "detail"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                id: paneLoader
                objectName: "paneLoader"
                anchors.fill: parent
                sourceComponent: notBuiltYet
            }

            // Hover cards raised in a pane draw above it.
            HoverCardLayer {
                anchors.fill: parent
            }
        }
    }

    Component {
        id: notBuiltYet
        NotBuiltYet {
            name: root.placeholderName(root.shell.pane)
        }
    }
}
