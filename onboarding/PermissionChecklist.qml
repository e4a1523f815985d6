import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Services
import Datewright.Onboarding

// The "Before you start" page: the quick action and the login item, with the
// engine's texts; a text the engine did not give shows empty.
ColumnLayout {
    id: page
    required property OnboardingModel checks
    spacing: 16

    component CheckRow: RowLayout {
        id: row
        property var copy: ({})
        property string symbol
        property bool on: true
        property string badge
        property string variant: "neutral"
        property var action: function() {}
        spacing: 12
        Layout.fillWidth: true
        Layout.leftMargin: 14; Layout.rightMargin: 14; Layout.topMargin: 12; Layout.bottomMargin: 12
        IconTile { Layout.alignment: Qt.AlignTop; systemName: row.symbol }
        ColumnLayout { spacing: 3; Layout.fillWidth: true; Layout.alignment: Qt.AlignTop
            RowLayout { spacing: 7
                Text { text: row.copy.label || ""; font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
                Badge { objectName: "checkBadge"; visible: (row.badge || "") !== ""; text: (row.badge || "").toUpperCase(); variant: row.variant }
            }
            Text { Layout.fillWidth: true; font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap
                text: (row.on || !row.copy.descriptionOff) ? (row.copy.description || "") : row.copy.descriptionOff }
        }
        Item { Layout.minimumWidth: 8 }
        SecondaryButton { Layout.alignment: Qt.AlignTop; Layout.minimumWidth: 104; text: row.copy.button || ""; onClicked: row.action() }
    }

    Text { Layout.maximumWidth: 400; Layout.fillWidth: true; text: page.checks.blurb; font.pixelSize: 14; color: Brand.primaryText; wrapMode: Text.Wrap }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight
        radius: 8; color: "transparent"; border.width: 1; border.color: Brand.hairline
        ColumnLayout {
            id: rows
            width: parent.width
            spacing: 0
            CheckRow {
                objectName: "quickActionRow"
                readonly property var c: { page.checks.blurb; return page.checks.check("onboarding_quick_action") }
                copy: c; symbol: "hand.tap"; on: true; badge: c.badges.fixed || ""; variant: "neutral"
                action: function() { FinderService.openServicesSettings() }
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Brand.separator }
            CheckRow {
                objectName: "loginItemRow"
                readonly property var c: { page.checks.blurb; return page.checks.check("onboarding_login_item") }
                copy: c; symbol: "arrow.right.square"; on: page.checks.loginEnabled
                badge: c.badges[page.checks.loginState] || ""
                variant: page.checks.loginEnabled ? "ok" : page.checks.loginNeedsApproval ? "warn" : "neutral"
                action: function() { LoginItem.openSystemSettings() }
            }
        }
    }

    Text { Layout.fillWidth: true; text: "Neither has to be settled now. Settings' Reset category can show this walkthrough again."
        font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap }
}
