pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Analytics
import Lumoret.Platform

// The A/B report's line on how a variant did against the other. Made by AnalyticsReportView.
Label {
    id: row
    required property string label
    leftPadding: 16
    rightPadding: 16
    topPadding: 4
    text: row.label
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: 12
    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
}
