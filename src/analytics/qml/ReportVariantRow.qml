pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Analytics

// A variant of an A/B flag in the report: its badge, share, metrics and outcomes. Made by AnalyticsReportView.
ColumnLayout {
    id: row
    required property string label
    required property string value
    required property bool greyed
    required property bool badgeOn
    required property string metrics
    required property string outcomes
    spacing: 4
    readonly property real textOpacity: row.greyed ? 0.55 : 1
    Item { Layout.preferredHeight: 2 }
    RowLayout {
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Label {
            text: row.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.bold: true
            opacity: row.textOpacity
            leftPadding: 8
            rightPadding: 8
            topPadding: 2
            bottomPadding: 2
            Layout.maximumWidth: 240
            elide: Text.ElideRight
            background: Rectangle {
                radius: height / 2
                color: row.badgeOn ? Qt.rgba(0.2, 0.7, 0.3, 0.25)
                                   : Qt.rgba(0.5, 0.5, 0.5, 0.2)
            }
        }
        Item { Layout.fillWidth: true }
        Label {
            text: row.value
            font.pixelSize: 12
            opacity: row.textOpacity
        }
    }
    Label {
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.fillWidth: true
        text: row.metrics
        wrapMode: Text.Wrap
        font.pixelSize: 12
        opacity: parent.textOpacity
    }
    Label {
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.fillWidth: true
        text: row.outcomes
        wrapMode: Text.Wrap
        font.pixelSize: 12
        opacity: parent.textOpacity
    }
    Item { Layout.preferredHeight: 4 }
}
