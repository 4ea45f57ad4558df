import QtQuick
import Lumoret
import Lumoret.Core

// The open and folder panels of the main window, made the first time one is asked for: Qt's dialogs
// bring libraries of their own that the first frame does not need.
Item {
    id: panels
    required property MacRootView rootView

    // The open panel starts in the library; the folder panel where a folder was chosen last, else there.
    function openQuizPanel() {
        openPanel.currentFolder = LibraryFolder.rootUrl
        openPanel.open()
    }
    function openFolderPanel() {
        folderPanel.currentFolder = LibraryFolder.rootUrl
        folderPanel.open()
    }

    // Several files at once: each opens in its own window.
    FilesDialog {
        id: openPanel
        objectName: "openPanel"
        title: qsTr("Open Quiz")
        nameFilters: panels.rootView.quizFileNameFilters
        onChosen: (urls) => panels.rootView.openFiles(urls)
        onVisibleChanged: if (!visible) panels.rootView.showOpenPanel = false
    }
    FolderChooser {
        id: folderPanel
        objectName: "folderPanel"
        title: qsTr("Choose Quiz Folder")
        onChosen: (folder) => panels.rootView.chooseFolder(folder)
        onVisibleChanged: if (!visible) panels.rootView.showFolderPanel = false
    }
}
