pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Analytics

// The A/B report while it is read. Made by AnalyticsReportView.
RowLayout {
    id: row
    required property string label
    height: 48
    spacing: 10
    BusyIndicator {
        Layout.leftMargin: 12
        Layout.preferredWidth: 32
        Layout.preferredHeight: 32
        running: true
    }
    Label { Layout.fillWidth: true; text: row.label }
}
