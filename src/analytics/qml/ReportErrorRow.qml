pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Analytics

// Why the A/B report could not be read. Made by AnalyticsReportView.
RowLayout {
    id: row
    required property string label
    spacing: 8
    SymbolIcon {
        Layout.leftMargin: 16
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        symbol: "exclamationmark.triangle.fill"
        color: Material.color(Material.Red)
    }
    Label {
        Layout.fillWidth: true
        Layout.rightMargin: 16
        text: row.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Material.color(Material.Red)
    }
}
