pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Settings
import Lumoret.Content
import Lumoret.Voice
import Lumoret.Platform

// The open-mode cover's bar: an inline title between a leading and a trailing slot.
ToolBar {
    id: bar
    required property ContentViewState state
    default property alias trailing: trailingRow.data
    property alias leading: leadingRow.data
    Material.background: "transparent"
    Material.elevation: 0
    RowLayout {
        id: barRow
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        // Both sides as wide as the wider one, so the title sits in the middle of the bar; a side whose
        // buttons are all hidden is no layout item at all and would give its room to the title.
        readonly property real side: Math.max(leadingRow.implicitWidth, trailingRow.implicitWidth)
        Item {
            Layout.preferredWidth: barRow.side
            Layout.fillHeight: true
            RowLayout { id: leadingRow; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter }
        }
        Label {
            objectName: "coverTitle"
            text: bar.state.cover.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 17
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Item {
            Layout.preferredWidth: barRow.side
            Layout.fillHeight: true
            RowLayout { id: trailingRow; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
