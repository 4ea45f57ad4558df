import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The list's "New Folder" row, first in the folder section: starts the New Folder alert.
ItemDelegate {
    id: row
    objectName: "newFolderRow"

    required property FolderAlertState folderAlerts

    text: qsTr("New Folder")
    topPadding: 4
    bottomPadding: 4
    leftPadding: 16
    font.capitalization: Font.MixedCase

    contentItem: RowLayout {
        spacing: 10
        SymbolIcon {
            Layout.preferredWidth: 20
            symbol: "folder.badge.plus"
            size: 16
            color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
        }
        Label {
            text: row.text
            font.pixelSize: 14
            color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
            Layout.fillWidth: true
        }
    }

    onClicked: row.folderAlerts.beginNewFolder()
}
