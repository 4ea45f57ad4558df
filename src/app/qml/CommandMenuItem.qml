import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// A menu item that shows its command's shortcut on the right. The shortcut itself is registered once,
// application-wide, so it works in every window.
MenuItem {
    id: item
    property string shortcutText

    contentItem: RowLayout {
        spacing: 24
        Label {
            Layout.fillWidth: true
            text: item.text
            font: item.font
            color: item.enabled ? item.Material.foreground : item.Material.hintTextColor
            elide: Text.ElideRight
        }
        Label {
            visible: item.shortcutText.length > 0
            text: item.shortcutText
            font.pixelSize: item.font.pixelSize - 1
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
    }
}
