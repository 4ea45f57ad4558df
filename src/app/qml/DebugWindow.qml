import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Debug

// The "Debug" window ("dme"): the hidden debug screen with its own state.
ApplicationWindow {
    objectName: "debugWindow"
    width: 600
    height: 680
    minimumWidth: 520
    minimumHeight: 600
    title: qsTr("Debug")

    Material.theme: Material.System
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent
    // Popups take the window's font, not their parent's: the dialogs' buttons read as written, as the rest
    // of the window's do.
    font.capitalization: Font.MixedCase

    Loader {
        anchors.fill: parent
        sourceComponent: debugView
    }
    Component {
        id: debugView
        DebugMeEverythingView {}
    }
}
