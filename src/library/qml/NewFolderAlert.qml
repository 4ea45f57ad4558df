pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// "New Folder", made by FolderAlerts.
FolderNameAlert {
    id: alert
    required property FolderAlertState folderAlerts

    objectName: "newFolderAlert"
    title: qsTr("New Folder")
    message: qsTr("Enter a name for the new folder.")
    visible: alert.folderAlerts.showNewFolderAlert
    folderName: alert.folderAlerts.newFolderName
    onFolderNameEdited: alert.folderAlerts.newFolderName = folderName
    failure: alert.folderAlerts.failure
    submitTitle: qsTr("Create")
    submitName: "createFolder"
    onSubmitted: alert.folderAlerts.createFolder()
    onClosed: alert.folderAlerts.showNewFolderAlert = false
}
