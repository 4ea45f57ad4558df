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
    // Popups take the window's font, not their parent's: the dialogs' buttons read as written, as the rest
    // of the window's do.
    font.capitalization: Font.MixedCase

    SettingsView {
        anchors.fill: parent
        onCloseRequested: window.close()
    }
}
