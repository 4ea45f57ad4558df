import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs

// What can be done with an exported file: save a copy, show its folder, copy its path.
Menu {
    id: root

    required property var key
    signal failed()

    MenuItem {
        text: qsTr("Save a Copy…")
        onTriggered: saveDialog.open()
    }
    MenuItem {
        text: qsTr("Show in Folder")
        onTriggered: Qt.openUrlExternally(root.key.exportFolderUrl())
    }
    MenuItem {
        text: qsTr("Copy Path")
        onTriggered: root.key.copyPath()
    }

    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Text files (*.txt)")]
        selectedFile: root.key.exportPath !== "" ? "file://" + root.key.exportPath : ""
        onAccepted: if (!root.key.saveCopy(selectedFile)) root.failed()
    }
}
