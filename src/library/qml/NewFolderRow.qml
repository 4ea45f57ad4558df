import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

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
            color: row.Material.secondaryTextColor
        }
        Label {
            text: row.text
            font.pixelSize: 14
            color: row.Material.secondaryTextColor
            Layout.fillWidth: true
        }
    }

    onClicked: row.folderAlerts.beginNewFolder()
}
