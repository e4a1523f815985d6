import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Datewright.Ui
import Datewright.Services
import Datewright.Onboarding

// The walkthrough's network switches. A switch shows the engine's answer
// only; moving it asks the model, which asks the warning first where one is due.
ColumnLayout {
    id: block
    required property OnboardingModel checks
    spacing: 11

    component NetworkRow: RowLayout {
        id: row
        property string symbol
        property string title
        property string description
        property bool ai: false
        property string setting
        property bool on: false
        spacing: 11
        Layout.fillWidth: true
        IconTile { Layout.alignment: Qt.AlignTop; systemName: row.symbol; alwaysAI: row.ai }
        ColumnLayout { spacing: 2; Layout.fillWidth: true
            Text { text: row.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
            Text { Layout.fillWidth: true; text: row.description; font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap }
        }
        Item { Layout.minimumWidth: 8 }
        BrandSwitch {
            objectName: "switch_" + row.setting
            Layout.alignment: Qt.AlignTop
            checked: row.on
            Accessible.name: row.title
            Accessible.description: row.description
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => row.on)
                block.checks.switchFromQml(row.setting, wanted)
            }
        }
    }

    NetworkRow { symbol: "mappin.and.ellipse"; title: "Place names"; setting: "place_lookup"; on: block.checks.placeLookup
        description: "Turns a photograph's coordinates into a suburb using an online geocoder. The photograph itself is never sent." }
    NetworkRow { symbol: "film"; title: "Film and television titles"; setting: "media_lookup"; on: block.checks.mediaLookup
        description: "Sends the title and year read out of a media filename to a film and television catalogue. The filename itself is never sent." }
    NetworkRow { symbol: "powerplug"; title: "AI assistance"; ai: true; setting: "ai_enabled"; on: block.checks.aiEnabled
        description: "Sends document text to a provider you choose, and costs money per file. Every AI feature is marked in red throughout the app." }
    PrivacyWarningFailure { Layout.fillWidth: true; text: block.checks.warningFailure }

    RowLayout {
        objectName: "faultReportRow"
        visible: Updates.beta
        spacing: 11
        Layout.fillWidth: true
        IconTile { Layout.alignment: Qt.AlignTop; systemName: "exclamationmark.bubble" }
        ColumnLayout { spacing: 2; Layout.fillWidth: true
            RowLayout { spacing: 6
                Text { text: "Fault reports"; font.pixelSize: 13; font.weight: Font.DemiBold; color: Brand.primaryText }
                Badge { text: block.checks.reportAutomatic ? "ON" : "OFF"; variant: block.checks.reportAutomatic ? "warn" : "neutral" }
            }
            Text { Layout.fillWidth: true; font.pixelSize: 12; color: Brand.secondaryText; wrapMode: Text.Wrap
                text: block.checks.reportAutomatic
                    ? "This beta sends fault reports, because you switched them on: the version, which pane, and what kind of step failed. Never a filename, a path or document text. Switch it off under Settings, Privacy and diagnostics."
                    : "Nothing is sent. A beta can send fault reports (the version, which pane, and what kind of step failed) once you switch them on under Settings, Privacy and diagnostics, after its warning." }
        }
    }
}
