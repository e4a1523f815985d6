import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Tasks

// The narrow drawer: the lenses that are not chips, and the categories.
Rectangle {
    id: drawer
    property LibraryFilters filters: null
    property string title
    property string showHeading
    property string categoryHeading

    color: Brand.windowBackground

    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Brand.hairline }

    // Clicks inside the drawer stay here.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }

    component SectionHeading: Text {
        font.pixelSize: 10; font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        font.capitalization: Font.AllUppercase
        color: Brand.tertiaryText
        leftPadding: 10; rightPadding: 10; bottomPadding: 4
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.rightMargin: 1
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 13; Layout.bottomMargin: 13
            Text { text: drawer.title; font.pixelSize: 14; font.weight: Font.DemiBold; color: Brand.primaryText }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: closeButton
                objectName: "drawerClose"
                implicitWidth: 22; implicitHeight: 22
                hoverEnabled: true
                Accessible.name: "Close"
                background: HoverGround {
                    radiusValue: 6
                    FocusRingSweep { objectName: "focusRing"; radius: 6; focused: closeButton.visualFocus }
                }
                contentItem: Item { Symbol { anchors.centerIn: parent; symbol: "xmark"; size: 11; color: Brand.secondaryText } }
                onClicked: if (drawer.filters) drawer.filters.drawerOpen = false
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Brand.separator }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroll.availableWidth - 12
                x: 6
                spacing: 2

                SectionHeading { text: drawer.showHeading; topPadding: 10 }
                Repeater {
                    model: drawer.filters ? drawer.filters.drawerLenses : []
                    delegate: DrawerRow {
                        required property var modelData
                        objectName: "drawerLens_" + modelData.lens
                        Layout.fillWidth: true
                        label: modelData.label
                        count: modelData.count
                        on: modelData.on
                        onClicked: drawer.filters.chooseLens(modelData.lens)
                    }
                }

                SectionHeading { text: drawer.categoryHeading; topPadding: 14 }
                Repeater {
                    model: drawer.filters ? drawer.filters.categoryRows : []
                    delegate: DrawerRow {
                        required property var modelData
                        required property int index
                        objectName: index === 0 ? "drawerAllCategories" : "drawerCategory_" + modelData.category
                        Layout.fillWidth: true
                        label: modelData.label
                        count: modelData.count
                        on: modelData.on
                        onClicked: index === 0 ? drawer.filters.chooseAllCategories()
                                               : drawer.filters.chooseCategory(modelData.category)
                    }
                }
                Item { implicitHeight: 14 }
            }
        }
    }
}
