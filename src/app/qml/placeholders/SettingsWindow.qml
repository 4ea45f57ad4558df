import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform

// Stand-in for the settings window until the settings screen arrives.
ApplicationWindow {
    width: 520
    height: 620
    minimumWidth: 480
    minimumHeight: 560
    title: qsTr("Settings")

    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent

    Label {
        anchors.centerIn: parent
        text: qsTr("Settings")
        font.pixelSize: 24
    }
}
