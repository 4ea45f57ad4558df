pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Analytics
import Lumoret.Platform

// A figure of the A/B report with its value. Made by AnalyticsReportView.
RowLayout {
    id: row
    required property string label
    required property string value
    height: 36
    spacing: 12
    Label {
        Layout.leftMargin: 16
        Layout.fillWidth: true
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
    }
    Label {
        Layout.rightMargin: 16
        text: row.value
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    }
}
