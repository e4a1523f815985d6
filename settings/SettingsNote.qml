import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// A message line of a settings page: what was done, or what failed.
Text {
    Layout.fillWidth: true
    Layout.leftMargin: 26; Layout.rightMargin: 26
    Layout.bottomMargin: 12
    wrapMode: Text.Wrap
    font.pixelSize: 12
}
