import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Lumoret.Core
import Lumoret.Platform

// Picks one or several files: the desktop's own file dialog where it has one (GNOME's takes several);
// where Qt shows its own dialog instead, which keeps one file only and names its filters by their raw
// patterns, the files panel, which takes several and names them by their extensions.
Item {
    id: chooser

    property string title
    property var nameFilters: []
    property url currentFolder
    // Shown from open() until the dialog that showed is closed.
    visible: false
    property bool usingPanel: false
    // False: one file only, whichever dialog shows.
    property bool several: true
    signal chosen(var urls)
    // Closed without a file.
    signal rejected()

    function close() {
        dialog.close()
        panel.close()
    }
    function reject() {
        dialog.reject()
        panel.reject()
    }

    function open() {
        // Given no folder, the last one chosen from or the library: never the process's working folder.
        dialog.currentFolder = chooser.currentFolder.toString().length > 0 // qmllint disable type
            ? chooser.currentFolder : DialogFolders.start()
        chooser.visible = true
        chooser.usingPanel = false
        dialog.open()
        if (qtsOwnDialogShows(Overlay.overlay)) {
            chooser.usingPanel = true
            dialog.close()
            panel.openIn(dialog.currentFolder)
        }
    }

    // Qt's own file dialog is a popup of the window with this list in it.
    function qtsOwnDialogShows(item) {
        if (!item || item.visible === false)
            return false
        if (item.objectName === "fileDialogListView")
            return true
        for (let i = 0; i < item.children.length; ++i)
            if (qtsOwnDialogShows(item.children[i]))
                return true
        return false
    }

    FileDialog {
        id: dialog
        objectName: "nativeFileDialog"
        title: chooser.title
        fileMode: chooser.several ? FileDialog.OpenFiles : FileDialog.OpenFile
        nameFilters: chooser.nameFilters
        onAccepted: chooser.chosen(selectedFiles)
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
        nameFilters: chooser.nameFilters
        several: chooser.several
        onFilesChosen: (urls) => chooser.chosen(urls)
        onClosed: {
            chooser.visible = false
            if (!panel.chose)
                chooser.rejected()
        }
    }
}
