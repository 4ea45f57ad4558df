import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Settings

// The "Settings" window: the settings screen, which binds every control to its preference itself.
ApplicationWindow {
    id: window
    objectName: "settingsWindow"
    width: 560
    height: 720
    minimumWidth: 480
    minimumHeight: 560
    title: qsTr("Settings")

    Material.theme: Material.System
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent

    SettingsView {
        anchors.fill: parent
        onCloseRequested: window.close()
    }
}
