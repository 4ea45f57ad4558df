import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform

// A section's header in the library list ("Pinned", "Projects", "Folders"), made by LibraryList.
Label {
    objectName: "sectionHeader"
    textFormat: Text.PlainText
    font.pixelSize: 13
    font.weight: Font.DemiBold
    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    topPadding: 14
    bottomPadding: 4
    leftPadding: 4
}
