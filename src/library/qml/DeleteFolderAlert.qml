import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Library

// A folder goes for good, so one that holds anything asks first (LibraryScreenState.requestDeleteFolder);
// this is that question, shown while a delete waits.
AlertDialog {
    id: alert
    objectName: "deleteFolderAlert"

    required property LibraryScreenState library

    message: library.pendingFolderDeleteQuestion
    visible: library.pendingFolderDelete.length > 0
    onClosed: alert.library.cancelDeleteFolder()

    Button { text: qsTr("Cancel"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
    Button {
        objectName: "confirmDeleteFolder"
        text: qsTr("Delete")
        flat: true
        Material.foreground: Material.Red
        DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
        onClicked: alert.library.confirmDeleteFolder()
    }
}
