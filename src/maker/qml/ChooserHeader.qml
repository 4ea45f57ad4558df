import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// "Create a Quiz" with its subtitle.
ColumnLayout {
    id: header
    spacing: 8
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        Layout.topMargin: 16
        text: qsTr("Create a Quiz")
        font.pixelSize: 34
        font.bold: true
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Choose how you want to make your quiz.")
        color: AppTheme.colors(header.Material.theme === Material.Dark).secondaryLabel
        font.pixelSize: 15
    }
}
