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
    // Whichever dialog is up; false once both are closed.
    readonly property bool showing: dialog.visible || panel.visible
    signal chosen(var urls)

    function open() {
        if (chooser.currentFolder.toString().length > 0)
            dialog.currentFolder = chooser.currentFolder
        dialog.open()
        if (qtsOwnDialogShows(Overlay.overlay)) {
            // The panel first, so that something shows all along.
            panel.openIn(dialog.currentFolder)
            dialog.close()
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
    }
    FilePickerDialog {
        id: panel
        title: chooser.title
        nameFilters: chooser.nameFilters
        onFilesChosen: (urls) => chooser.chosen(urls)
    }
}
