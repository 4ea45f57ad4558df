import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Lumoret.Core
import Lumoret.Platform

// The share menu for exported files and links: save a copy, show the folder, copy the path or the
// link, open a web link. Open it with popup(); what goes wrong is told in the menu's own alert.
FittedMenu {
    id: sheet

    // Local paths, file URLs or web links.
    property var items: []

    readonly property var files: Array.from(items).filter(item => actions.isFile(item))
    readonly property var links: Array.from(items).filter(item => !actions.isFile(item)
                                                           && actions.itemUrl(item).toString() !== "")
    readonly property bool onlyFiles: files.length > 0 && links.length === 0

    // Entries that do not apply are hidden; a hidden menu entry still takes its height otherwise.
    component ShareEntry: MenuItem {
        height: visible ? implicitHeight : 0
    }

    // Which file or link this is about.
    ShareEntry {
        id: itemName
        objectName: "shareItemName"
        enabled: false
        visible: sheet.files.length + sheet.links.length === 1
        text: visible ? actions.displayName(sheet.files.length > 0 ? sheet.files[0] : sheet.links[0]) : ""
        font.weight: Font.DemiBold
        // The style's label would read a file name as markup.
        contentItem: Label {
            text: itemName.text
            textFormat: Text.PlainText
            font: itemName.font
            elide: Text.ElideMiddle
            verticalAlignment: Text.AlignVCenter
            color: AppTheme.colors(itemName.Material.theme === Material.Dark).secondaryLabel
        }
    }
    MenuSeparator {
        visible: sheet.files.length + sheet.links.length === 1
        height: visible ? implicitHeight : 0
    }

    ShareEntry {
        objectName: "openLink"
        text: qsTr("Open Link")
        visible: sheet.links.length === 1 && actions.isOpenableLink(sheet.links[0])
        onTriggered: actions.openLink(sheet.links[0])
    }
    // One file at a time: the save dialog names one file.
    ShareEntry {
        objectName: "saveCopy"
        text: qsTr("Save a Copy…")
        visible: sheet.files.length === 1
        onTriggered: {
            if (!actions.fileChooserAvailable()) {
                sheet.fail(qsTr("Couldn't save a copy: no file chooser is available on this system."))
                return
            }
            saveDialog.source = sheet.files[0]
            saveDialog.selectedFile = actions.suggestedCopyUrl(sheet.files[0])
            saveDialog.open()
        }
    }
    ShareEntry {
        objectName: "showInFolder"
        text: qsTr("Show in Folder")
        visible: sheet.files.length > 0
        onTriggered: actions.showInFolder(sheet.files[0])
    }
    ShareEntry {
        objectName: "copyPath"
        text: sheet.onlyFiles ? qsTr("Copy Path") : qsTr("Copy Link")
        visible: sheet.files.length + sheet.links.length > 0
        onTriggered: actions.copyToClipboard(sheet.files.concat(sheet.links))
    }

    function fail(message) {
        failure.message = message
        failure.open()
    }

    ShareActions {
        id: actions
        onFailed: message => sheet.fail(message)
    }

    // The dialog asks before it replaces a file; the copy is written only once it is accepted.
    FileDialog {
        id: saveDialog
        onVisibleChanged: if (visible) DialogLooks.makeReadable(saveDialog)
        objectName: "saveCopyDialog"
        property var source
        title: qsTr("Save a Copy")
        fileMode: FileDialog.SaveFile
        acceptLabel: qsTr("Save")
        onAccepted: actions.saveCopy(source, selectedFile)
    }

    AlertDialog {
        id: failure
        objectName: "shareFailedAlert"
        parent: sheet.Overlay.overlay
        title: qsTr("Couldn't Share")
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }
}
