import QtQuick
import QtQuick.Layouts
import Datewright.Ui

// One scanned file renamed by the date read from its content.
ColumnLayout {
    spacing: 7
    Accessible.role: Accessible.StaticText
    Accessible.name: "Scan 2024-11-03 093412.pdf becomes 2019-04-12 Deed of settlement.pdf, read from the execution clause on page 1."
    Text { text: "Scan 2024-11-03 093412.pdf"; font.family: Brand.monoFamily; font.pixelSize: 12; color: Brand.secondaryText }
    RowLayout {
        spacing: 7
        Symbol { symbol: "arrow.down"; size: 10; color: Brand.accent }
        Text { text: "read from the execution clause on page 1"; font.pixelSize: 11; color: Brand.secondaryText }
    }
    Text { text: "2019-04-12 Deed of settlement.pdf"; font.family: Brand.monoFamily; font.pixelSize: 12; font.weight: Font.DemiBold; color: Brand.primaryText }
}
