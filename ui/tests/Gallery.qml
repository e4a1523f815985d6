import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// Every kit component on one page, for offscreen rendering.
Rectangle {
    id: page
    width: 1100
    height: 1180
    color: Brand.windowBackground
    property bool dark: false
    Binding { target: Brand; property: "dark"; value: page.dark }

    property var sampleRow: ({ name: "Invoices", category: "pdf", description: "Names each invoice by its invoice date.",
                               template: "{date}_{vendor}", chips: ["Converts to PDF", "Adds a watermark", "Extracts attachments"],
                               favorite: true, edited: true, active: true, highlightQuery: "inv" })

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: 2
        columnSpacing: 16
        rowSpacing: 10

        Wordmark { Layout.preferredWidth: 220 }
        RowLayout {
            spacing: 8
            IconTile { systemName: "square.grid.2x2" }
            IconTile { systemName: "gearshape"; muted: true }
            IconTile { systemName: "sparkles"; alwaysAI: true }
            IconTile { systemName: "doc.richtext"; large: true }
            IconTile { systemName: "no.such.symbol"; large: true }
            Badge { text: "Active"; variant: "ok" }
            Badge { text: "pdf" }
            Badge { text: "AI"; variant: "ai" }
            Badge { text: "Warn"; variant: "warn" }
            Badge { text: "Removed"; variant: "destructive" }
            Badge { text: "New"; variant: "brand" }
        }
        RowLayout {
            spacing: 8
            BrandButton { text: "Rename" }
            BrandButton { text: "Disabled"; enabled: false }
            BrandButton { text: "Toned"; tone: Brand.ai }
            SecondaryButton { text: "Cancel" }
            DestructiveButton { text: "Delete" }
            DestructiveButton { symbol: "trash"; text: "Delete" }
        }
        RowLayout {
            spacing: 10
            BackLink { to: "Settings" }
            FavoriteToggle { on: true }
            FavoriteToggle { on: false }
            Chip { chipText: "{date}"; mono: true }
            Chip { chipText: "Adds a watermark" }
            Rectangle {
                width: 60; height: 18; radius: 4; color: Brand.withAlpha(Brand.accent, 0.2)
                Text { anchors.centerIn: parent; text: "anchor"; font.pixelSize: 10; color: Brand.primaryText }
                HoverHelp { text: "A hover card drawn by the window's layer.\n\nSecond paragraph."; title: "Hover card"; example: "2024-05-01 Invoice.pdf"; showing: true }
            }
            TaskMark { phrase: "Extracts attachments" }
        }
        Card {
            Layout.preferredWidth: 500
            Layout.preferredHeight: 110
            ColumnLayout {
                x: 14; y: 10; width: 470
                GroupLabel { text: "Group label"; Layout.fillWidth: true }
                FlowChips { Layout.fillWidth: true; chips: ["{date}", "{vendor}_{number}", "Converts to PDF", "Adds a watermark", "Splits threads", "Makes scans searchable"] }
            }
        }
        ColumnLayout {
            Layout.preferredWidth: 500
            Layout.maximumWidth: 500
            spacing: 6
            RowLayout {
                spacing: 10
                FileKindGlyph { path: "a.pdf"; size: 14 }
                FileKindGlyph { path: "a.key"; size: 14 }
                FileKindGlyph { path: "a.jpg"; size: 14 }
                FileKindGlyph { path: "a.txt"; size: 14 }
                FileIconView { path: "/etc/hostname"; size: 20 }
                FileIconView { kind: "attachment"; original: "Inbox.mbox > Bill.pdf"; size: 20 }
            }
            FieldChrome { Layout.fillWidth: true; placeholderText: "Field chrome" }
            GhostField { Layout.fillWidth: true; text: "Ghost field" }
            SwitchRow { Layout.fillWidth: true; title: "Switch row"; note: "A note under the title."; boxed: true; checked: true }
        }
        ColumnLayout {
            Layout.preferredWidth: 520
            DashboardHeadline {
                text: "Good morning. Ready to rename!"; font.pixelSize: 22; font.family: Brand.serifFamily
                Component.onCompleted: startDate = Date.now() - 1400 // mid reveal, band showing
            }
            PrivacyWarningFailure { Layout.fillWidth: true; text: "The privacy warning could not be checked, so this stays off: The engine stopped." }
            ShimmerText { text: "Working through 12 files\u2026"; font.pixelSize: 12 }
            ButtonGroup {
                SecondaryButton { text: "Day" }
                SecondaryButton { text: "Week" }
            }
        }
        TokenHoverCard {
            text: "The date found in the document.\n\nWhen none is found the file's own date is used."
            title: "Date"; hasTitle: true
            example: "2024-05-01"; hasExample: true
        }
        TaskRow {
            Layout.preferredWidth: 520
            rowData: page.sampleRow
            form: "line"; boxed: true; isOpen: true
            activeLabel: "Active"; editLabel: "Edit"; deleteLabel: "Delete"; exampleLabel: "Example"
            favoriteAction: function () {}
            editAction: function () {}
            deleteAction: function () {}
        }
        TaskRow {
            Layout.preferredWidth: 520
            rowData: page.sampleRow
            form: "panel"
            activeLabel: "Active"; noDescriptionText: "No description"
            favoriteAction: function () {}
            editAction: function () {}
        }
        TaskRow { rowData: page.sampleRow; form: "chip"; activateAction: function () {} }
        UtilityRow {
            Layout.preferredWidth: 520
            utility: ({ op: "compress", label: "Compress", description: "Makes files smaller.", task: "Compress", icon: "arrow.down.right.and.arrow.up.left" })
            forceHighlight: true
        }
        FileDropZone {
            Layout.preferredWidth: 520
            title: "Drop files or folders"
            subtitle: "They are not changed until you say so."
            showChooseButtons: true
        }
        Item {
            Layout.preferredWidth: 540
            Layout.preferredHeight: 400
            Layout.columnSpan: 1
            PrivacyWarning {
                title: "Look up place names online?"
                lede: "Place look-up turns the coordinates in your photographs into place names."
                points: ["Only the photograph's *coordinates* are sent.", "See [the terms](https://example.com) of **the service**."]
            }
        }
    }
    HoverCardLayer { anchors.fill: parent; z: 10 }
}
