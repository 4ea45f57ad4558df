import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Lumoret.Core

// Picks one or several files: the desktop's own file dialog where it has one (GNOME's takes several);
// where Qt shows its own dialog instead, which keeps one file only, the files panel, which takes several.
Item {
    id: chooser

    property string title
    property var nameFilters: []
    property url currentFolder
    // Shown from open() until the dialog that showed is closed.
    visible: false
    property bool usingPanel: false
    signal chosen(var urls)

    function close() {
        dialog.close()
        panel.close()
    }
    function reject() {
        dialog.reject()
        panel.reject()
    }

    function open() {
        if (chooser.currentFolder.toString().length > 0)
            dialog.currentFolder = chooser.currentFolder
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
        fileMode: FileDialog.OpenFiles
        nameFilters: chooser.nameFilters
        onAccepted: chooser.chosen(selectedFiles)
        onVisibleChanged: if (!visible && !chooser.usingPanel) chooser.visible = false
    }
    FilePickerDialog {
        id: panel
        title: chooser.title
        nameFilters: chooser.nameFilters
        onFilesChosen: (urls) => chooser.chosen(urls)
        onClosed: chooser.visible = false
    }
}
