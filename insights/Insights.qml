import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Insights

// What the engine counted from its journal for one date range: totals,
// activity, hours, how files were handled and how their dates were found.
Item {
    id: pane
    objectName: "insightsPane"

    // Shows the History pane.
    property var back: null
    // The pane's own model; each visit builds a new pane and a new model.
    property InsightsModel model: InsightsModel {}

    function whole(n) { return Number(n).toLocaleString(Qt.locale(), "f", 0) }

    Component.onCompleted: model.startLoad()

    Rectangle { anchors.fill: parent; color: Brand.windowBackground }

    component Note: Text {
        Layout.fillWidth: true
        Layout.margins: 20
        wrapMode: Text.WordWrap
        font.pixelSize: 13
        color: Brand.secondaryText
    }
    // A captioned card whose content keeps 16 points to its edges.
    component Column_: ColumnLayout {
        id: col
        property string title
        default property alias content: inner.data
        spacing: 0
        GroupLabel { text: col.title; Layout.fillWidth: true }
        Card {
            Layout.fillWidth: true
            implicitHeight: inner.implicitHeight + 32
            ColumnLayout {
                id: inner
                x: 16; y: 16
                width: parent.width - 32
                spacing: 8
            }
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth - 52
            x: 26
            spacing: 0

            Item { Layout.preferredHeight: 14 }

            // Header.
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 3
                    BackLink { to: "History"; back: pane.back }
                    Text {
                        text: "Insights"
                        font.family: Brand.serifFamily
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: Brand.primaryText
                    }
                    Text {
                        text: "What Datewright has actually done, counted from its own journal."
                        font.pixelSize: 12
                        color: Brand.secondaryText
                    }
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 20 }
                ComboBox {
                    objectName: "rangePicker"
                    Layout.preferredWidth: 150
                    Layout.alignment: Qt.AlignBottom
                    Accessible.name: "Date range"
                    model: pane.model.ranges
                    textRole: "label"
                    valueRole: "key"
                    currentIndex: pane.model.ranges.findIndex(r => r.key === pane.model.range)
                    onActivated: (index) => { pane.model.range = pane.model.ranges[index].key; pane.model.startLoad() }
                }
            }
            Item { Layout.preferredHeight: 18 }

            // The failure card.
            Card {
                objectName: "failureCard"
                visible: pane.model.failure !== ""
                Layout.fillWidth: true
                implicitHeight: failureColumn.implicitHeight
                ColumnLayout {
                    id: failureColumn
                    width: parent.width
                    spacing: 0
                    Note { objectName: "failureNote"; text: pane.model.failure }
                    ReportProblemRow {
                        objectName: "insightsReportRow"
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Layout.bottomMargin: 16
                        pane: "insights"
                    }
                }
            }

            // Nothing counted yet.
            Card {
                objectName: "emptyCard"
                visible: pane.model.failure === "" && !pane.model.hasData
                Layout.fillWidth: true
                implicitHeight: emptyColumn.implicitHeight
                ColumnLayout {
                    id: emptyColumn
                    width: parent.width
                    Note {
                        objectName: "emptyNote"
                        text: pane.model.loaded ? "Nothing to count yet. Rename something and this fills in." : "Counting…"
                    }
                }
            }

            // The report.
            ColumnLayout {
                objectName: "report"
                visible: pane.model.failure === "" && pane.model.hasData
                Layout.fillWidth: true
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Tile { objectName: "filesTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; value: pane.whole(pane.model.files); label: "files renamed" }
                    Tile { objectName: "runsTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; value: pane.whole(pane.model.runs); label: pane.model.runs === 1 ? "run" : "runs" }
                    Tile { objectName: "datedTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; value: pane.whole(pane.model.dated); label: "documents dated" }
                    Tile { objectName: "savedTile"; Layout.fillWidth: true; Layout.preferredWidth: 1; value: pane.model.timeSaved; label: "of typing avoided" }
                }

                Column_ {
                    objectName: "activity"
                    Layout.fillWidth: true
                    title: pane.model.granularity === "day" ? "Activity by day" : "Activity by month"
                    Bars { Layout.fillWidth: true; points: pane.model.points }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 14
                    Column_ {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        title: "Busiest hours"
                        Text {
                            objectName: "peakLine"
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            font.pixelSize: 12
                            color: Brand.secondaryText
                            text: pane.model.peak !== "" ? "Most active " + pane.model.peak + "." : "No pattern yet"
                        }
                        Hours { Layout.fillWidth: true; values: pane.model.hours }
                    }
                    Column_ {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        title: "How it was done"
                        Ranked { Layout.fillWidth: true; items: pane.model.kinds }
                    }
                }

                Column_ {
                    Layout.fillWidth: true
                    title: "How the dates were found"
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        Text {
                            objectName: "datingSentence"
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            font.pixelSize: 12
                            color: Brand.secondaryText
                            text: "Datewright read a date out of " + pane.whole(pane.model.dated) + " documents. This is where it found them, and how sure it was at the time. It is not a measure of how often it was right."
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 24
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 8
                                Text { text: "Where the date came from"; font.pixelSize: 11; font.weight: Font.DemiBold; color: Brand.secondaryText }
                                Ranked { Layout.fillWidth: true; items: pane.model.evidence }
                            }
                            ColumnLayout {
                                Layout.preferredWidth: 260
                                Layout.maximumWidth: 260
                                Layout.alignment: Qt.AlignTop
                                spacing: 8
                                Text { text: "How sure it was"; font.pixelSize: 11; font.weight: Font.DemiBold; color: Brand.secondaryText }
                                Confidence { Layout.fillWidth: true; items: pane.model.confidence }
                                Text {
                                    objectName: "flaggedLine"
                                    visible: pane.model.flagged >= 1
                                    Layout.fillWidth: true
                                    Layout.topMargin: 2
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: 11
                                    color: Brand.secondaryText
                                    text: pane.model.flagged + " flagged for review, so nothing doubtful passed silently."
                                }
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 14
                    Column_ {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        title: "What kind of document"
                        Ranked { Layout.fillWidth: true; items: pane.model.classes }
                    }
                    Column_ {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        title: "By extension"
                        Ranked { Layout.fillWidth: true; items: pane.model.extensions }
                    }
                }

                Text {
                    objectName: "footnote"
                    visible: pane.model.updated !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    wrapMode: Text.WordWrap
                    font.pixelSize: 11
                    color: Brand.tertiaryText
                    text: "Counted " + pane.model.updated + ". " + pane.model.timeBasis
                }
            }
            Item { Layout.preferredHeight: 26 }
        }
    }
}
