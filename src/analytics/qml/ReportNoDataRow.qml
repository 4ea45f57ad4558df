pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Analytics
import Lumoret.Platform

// A section of the A/B report with nothing recorded yet. Made by AnalyticsReportView.
Label {
    id: row
    required property string label
    leftPadding: 16
    topPadding: 6
    bottomPadding: 6
    text: row.label
    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
}
