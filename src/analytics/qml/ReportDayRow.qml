pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Analytics

// A day's bar of the A/B report. Made by AnalyticsReportView.
RowLayout {
    id: row
    required property string label
    required property string value
    required property real fraction
    height: 26
    spacing: 10
    Label {
        Layout.leftMargin: 16
        Layout.preferredWidth: 48
        text: row.label
        textFormat: Text.PlainText
        font.pixelSize: 12
    }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 8
        Rectangle {
            height: parent.height
            radius: height / 2
            width: Math.max(parent.width * row.fraction, 4)
            color: Material.accent
        }
    }
    Label {
        Layout.rightMargin: 16
        Layout.preferredWidth: 36
        horizontalAlignment: Text.AlignRight
        text: row.value
        font.pixelSize: 12
    }
}
