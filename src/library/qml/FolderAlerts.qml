pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The "New Folder" and "Rename Folder" alerts over the library. Cards and rows start them through
// folderAlerts (beginNewFolder, beginRenameFolder); the buttons hand the name to the view model as typed.
// Each alert shows while its state says so: a refused name keeps it open with the reason.
Item {
    id: alerts

    required property LumoretViewModel vm
    readonly property FolderAlertState folderAlerts: FolderAlertState { browser: alerts.vm ? alerts.vm.browser : null }

    LazySheet {
        wanted: alerts.folderAlerts.showNewFolderAlert
        Component.onCompleted: setSource(Qt.resolvedUrl("NewFolderAlert.qml"), { folderAlerts: alerts.folderAlerts })
    }

    LazySheet {
        wanted: alerts.folderAlerts.renameFolderTarget.length > 0
        Component.onCompleted: setSource(Qt.resolvedUrl("RenameFolderAlert.qml"), { folderAlerts: alerts.folderAlerts })
    }
}
