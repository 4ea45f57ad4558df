import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// A small note below the fields it explains.
Label {
    Layout.fillWidth: true
    wrapMode: Text.Wrap
    font.pixelSize: 11
    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
}
