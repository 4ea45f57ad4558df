pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Analytics

// A section title of the A/B report. Made by AnalyticsReportView.
Label {
    id: row
    required property string label
    topPadding: 20
    bottomPadding: 6
    leftPadding: 16
    rightPadding: 16
    text: row.label
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.pixelSize: 14
    font.weight: Font.DemiBold
    opacity: 0.7
}
