import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Library

// A folder's two commands, for its card and its list row: "Rename" starts the Rename Folder alert with
// the current name; "Delete" removes the folder for good, asking first when it holds anything.
FittedMenu {
    id: menu
    objectName: "folderMenu"

    required property string folder
    required property LibraryScreenState library
    required property FolderAlertState folderAlerts

    MenuItem {
        objectName: "renameFolderItem"
        text: qsTr("Rename")
        onTriggered: menu.folderAlerts.beginRenameFolder(menu.folder)
    }
    MenuItem {
        objectName: "deleteFolderItem"
        text: qsTr("Delete")
        Material.foreground: Material.Red
        onTriggered: menu.library.requestDeleteFolder(menu.folder)
    }
}
