pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// "Rename Folder", made by FolderAlerts.
FolderNameAlert {
    id: alert
    required property FolderAlertState folderAlerts

    objectName: "renameFolderAlert"
    title: qsTr("Rename Folder")
    visible: alert.folderAlerts.renameFolderTarget.length > 0
    folderName: alert.folderAlerts.renameFolderName
    onFolderNameEdited: alert.folderAlerts.renameFolderName = folderName
    failure: alert.folderAlerts.failure
    submitTitle: qsTr("Rename")
    submitName: "renameFolder"
    onSubmitted: alert.folderAlerts.renameFolder()
    onClosed: alert.folderAlerts.cancelRename()
}
