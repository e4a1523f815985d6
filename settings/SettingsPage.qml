import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui

// The content of one Settings category, almost all of it engine groups.
ColumnLayout {
    id: page
    required property var settings
    required property string category
    readonly property var model: settings.model
    readonly property var pane: settings.pane
    spacing: 20

    // dates
    GroupCard { visible: present && page.category === "dates"; settings: page.settings; groupKey: "dates_read" }
    GroupCard { visible: present && page.category === "dates"; settings: page.settings; groupKey: "dates_write" }

    // review
    GroupCard { visible: present && page.category === "review"; settings: page.settings; groupKey: "review"; showHeading: false }
    GlobalReviewSection { visible: page.category === "review"; Layout.fillWidth: true; settings: page.settings }

    // interface
    GroupCard { visible: present && page.category === "interface"; settings: page.settings; groupKey: "interface"; showHeading: false }
    Text {
        objectName: "dateOrderNote"
        readonly property var noteRow: {
            page.pane.copyGroups
            return page.pane.copyRow(page.model.dateOrderSuggestion === "day" ? "date_order_mismatch_day" : "date_order_mismatch_month")
        }
        visible: page.category === "interface" && page.model.dateOrderMismatch && noteRow.key !== undefined
        Layout.fillWidth: true
        text: noteRow.note ?? ""
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Brand.coral
    }

    // network
    GroupCard { visible: present && page.category === "network"; settings: page.settings; groupKey: "network_ai"; actionsOnly: true }
    GroupCard { visible: present && page.category === "network"; settings: page.settings; groupKey: "places" }
    GroupCard { visible: present && page.category === "network"; settings: page.settings; groupKey: "media" }

    // privacy
    PrivacyCard { visible: page.category === "privacy"; Layout.fillWidth: true; settings: page.settings }

    // permissions
    PermissionsDetail { visible: page.category === "finder"; Layout.fillWidth: true; settings: page.settings }

    // backup
    GroupCard { visible: present && page.category === "backup"; settings: page.settings; groupKey: "backup"; showHeading: false; actionsOnly: true }
    GroupCard { visible: present && page.category === "backup"; settings: page.settings; groupKey: "presets"; actionsOnly: true }

    // reset
    GroupCard { visible: present && page.category === "reset"; settings: page.settings; groupKey: "reset"; showHeading: false; actionsOnly: true }

    // updates
    UpdatesDetail { visible: page.category === "updates"; Layout.fillWidth: true }
}
