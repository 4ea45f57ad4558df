import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret
import Lumoret.Core
import Lumoret.Platform

// The "Settings" window. The settings screen gets the four A/B flags it edits directly, each with its
// stored key; everything else it binds itself.
ApplicationWindow {
    id: window
    objectName: "settingsWindow"
    width: 560
    height: 660
    minimumWidth: 480
    minimumHeight: 560
    title: qsTr("Settings")

    Material.theme: Material.System
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent

    Loader {
        anchors.fill: parent
        sourceComponent: settingsView
    }
    Component {
        id: settingsView
        SectionPlaceholder { title: qsTr("Settings"); symbol: "gearshape" }
    }
}
