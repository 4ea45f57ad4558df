import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform

// Stand-in for the quiz window until its single-file screen arrives.
ApplicationWindow {
    id: window
    required property string filePath
    required property string displayName

    width: 900
    height: 680
    minimumWidth: 640
    minimumHeight: 520
    title: displayName.length > 0 ? displayName : qsTr("Quiz")

    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent

    Label {
        anchors.centerIn: parent
        text: window.displayName
        font.pixelSize: 24
    }
}
