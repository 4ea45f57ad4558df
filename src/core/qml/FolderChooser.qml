import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Lumoret.Core
import Lumoret.Platform

// Chooses a folder: the desktop's own folder dialog where it has one; where Qt shows its own instead, whose
// Choose stays disabled inside a folder until a subfolder is picked, the files panel, which chooses the
// folder it shows. Starts where the last dialog chose from, else in currentFolder, else in the library.
Item {
    id: chooser

    property string title
    property url currentFolder
    // Shown from open() until the dialog that showed is closed.
    visible: false
    property bool usingPanel: false
    signal chosen(url folder)
    // Closed without a folder.
    signal rejected()

    function close() {
        dialog.close()
        panel.close()
    }

    // Found at the first opening: the platform does not change while the app runs (and Qt's dialog, closed
    // at once, is still closing at the next opening, where it would not be seen).
    property bool qtsOwnDialog: false

    function open() {
        const start = DialogFolders.start(chooser.currentFolder)
        chooser.visible = true
        chooser.usingPanel = chooser.qtsOwnDialog
        if (!chooser.qtsOwnDialog) {
            dialog.currentFolder = start
            dialog.open()
            if (!qtsOwnDialogShows(Overlay.overlay))
                return
            chooser.qtsOwnDialog = true
            chooser.usingPanel = true
            dialog.close()
        }
        panel.openIn(start)
    }

    function qtsOwnDialogShows(item) {
        if (!item || item.visible === false)
            return false
        if (item.objectName === "folderDialogListView")
            return true
        for (let i = 0; i < item.children.length; ++i)
            if (qtsOwnDialogShows(item.children[i]))
                return true
        return false
    }

    function choose(folder) {
        DialogFolders.remember(folder, true)
        chooser.chosen(folder)
    }

    FolderDialog {
        id: dialog
        objectName: "nativeFolderDialog"
        title: chooser.title
        onAccepted: chooser.choose(selectedFolder)
        onRejected: if (!chooser.usingPanel) chooser.rejected()
        onVisibleChanged: {
            if (visible)
                DialogLooks.makeReadable(dialog)
            else if (!chooser.usingPanel)
                chooser.visible = false
        }
    }
    FilePickerDialog {
        id: panel
        title: chooser.title
        chooseFolder: true
        several: false
        onFilesChosen: (urls) => chooser.choose(urls[0])
        onClosed: {
            chooser.visible = false
            if (!panel.chose)
                chooser.rejected()
        }
    }
}
